/*
 * Runs number texts as a user might type them through DroppedCharacters and compares each answer
 * with the exact wording expected.
 */
#include "calc/dropped_characters.h"

#include <gtest/gtest.h>

namespace cadrimo {
namespace {

TEST(DroppedCharacters, NamesWhatTheReadingLeavesOut) {
    const struct {
        // An e makes an exponent only with a number on both sides: "1e1" has one, while in "1e"
        // and "e5" it is a plain letter.
        const char* text;
        // Empty when nothing is lost. Several losses share one sentence in a fixed order, not that
        // of the text: "-1e-2x" names the letters before the sign.
        const char* reason;
    } cases[] = {
        // Read as a person reads them.
        {"10.7", ""},
        {"10,7", ""},
        {".5", ""},
        {"5.", ""},
        {" 4 ", ""},
        {"\t4\r\n", ""},
        // What the reading drops or reads otherwise.
        {"455kHz", "the letters are left out"},
        {"-5", "the sign is left out"},
        {"+5", "the sign is left out"},
        {"1e1", "the exponent is left out"},
        {"2.5E-3", "the exponent is left out"},
        {"1e", "the letters are left out"},
        {"e5", "the letters are left out"},
        {"1 0", "the blanks inside the number are left out"},
        {"1\t0", "the blanks inside the number are left out"},
        {"10%", "the other characters are left out"},
        {"455\xC2\xB5", "the other characters are left out"},
        {"-1e-2x", "the letters, the sign and the exponent are left out"},
        {"1.2.3", "the number ends at the second point, and the first is left out"},
        {"1,000.5", "the number ends at the second point, and the first is left out"},
        {"1.2.3 MHz",
         "the letters and the blanks inside the number are left out; the number ends at the "
         "second point, and the first is left out"},
        {"", "the field is empty"},
        {"   ", "the field is empty"},
    };
    for (const auto& c : cases) {
        // A failed EXPECT_EQ lets the later rows run; the quotes make blank texts visible.
        EXPECT_EQ(DroppedCharacters(c.text), c.reason) << "text: '" << c.text << "'";
    }
}

} // namespace
} // namespace cadrimo
