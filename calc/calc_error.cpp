/*
 * Quotes the rejected text unchanged within the message.
 */
#include "calc/calc_error.h"

namespace cadrimo {

std::string NotValidIntegerText(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

} // namespace cadrimo
