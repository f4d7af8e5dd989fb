/*
 * Collects each cadrimo.png under the icon resource folder into one icon, which stays null if none
 * is found.
 */
#include "ui/app_icon.h"

#include <QDirIterator>

namespace cadrimo::ui {

QIcon ApplicationIcon() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons/hicolor"), {QStringLiteral("cadrimo.png")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

} // namespace cadrimo::ui
