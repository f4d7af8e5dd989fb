/*
 * Turns a thrown TCalcError into its text; exceptions of other types pass to the caller.
 */
#include "support/error_text.h"

#include "calc/calc_error.h"

namespace cadrimo::test_support {

std::string ErrorTextOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const TCalcError& e) {
        return e.Text();
    }
    return "";
}

} // namespace cadrimo::test_support
