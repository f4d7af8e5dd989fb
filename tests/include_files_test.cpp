/*
 * Writes include files into fresh temporary directories and compares them byte for byte, CRLF line
 * ends included. The file names and their order are checked first, since the later tests rely on
 * them to find what was written. The IF table is written through a small wrapper that picks the
 * step before the bands, while the timing and delay files are written one band at a time. The
 * remaining tests cover values out of range, targets that cannot be written and the wording of
 * system errors.
 */
#include "calc/calc_error.h"
#include "output/include_file_table.h"
#include "output/text_file.h"
#include "support/run_files.h"
#include "support/single_writes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace cadrimo {
namespace {

using test_support::FilesOf;
using test_support::TTempDir;
using test_support::WriteIncludeFiles;

using Names = std::vector<std::string>;

// Index of a project with two bands, the kind whose second band adds t123uled.inc.
constexpr int kTwoBand = 1;

// The names are a contract with every firmware build: spelled out here, and nowhere else in the
// tests.
TEST(IncludeFileTable, EachFamilyWritesItsFilesUnderTheseNamesInThisOrder) {
    const Names oneBandLed{"iftable.inc", "t1234led.inc", "z4led.inc"};
    const Names twoBandLed{"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc"};
    const Names lcd{"iftable.inc", "t1234lcd.inc", "z4lcd.inc"};
    for (const TProjectInfo& row : ProjectTable()) {
        const Names& expected = row.family == TProjectFamily::Lcd ? lcd
                                : row.IsTwoBand()                 ? twoBandLed
                                                                  : oneBandLed;
        EXPECT_EQ(FilesOf(row.index), expected) << row.label;
        // FilesOf counts up to and including the band it is given, so First still lists
        // iftable.inc. WriteIncludeFiles writes only the band's own files, which is why the timing
        // tests below find no IF table.
        EXPECT_EQ(FilesOf(row.index, TFileBand::BeforeBands), Names{"iftable.inc"}) << row.label;
        // A two-band row's second band comes last, alone.
        EXPECT_EQ(FilesOf(row.index, TFileBand::First), row.IsTwoBand() ? oneBandLed : expected)
            << row.label;
    }
    // The table holds each name once, although iftable.inc is shared by all families.
    EXPECT_EQ(Names(kIncludeFileNames.begin(), kIncludeFileNames.end()),
              (Names{"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc", "t1234lcd.inc",
                     "z4lcd.inc"}));
}

// Builds the expected file: a comment with the shown IF, then one retlw line per byte, highest
// byte first. The zero that ends the common prefix makes each operand three digits, so "0F"
// becomes 00Fh.
std::string IfTable(const char* shown, const char* b2, const char* b1, const char* b0) {
    const std::string retlw = "           retlw      0";
    return std::string("; IF: ") + shown + "\r\n" + retlw + b2 + "h\r\n" + retlw + b1 + "h\r\n" +
           retlw + b0 + "h\r\n";
}

struct IfCase {
    double ifMHz;
    TIfUnit unit;
    std::string bytes;
};

// Only the IF and its unit are set, because the step before the bands uses no timing values.
void WriteIfTable(double ifMHz, TIfUnit unit, const std::filesystem::path& dir) {
    WriteIncludeFiles(kAllLed, TFileBand::BeforeBands, {.ifMHz = ifMHz, .ifUnit = unit}, dir);
}

TEST(WriteIfTable, WritesTheShownIfAndThreeLowBytesOfTheScaledIf) {
    // The IF is scaled to whole units: 10 MHz in steps of 10 Hz is 1000000, or 0F4240h, and 38.9
    // MHz in kHz is 38900, or 0097F4h. The shown text is padded to nine characters, and 200.000000
    // simply takes ten. 42949.67295 MHz scales to 4294967295, the largest 32-bit value, and is
    // still accepted.
    const IfCase cases[] = {
        {10, TIfUnit::TenHertz, IfTable("10.000000", "0F", "42", "40")},
        {0, TIfUnit::TenHertz, IfTable(" 0.000000", "00", "00", "00")},
        {0.455, TIfUnit::TenHertz, IfTable(" 0.455000", "00", "B1", "BC")},
        {38.9, TIfUnit::OneKiloHertz, IfTable("38.900000", "00", "97", "F4")},
        // Seven hex digits: the highest is dropped.
        {200, TIfUnit::TenHertz, IfTable("200.000000", "31", "2D", "00")},
        {10.7, TIfUnit::TenHertz, IfTable("10.700000", "10", "53", "B0")},
        {42949.67295, TIfUnit::TenHertz, IfTable("42949.672950", "FF", "FF", "FF")},
        // Exactly halfway in the shown digits and in V (781.25): both round to even.
        {0.0078125, TIfUnit::TenHertz, IfTable(" 0.007812", "00", "03", "0D")},
        {0.0234375, TIfUnit::TenHertz, IfTable(" 0.023438", "00", "09", "28")},
        // Rounding up carries into a new digit; the six decimals stay.
        {0.99999962, TIfUnit::TenHertz, IfTable(" 1.000000", "01", "86", "A0")},
        {9.9999996, TIfUnit::TenHertz, IfTable("10.000000", "0F", "42", "40")},
        // Below half a millionth: zero, in six decimals like any other.
        {0.00000002, TIfUnit::TenHertz, IfTable(" 0.000000", "00", "00", "00")},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        WriteIfTable(c.ifMHz, c.unit, dir.path());
        EXPECT_EQ(dir.Read("iftable.inc"), c.bytes) << c.ifMHz;
        EXPECT_EQ(dir.Files().size(), 1u);
    }
}

TEST(WriteIfTable, AScaledIfOutOfRangeLeavesTheOldFileAlone) {
    // The first case scales to 4294967296, one more than 32 bits hold, and the second to
    // 4294967300. The third gives 1e25, too large even for a 64-bit integer, and fails with a
    // different error.
    const struct {
        double ifMHz;
        TIfUnit unit;
        const char* error;
    } cases[] = {
        {42949.67296, TIfUnit::TenHertz, "Range check error"},
        {4294967.3, TIfUnit::OneKiloHertz, "Range check error"},
        {1e20, TIfUnit::TenHertz, "Invalid floating point operation"},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        dir.Write("iftable.inc", "old contents");
        try {
            WriteIfTable(c.ifMHz, c.unit, dir.path());
            ADD_FAILURE() << c.ifMHz << " was written";
        } catch (const TCalcError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // The value has to be checked before the file is replaced, or a refused IF would cost the
        // user the old table.
        EXPECT_EQ(dir.Read("iftable.inc"), "old contents");
    }
}

TEST(TimingFiles, LedFilesWithAndWithoutTheTwoBandPrefix) {
    // The first three values become T1 to T3, the fourth is written only for LCD projects, and the
    // fifth is the number of nop lines in the delay file.
    const TTimingSet set{161, 175, 49, 0, 1};
    {
        const TTempDir dir;
        WriteIncludeFiles(kAllLed, TFileBand::First, {.set = set}, dir.path());
        EXPECT_EQ(dir.Read("t1234led.inc"), "T1          equ       .161\r\n"
                                            "T2          equ       .175\r\n"
                                            "T3          equ       .49\r\n");
        EXPECT_EQ(dir.Read("z4led.inc"), "          nop\r\n");
        EXPECT_EQ(dir.Files().size(), 2u);
    }
    {
        const TTempDir dir;
        // With twoBand set, the first band's names get an X in front, which keeps them apart from
        // the second band's A names.
        WriteIncludeFiles(kTwoBand, TFileBand::First, {.set = {1, 2, 255, 0, 3}, .twoBand = true},
                          dir.path());
        EXPECT_EQ(dir.Read("t1234led.inc"), "XT1          equ       .1\r\n"
                                            "XT2          equ       .2\r\n"
                                            "XT3          equ       .255\r\n");
        EXPECT_EQ(dir.Read("z4led.inc"), "          nop\r\n          nop\r\n          nop\r\n");
    }
}

TEST(TimingFiles, SecondBandAndLcdFiles) {
    const TTempDir dir;
    WriteIncludeFiles(kTwoBand, TFileBand::Second, {.set = {221, 144, 89, 0, 1}, .twoBand = true},
                      dir.path());
    WriteIncludeFiles(kAllLcd, TFileBand::First, {.set = {11, 10, 240, 203, 8}}, dir.path());
    EXPECT_EQ(dir.Read("t123uled.inc"), "AT1          equ       .221\r\n"
                                        "AT2          equ       .144\r\n"
                                        "AT3          equ       .89\r\n");
    EXPECT_EQ(dir.Read("t1234lcd.inc"), "T1          equ       .11\r\n"
                                        "T2          equ       .10\r\n"
                                        "T3          equ       .240\r\n"
                                        "T4          equ       .203\r\n");
    std::string eightNops;
    for (int i = 0; i < 8; ++i) {
        eightNops += "          nop\r\n";
    }
    EXPECT_EQ(dir.Read("z4lcd.inc"), eightNops);
    // Three files, not four: the second band writes its timing file alone, so its extra cycle
    // count of 1 leaves no delay file.
    EXPECT_EQ(dir.Files().size(), 3u);
}

// With no extra cycles the file must still be written, empty. Skipping it would leave the two old
// nops in place to be built into the firmware.
TEST(TimingFiles, ZeroExtraCyclesGiveAnEmptyDelayFileThatReplacesTheOld) {
    const TTempDir dir;
    dir.Write("z4led.inc", "          nop\r\n          nop\r\n");
    WriteIncludeFiles(kAllLed, TFileBand::First, {.set = {5, 6, 7, 0, 0}}, dir.path());
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "z4led.inc"));
    EXPECT_EQ(dir.Read("z4led.inc"), "");
}

