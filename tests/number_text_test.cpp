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
        CleanNumberText(std::string(256, ' '));
        FAIL() << "a 256-character text was accepted";
    } catch (const TCalcError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
}

struct ReadCase {
    const char* text;
    double value;
};

TEST(ReadNumberField, ReadsTheCleanedTextAsADecimalNumber) {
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
    EXPECT_DOUBLE_EQ(ReadNumberField("0." + std::string(252, '0') + "1"), 1e-253);
    EXPECT_THROW(ReadNumberField(std::string(256, '9')), TCalcError);
}

struct PredividerCase {
    const char* text;
    bool validWithPoint;
    bool validWithComma;
};

TEST(IsValidPredivider, AcceptsDigitsAndOneLocaleSeparatorAfterTrimming) {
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
    for (const char* text : {"12 ", "2.5", "2,5", "2147483648", "99999999999", ".", "\t12"}) {
        try {
            ConvertPredivider(text);
            ADD_FAILURE() << "'" << text << "' was accepted";
        } catch (const TCalcError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

} // namespace
} // namespace cadrimo
