/*
 * Builds the one notice whose wording depends on the user's input.
 */
#include "calc/notices.h"

namespace cadrimo {

std::string RatioNotice(const std::string& xtalText) {
    return "Do you really have " + xtalText +
           " MHz Xtal?\nSomething is wrong... Change your selection, please.";
}

} // namespace cadrimo
