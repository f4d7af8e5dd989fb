// cadrimo-calc --diff on folders and files others control: what reaches the terminal.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;
using Args = std::vector<std::string>;

TProcessResult Calc(const Args& args, const fs::path& dir) {
    return RunProcess(CADRIMO_CALC_PATH, args, dir);
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The first control byte but a line feed: a C0 control or DEL, or a C1 control, raw (0x80 to
// 0x9F) or in UTF-8 (0xC2 0x80 to 0xC2 0x9F).
std::string::size_type FirstControl(const std::string& text) {
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool utf8C1 = byte == 0xC2 && i + 1 < text.size() &&
                            (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if ((byte < 0x20 && byte != '\n') || (byte >= 0x7F && byte <= 0x9F) || utf8C1) {
            return i;
        }
    }
    return std::string::npos;
}

// A folder whose name forges a header line, and a file that sets the terminal's title, clears
// the screen and starts a CSI in both 8-bit forms: the diff shows each visibly, a tab too.
TEST(CalcDiff, ShowsOthersNamesAndBytesEscaped) {
    const TTempDir dir;
    const std::string folder = "x\n+++ fake";
    fs::create_directory(dir.path() / folder);
    ASSERT_EQ(Calc({"-C", folder}, dir.path()).exitCode, 0);
    WriteBytes(dir.path() / folder / "z4led.inc", "\x1b]0;title\x07\x1b[2J\tok\x9b"
                                                  "31m\xc2\x9b"
                                                  "0m\x7f\r\n");
    for (const Args& mode : {Args{"--diff"}, Args{"--check", "--diff"}}) {
        Args args{"-C", folder};
        args.insert(args.end(), mode.begin(), mode.end());
        const TProcessResult r = Calc(args, dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(FirstControl(r.out), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n--- x\\n+++ fake/z4led.inc\n+++ z4led.inc (new)\n@@ -1 +1 @@\n"
                             "-\\x1b]0;title\\x07\\x1b[2J\\tok\\x9b31m\\u009B0m\\x7f\\r\n+"),
                  std::string::npos)
            << r.out;
    }
}

// An old file of 1 MiB of line feeds against the new one, which holds no empty line: every old
// line deleted, every new one added, in one hunk.
TEST(CalcDiff, DiffsAMebibyteOfEmptyLines) {
    const TTempDir dir;
    ASSERT_EQ(Calc({}, dir.path()).exitCode, 0);
    const std::string fresh = dir.Read("z4led.inc");
    ASSERT_EQ(fresh.find("\n\n"), std::string::npos);
    constexpr std::size_t kLines = std::size_t{1} << 20;
    dir.Write("z4led.inc", std::string(kLines, '\n'));
    std::string added;
    std::size_t newLines = 0;
    for (std::size_t at = 0; at < fresh.size(); ++newLines) {
        const std::size_t end = fresh.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        added += "+" + fresh.substr(at, end - at) + "\\r\n";
        at = end + 2;
    }
    std::string expected = "z4led.inc: differs\n--- z4led.inc\n+++ z4led.inc (new)\n@@ -1," +
                           std::to_string(kLines) + " +1" +
                           (newLines == 1 ? "" : "," + std::to_string(newLines)) + " @@\n";
    for (std::size_t i = 0; i < kLines; ++i) {
        expected += "-\n";
    }
    expected += added;
    const TProcessResult r = Calc({"--check", "--diff", "-q"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out == expected) << r.out.substr(0, 200);
}

} // namespace
} // namespace cadrimo
