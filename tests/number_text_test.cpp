/*
 * Checks how typed text becomes a number, along two separate paths. Ordinary fields are cleaned
 * down to digits and points and read as a double, so stray letters and signs are dropped rather
 * than refused; only excess length is an error. The predivider is stricter: IsValidPredivider
 * looks at the characters, then ConvertPredivider makes a signed 32-bit whole number or throws.
 * The two disagree on purpose-built rows here: 2.5 and 2147483648 pass the check with a point as
 * separator, yet the conversion refuses them.
 */
#include "calc/calc_error.h"
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace cadrimo {
namespace {

struct CleanCase {
    const char* text;
    const char* cleaned;
};

TEST(CleanNumberText, KeepsDigitsAndPointsAndReadsCommasAsPoints) {
    // A text with nothing to keep cleans to one blank, not to an empty string. A leading point
    // gains one zero, so ..5 becomes 0..5. Signs and exponents vanish, which turns 1e5 into 15.
    const CleanCase cases[] = {
        {"10", "10"},    {".455", "0.455"}, {"10 MHz", "10"}, {"", " "},
        {"abc", " "},    {"   ", " "},      {"-5", "5"},      {"1e5", "15"},
        {"+2.5", "2.5"}, {"10,7", "10.7"},  {",5", "0.5"},    {"1,000,000", "1.000.000"},
        {"..5", "0..5"}, {"\t7\n", "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanNumberText(c.text), c.cleaned) << "text: '" << c.text << "'";
    }
}

TEST(CleanNumberText, RefusesTextsLongerThan255Characters) {
    EXPECT_EQ(CleanNumberText(std::string(255, '1')), std::string(255, '1'));
    try {
        // The length is checked on the text as typed: these 256 blanks are refused although
        // cleaning would keep none of them.
        CleanNumberText(std::string(256, ' '));
        FAIL() << "a 256-character text was accepted";
    } catch (const TCalcError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The limit counts UTF-8 characters; a byte that starts no well-formed sequence counts alone.
TEST(CleanNumberText, CountsCharactersNotBytes) {
    // The limit is 255. Two bytes of a cut three-byte sequence count as two, so 127 of them make
    // 254 and pass while 128 make 256 and fail. In the same way 86 surrogates make 258, and 64
    // sequences past U+10FFFF make 256.
    const struct {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"255 two-byte", Repeated("\xC2\xB5", 255), true},
        {"256 two-byte", Repeated("\xC2\xB5", 256), false},
        {"255 three-byte", Repeated("\xE2\x82\xAC", 255), true},
        {"255 four-byte", Repeated("\xF0\x9F\x98\x80", 255), true},
        {"256 four-byte", Repeated("\xF0\x9F\x98\x80", 256), false},
        {"digits and 253 two-byte", "10" + Repeated("\xC3\xA9", 253), true},
        {"255 stray bytes", std::string(255, '\xFF'), true},
        {"256 stray bytes", std::string(256, '\x80'), false},
        // Cut sequences, overlong forms, surrogates and code points past U+10FFFF are no
        // characters: each of their bytes counts.
        {"cut three-byte x 128", Repeated("\xE2\x82", 128), false},
        {"cut three-byte x 127", Repeated("\xE2\x82", 127), true},
        {"overlong x 128", Repeated("\xC0\xAF", 128), false},
        {"surrogate x 86", Repeated("\xED\xA0\x80", 86), false},
        {"past U+10FFFF x 64", Repeated("\xF4\x90\x80\x80", 64), false},
        {"overlong three-byte x 86", Repeated("\xE0\x80\xAF", 86), false},
        {"U+10FFFF x 255", Repeated("\xF4\x8F\xBF\xBF", 255), true},
        {"U+FFFF x 255", Repeated("\xEF\xBF\xBF", 255), true},
    };
    for (const auto& c : cases) {
        bool accepted = true;
        try {
            CleanNumberText(c.text);
        } catch (const TCalcError& e) {
            EXPECT_STREQ(e.what(), "Range check error") << c.what;
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
    }
    // Reading is unchanged: only digits, points and commas count.
    EXPECT_EQ(ReadNumberField("1" + Repeated("\xC2\xB5", 200) + "0"), 10);
}

struct ReadCase {
    const char* text;
    double value;
};

TEST(ReadNumberField, ReadsTheCleanedTextAsADecimalNumber) {
    // With two points, the digits before and between them join and the rest is lost: 1.2.3 reads
    // as 12, 10..5 as 10 and 1,000,000 as 1000. Text without digits reads as 0, and a minus sign
    // is ignored.
    const ReadCase cases[] = {
        {"10", 10},       {"10 MHz", 10}, {".5", 0.5},     {",5", 0.5},         {"5.", 5},
        {"0.455", 0.455}, {"1.2.3", 12},  {"1.5.", 15},    {"10..5", 10},       {"", 0},
        {"   ", 0},       {"letters", 0}, {"10,7", 10.7},  {"1,000,000", 1000}, {"20.01", 20.01},
        {"0.1", 0.1},     {"007", 7},     {"-0.49", 0.49},
    };
    for (const auto& c : cases) {
        // Exact comparison: the conversion must round correctly.
        EXPECT_EQ(ReadNumberField(c.text), c.value) << "text: '" << c.text << "'";
    }
}

TEST(ReadNumberField, TheLongestFieldsStayFinite) {
    EXPECT_DOUBLE_EQ(ReadNumberField(std::string(255, '9')), 1e255);
    // Two characters, 252 zeros and the final 1 make 255, the longest text accepted. Both extremes
    // lie well inside the range of a double, which ends near 1.8e308.
    EXPECT_DOUBLE_EQ(ReadNumberField("0." + std::string(252, '0') + "1"), 1e-253);
    EXPECT_THROW(ReadNumberField(std::string(256, '9')), TCalcError);
}

// One text has two verdicts because the separator is passed in by the caller.
struct PredividerCase {
    const char* text;
    bool validWithPoint;
    bool validWithComma;
};

TEST(IsValidPredivider, AcceptsDigitsAndOneLocaleSeparatorAfterTrimming) {
    // The check covers characters, not values: a lone separator passes, and so does 2147483648,
    // one more than a signed 32-bit number holds.
    const PredividerCase cases[] = {
        {"1", true, true},      {"64", true, true},         {"", false, false},
        {"   ", false, false},  {" 12", true, true},        {"12 ", true, true},
        {"\t12\n", true, true}, {"1.2.3", false, false},    {"2.5", true, false},
        {"2,5", false, true},   {"1,2,3", false, false},    {"-1", false, false},
        {"+1", false, false},   {"1e3", false, false},      {"1 2", false, false},
        {".", true, false},     {"2147483648", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidPredivider(c.text, '.'), c.validWithPoint) << "'" << c.text << "' .";
        EXPECT_EQ(IsValidPredivider(c.text, ','), c.validWithComma) << "'" << c.text << "' ,";
    }
}

TEST(ConvertPredivider, ReadsWholeNumbersAfterLeadingBlanks) {
    EXPECT_EQ(ConvertPredivider("12"), 12);
    EXPECT_EQ(ConvertPredivider("  12"), 12);
    EXPECT_EQ(ConvertPredivider("007"), 7);
    EXPECT_EQ(ConvertPredivider("0"), 0);
    EXPECT_EQ(ConvertPredivider("2147483647"), 2147483647);
}

TEST(ConvertPredivider, RefusesWhatIsNoSigned32BitWholeNumber) {
    // Leading blanks are skipped, but a leading tab or a trailing blank is refused.
    for (const char* text : {"12 ", "2.5", "2,5", "2147483648", "99999999999", ".", "\t12"}) {
        try {
            ConvertPredivider(text);
            ADD_FAILURE() << "'" << text << "' was accepted";
        } catch (const TCalcError& e) {
            // The message quotes the text untrimmed, so the blank or tab that caused the refusal
            // stays in it.
            EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

} // namespace
} // namespace cadrimo
