#include "ui/desktop_language.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace cadrimo::ui {

void FollowDesktopLanguage(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    // Set explicitly, so that a translation's own direction does not override it.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace cadrimo::ui
