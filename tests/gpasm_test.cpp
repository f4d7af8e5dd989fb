// The firmware build is the real reader of the include files: assemble them with gpasm and
// check the values it takes from them.
#include "calc/run/calculation_run.h"
#include "reference/recording_window.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

using reference::TRecordingWindow;
using test_support::FindInPath;
using test_support::RunProcess;
using test_support::TTempDir;

// Symbol values from the listing's symbol table.
std::map<std::string, unsigned long> Symbols(const std::string& listing) {
    std::map<std::string, unsigned long> symbols;
    // Without the heading, find returns npos and substr throws std::out_of_range, so a changed
    // listing format ends the test instead of giving an empty table.
    std::istringstream lines(listing.substr(listing.find("SYMBOL TABLE")));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, value;
        // A symbol line is a name followed by exactly eight upper-case hex digits; headings and
        // other lines fall through. A value of 000000A1 is stored as 161.
        if (fields >> name >> value && value.size() == 8 &&
            value.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
            symbols[name] = std::stoul(value, nullptr, 16);
        }
    }
    return symbols;
}

// Program words by address from an Intel HEX file (byte addresses, little-endian words).
std::map<unsigned, unsigned> ProgramWords(const std::string& hex) {
    // A record is a colon, two digits of byte count, four of address, two of type, the data and a
    // two-digit checksum. That makes 11 characters the shortest record and puts the data at index
    // 9. Extended address records are skipped, so only the low 16 address bits count, which is
    // enough for the probe's few words.
    std::map<unsigned, unsigned> words;
    std::istringstream lines(hex);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 11 || line[0] != ':' || line.substr(7, 2) != "00") {
            continue; // data records only
        }
        const unsigned count = std::stoul(line.substr(1, 2), nullptr, 16);
        const unsigned address = std::stoul(line.substr(3, 4), nullptr, 16);
        // Written as i + 1 < count because count is unsigned: count - 1 would wrap round for an
        // empty record. An odd last byte is left out.
        for (unsigned i = 0; i + 1 < count; i += 2) {
            const unsigned lo = std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16);
            const unsigned hi = std::stoul(line.substr(11 + 2 * i, 2), nullptr, 16);
            // The bytes 10 34 at byte address 0x200 become word 0x3410 at word address 0x100.
            words[(address + i) / 2] = hi << 8 | lo;
        }
    }
    return words;
}

// What gpasm made of one probe. Addresses without code have no key in `words`, which is how the
// end of the delay is found.
struct TAssembled {
    std::map<std::string, unsigned long> symbols;
    std::map<unsigned, unsigned> words;
};

// The delay file at address 0, the IF table at 0x100, the constants as symbols.
TAssembled Assemble(const TTempDir& dir, const std::string& timingFile, const std::string& delay) {
    // The second org keeps the IF table at 0x100 however many nops the delay file holds, as long
    // as they are fewer than 256. The timing file holds only equ lines and takes no program words.
    dir.Write("probe.asm", "        list p=16f84a\n"
                           "        org 0\n"
                           "#include \"" +
                               delay +
                               "\"\n"
                               "        org 0x100\n"
                               "#include \"iftable.inc\"\n"
                               "#include \"" +
                               timingFile +
                               "\"\n"
                               "        end\n");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    const auto r = RunProcess(FindInPath("gpasm"), {"-o", "probe.hex", "probe.asm"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return {Symbols(dir.Read("probe.lst")), ProgramWords(dir.Read("probe.hex"))};
}

// Where gpasm is not in the path, the skip in SetUp keeps the test bodies from running.
class Gpasm : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindInPath("gpasm").empty()) {
            GTEST_SKIP() << "gpasm is not installed (Debian package gputils): the include files "
                            "were not assembled";
        }
    }
};

// What the window was shown by a run of `request` in `dir`.
std::vector<TTimingSet> RunIn(const TTempDir& dir, const TCalcRequest& request) {
    // The run has to come before Assemble, which includes the files it leaves in `dir`. The sets
    // returned are the values the assembled symbols are compared with.
    TRecordingWindow window;
    RunCalculation(request, window, dir.path());
    return window.TimingSetsShown();
}

// Z nops (opcode 0) from address 0, then the IF table's three retlw words at 0x100.
void ExpectDelayAndIfTable(const TAssembled& a, unsigned Z, const std::array<unsigned, 3>& table) {
    for (unsigned i = 0; i < Z; ++i) {
        EXPECT_EQ(a.words.at(i), 0x0000u) << i;
    }
    // No word may follow the last nop; one nop too many would appear at address Z.
    EXPECT_FALSE(a.words.count(Z));
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(a.words.at(0x100 + i), table[i]) << i;
    }
}

TEST_F(Gpasm, AllLedFilesAssembleToTheShownConstants) {
    const TTempDir dir;
    TCalcRequest request;
    request.ifText = "10.7";
    const auto shown = RunIn(dir, request);
    // ASSERT, since shown[0] below would read past the end of an empty vector.
    ASSERT_EQ(shown.size(), 1u);
    const TTimingSet set = shown[0];

    const TAssembled a = Assemble(dir, "t1234led.inc", "z4led.inc");
    EXPECT_EQ(a.symbols.at("T1"), set.T1);
    EXPECT_EQ(a.symbols.at("T2"), set.T2);
    EXPECT_EQ(a.symbols.at("T3"), set.T3);
    // retlw 0x10, 0x53, 0xB0: 10.7 MHz is 1070000 = 0x1053B0.
    ExpectDelayAndIfTable(a, set.Z, {0x3410, 0x3453, 0x34B0});
}

TEST_F(Gpasm, AllLcdFilesAssembleToTheShownConstants) {
    const TTempDir dir;
    TCalcRequest request;
    request.projectIndex = 9;
    const auto shown = RunIn(dir, request);
    ASSERT_EQ(shown.size(), 1u);
    const TTimingSet set = shown[0];

    const TAssembled a = Assemble(dir, "t1234lcd.inc", "z4lcd.inc");
    EXPECT_EQ(a.symbols.at("T1"), set.T1);
    EXPECT_EQ(a.symbols.at("T2"), set.T2);
    EXPECT_EQ(a.symbols.at("T3"), set.T3);
    EXPECT_EQ(a.symbols.at("T4"), set.T4);
    // Fixes the count itself: the helper only compares the nops with set.Z. The default IF of 10
    // MHz is 1000000 = 0x0F4240, hence the three words below.
    EXPECT_EQ(set.Z, 8);
    ExpectDelayAndIfTable(a, set.Z, {0x340F, 0x3442, 0x3440});
}

TEST_F(Gpasm, TwoBandNamesAssembleSideBySide) {
    const TTempDir dir;
    TCalcRequest request;
    request.projectIndex = 2;
    request.predividerText = "64";
    const auto shown = RunIn(dir, request);
    ASSERT_EQ(shown.size(), 2u);
    // Both timing files go into one assembly, which works only because their prefixes, X and A,
    // keep the names apart: a second equ of T1 with another value would be an error.
    dir.Write("both.inc", "#include \"t1234led.inc\"\n#include \"t123uled.inc\"\n");
    const TAssembled a = Assemble(dir, "both.inc", "z4led.inc");
    EXPECT_EQ(a.symbols.at("XT1"), shown[0].T1);
    EXPECT_EQ(a.symbols.at("XT3"), shown[0].T3);
    EXPECT_EQ(a.symbols.at("AT1"), shown[1].T1);
    EXPECT_EQ(a.symbols.at("AT2"), shown[1].T2);
    EXPECT_EQ(a.symbols.at("AT3"), shown[1].T3);
}

} // namespace
} // namespace cadrimo
