/*
 * Builds the plain text of the about box, with the version at the top and the licence status at
 * the end.
 */
#include "ui/about_box.h"

#include "calc/version.h"

namespace cadrimo::ui {

QString AboutText() {
    // Starting from a QString makes each + append to it.
    return QString("Cadrimo ") + kVersion +
           "\n\n"
           "Cadrimo finds the timing-loop constants T1 to T4 and Z of LED and LCD "
           "frequency-display firmware from the crystal frequency, the IF, the calibration "
           "readings and the predivider ratio. It writes them as assembler include files into "
           "a folder, ready for the firmware's build.\n\n"
           "man cadrimo and man cadrimo-calc have the details.\n\n" +
           kLicenceStatus;
}

} // namespace cadrimo::ui
