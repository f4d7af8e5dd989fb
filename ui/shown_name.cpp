/*
 * Checks the Unicode direction class of each character in a name and wraps the whole name in an
 * isolate as soon as one class matters; other names come back unchanged.
 */
#include "ui/shown_name.h"

#include <QChar>
#include <QList>

#include <algorithm>

namespace cadrimo::ui {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Characters that make the text around them run right to left or steer its direction.
bool TurnsText(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ShownName(const QString& name) {
    // Whole code points are needed here: a right-to-left letter beyond U+FFFF, such as U+1E900, is
    // two surrogates in a QString, and neither half has its direction.
    const QList<uint> characters = name.toUcs4();
    if (std::none_of(characters.begin(), characters.end(),
                     [](uint c) { return TurnsText(static_cast<char32_t>(c)); })) {
        return name;
    }
    return QChar(kFirstStrongIsolate) + name + QChar(kPopDirectionalIsolate);
}

} // namespace cadrimo::ui