TEST(TimingFiles, AFailureIsReportedAndEarlierFilesStay) {
    const TTempDir dir;
    // The directory blocks the second of the two LCD files, so the timing file before it has
    // already been written when the run fails.
    std::filesystem::create_directory(dir.path() / "z4lcd.inc");
    try {
        WriteIncludeFiles(kAllLcd, TFileBand::First, {.set = {11, 10, 240, 203, 8}}, dir.path());
        FAIL() << "writing over a directory succeeded";
    } catch (const TCalcError& e) {
        EXPECT_STREQ(e.what(), "Is a directory");
    }
    EXPECT_TRUE(dir.Read("t1234lcd.inc").starts_with("T1          equ       .11\r\n"));

    try {
        WriteIfTable(10, TIfUnit::TenHertz, dir.path() / "missing");
        FAIL() << "writing into a missing directory succeeded";
    } catch (const TCalcError& e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
    }
}

// Three different permission errors share one text, other known errors keep the system's own
// wording, and a number the system has no text for is shown as it is.
TEST(FileErrorText, PermissionFaultsReadFileAccessDenied) {
    EXPECT_EQ(FileErrorText(EACCES), "File access denied");
    EXPECT_EQ(FileErrorText(EPERM), "File access denied");
    EXPECT_EQ(FileErrorText(EROFS), "File access denied");
    EXPECT_EQ(FileErrorText(ENOSPC), "No space left on device");
    EXPECT_EQ(FileErrorText(98765), "I/O error 98765");
}

} // namespace
} // namespace cadrimo
