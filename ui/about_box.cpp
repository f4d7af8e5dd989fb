/*
 * Supplies the about text as a QString, pointing to the manual pages.
 */
#include "ui/about_box.h"

namespace cadrimo::ui {

QString AboutText() {
    return QString::fromStdString(
        ui::AboutText("man cadrimo and man cadrimo-calc have the details."));
}

} // namespace cadrimo::ui
