#include "calc/notices.h"
#include "calc/project_table.h"
#include "output/directory_lock.h"
#include "support/file_faults.h"
#include "support/held_folder.h"
#include "support/other_user.h"
#include "support/process.h"
#include "support/run_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cadrimo {
namespace {

using test_support::FilesOf;
using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;

// The decimal separator a child started with this process's environment will use.
char ChildSeparator() {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    const char* point = std::localeconv()->decimal_point;
    const char separator = std::strlen(point) == 1 ? point[0] : '.';
    std::setlocale(LC_ALL, saved.c_str());
    return separator;
}

bool HasCommaLocale() {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool available = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    return available;
}

class CalcCli : public ::testing::Test {
protected:
    TProcessResult Calc(const std::vector<std::string>& args) {
        return RunProcess(CADRIMO_CALC_PATH, args, dir.path());
    }

    TTempDir dir;
};

TEST_F(CalcCli, DefaultsPrintTheResultAndTheNoticeAndWriteTheFiles) {
    const TProcessResult r = Calc({});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "T1=161 T2=175 T3=49 Z=1\n"
                     "Calculation was completed, include files were created...\n"
                     "            Now you can start compilation.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{
                               {"iftable.inc", "; IF: 10.000000\r\n"
                                               "           retlw      00Fh\r\n"
                                               "           retlw      042h\r\n"
                                               "           retlw      040h\r\n"},
                               {"t1234led.inc", "T1          equ       .161\r\n"
                                                "T2          equ       .175\r\n"
                                                "T3          equ       .49\r\n"},
                               {"z4led.inc", "          nop\r\n"},
                           }));
}

TEST_F(CalcCli, EveryRowWithItsDefaults) {
    const std::string hf = kNoticeHfCompleted + "\n";
    const std::string uhf = kNoticeUhfCompleted + "\n";
    const struct {
        const char* project;
        std::string out;
        int exitCode;
        std::string err{}; // an unsolved band: the crystals it finds constants for
    } cases[] = {
        {"All LED", "T1=161 T2=175 T3=49 Z=1\n" + kNoticeLedCompleted + "\n", 0},
        {"1", "T1=161 T2=175 T3=49 Z=1\n" + hf + "T1=221 T2=144 T3=89 Z=1\n" + uhf, 0},
        {"VHF_UHF/64", "T1=161 T2=175 T3=49 Z=1\n" + hf + "T1=31 T2=141 T3=49 Z=1\n" + uhf, 0},
        {"VHF_UHF/128", "T1=161 T2=175 T3=49 Z=1\n" + hf + "T1=91 T2=165 T3=102 Z=2\n" + uhf, 0},
        {"8 digit LED", kNoticeLedNotFound + "\n", 1,
         "cadrimo-calc: 8 digit LED finds constants for Xtal from 0.5 to 7.22375 MHz at ratio 1\n"},
        {"2 dot LED", "T1=161 T2=161 T3=49 Z=1\n" + kNoticeLedCompleted + "\n", 0},
        {"ATV 128", "T1=221 T2=144 T3=42 Z=2\n" + kNoticeLedCompleted + "\n", 0},
        {"7", kNoticeLedNotFound + "\n", 1,
         "cadrimo-calc: ATV 256 finds constants for Xtal from 0.5 to 5.912898 MHz at ratio 1\n"},
        {"LED:N", "T1=161 T2=175 T3=49 Z=1\n" + kNoticeLedCompleted + "\n", 0},
        {"All LCD", "T1=11 T2=10 T3=240 T4=203 Z=8\n", 0},
        {"LCD:N", "T1=11 T2=10 T3=240 T4=203 Z=8\n", 0},
    };
    for (const auto& c : cases) {
        const TTempDir d;
        const TProcessResult r = RunProcess(CADRIMO_CALC_PATH, {"--project", c.project}, d.path());
        EXPECT_EQ(r.out, c.out) << c.project;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.project;
        EXPECT_EQ(r.err, c.err) << c.project;
    }
}

TEST_F(CalcCli, AnUnsolvedBandExitsWithOne) {
    const TProcessResult r = Calc({"--project", "VHF_UHF/256", "--xtal", "12"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "T1=201 T2=173 T3=36 Z=0\n" + kNoticeHfCompleted + "\n" + kNoticeUhfNotFound + "\n");
    EXPECT_EQ(r.err, "cadrimo-calc: VHF_UHF/256 finds constants in its second band for Xtal from "
                     "0.528977 to 11.813523 MHz at ratio 1\n");
    // Where the predivider sets the target, the line says for which.
    EXPECT_EQ(Calc({"--project", "LED:N", "--predivider", "31"}).err,
              "cadrimo-calc: LED:N finds constants for no Xtal from 0.5 to 20 MHz at ratio 1 and "
              "predivider ratio 31\n");
}

TEST_F(CalcCli, FieldTextsArriveAsTheyStand) {
    // An empty IF reads 0; an empty crystal text is refused.
    const TProcessResult r = Calc({"--if", "", "--xtal=10 MHz"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(dir.Read("iftable.inc").starts_with("; IF:  0.000000\r\n"));

    const TTempDir empty;
    const TProcessResult notice = RunProcess(CADRIMO_CALC_PATH, {"--xtal", ""}, empty.path());
    EXPECT_EQ(notice.exitCode, 1);
    EXPECT_EQ(notice.out, "Xtal frequency cant be empty!\n");
    EXPECT_TRUE(empty.Files().empty());

    const TProcessResult ratio = RunProcess(
        CADRIMO_CALC_PATH, {"--xtal", "10", "--expected", "", "--observed", "5"}, empty.path());
    EXPECT_EQ(ratio.exitCode, 1);
    EXPECT_EQ(ratio.out, RatioNotice("10") + "\n");
}

// Bytes that are no UTF-8, which only a command line can pass, count one character each and
// are quoted as they came.
TEST_F(CalcCli, StrayBytesCountOneAndAreQuotedAsTheyCame) {
    const std::string xtal = "10\xFF\xC3(\xE2\x82";
    const TProcessResult ratio = Calc({"--xtal", xtal, "--expected", ""});
    EXPECT_EQ(ratio.exitCode, 1);
    EXPECT_EQ(ratio.out, RatioNotice(xtal) + "\n");

    EXPECT_EQ(Calc({"--if", "10" + std::string(253, '\xB5')}).exitCode, 0);
    const TProcessResult tooLong = Calc({"--if", "10" + std::string(254, '\xB5')});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_EQ(tooLong.err, "cadrimo-calc: error: --if: Range check error\n");
}

// "--name=VALUE" gives VALUE whatever it is, exactly as "--name VALUE" does; it never takes the
// next argument instead.
TEST_F(CalcCli, EveryEqualsFormGivesItsValueAsGiven) {
    using Args = std::vector<std::string>;
    const struct {
        Args equals;
        Args separate;
        std::string out; // "" where only the two forms' agreement is checked
    } cases[] = {
        {{"--xtal=", "--if=5"}, {"--xtal", "", "--if=5"}, "Xtal frequency cant be empty!\n"},
        {{"--if=5", "--xtal="}, {"--if", "5", "--xtal", ""}, "Xtal frequency cant be empty!\n"},
        {{"--predivider=", "--xtal=5"},
         {"--predivider", "", "--xtal", "5"},
         "Predivision factor cant be empty!\n"},
        {{"--xtal=-10"},
         {"--xtal", "-10"},
         "T1=161 T2=175 T3=49 Z=1\n" + kNoticeLedCompleted + "\n"},
        {{"--xtal=--if=5"}, {"--xtal", "--if=5"}, ""},
        {{"--xtal= 5 MHz", "--if="}, {"--xtal", " 5 MHz", "--if", ""}, ""},
        {{"--expected=", "--observed=5"},
         {"--expected", "", "--observed", "5"},
         RatioNotice("10") + "\n"},
    };
    for (const auto& c : cases) {
        const TTempDir a;
        const TTempDir b;
        const TProcessResult equals = RunProcess(CADRIMO_CALC_PATH, c.equals, a.path());
        const TProcessResult separate = RunProcess(CADRIMO_CALC_PATH, c.separate, b.path());
        const std::string name = c.equals.front();
        EXPECT_EQ(equals.out, separate.out) << name;
        EXPECT_EQ(equals.err, separate.err) << name;
        EXPECT_EQ(equals.exitCode, separate.exitCode) << name;
        EXPECT_EQ(a.Files(), b.Files()) << name;
        if (!c.out.empty()) {
            EXPECT_EQ(equals.out, c.out) << name;
        }
    }
    // "--xtal=--if=5" is the crystal text "--if=5" (5 MHz), not an IF of 5 with a crystal of 10.
    const TProcessResult five = Calc({"--xtal=--if=5"});
    EXPECT_EQ(five.out, Calc({"--xtal", "5"}).out);
    EXPECT_EQ(dir.Read("iftable.inc").substr(0, 17), "; IF: 10.000000\r\n");
}

// Output that does not arrive is a failure, whatever was asked for.
TEST_F(CalcCli, AStandardOutputThatFailsExitsWithTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--list"}, {"--help"}, {"--version"}}) {
        const TTempDir d;
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >/dev/full", CADRIMO_CALC_PATH};
        shell.insert(shell.end(), args.begin(), args.end());
        const TProcessResult r = RunProcess("/bin/sh", shell, d.path());
        const std::string name = args.empty() ? "a run" : args.front();
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_TRUE(r.err.starts_with("cadrimo-calc: error: standard output: ")) << name << r.err;
    }
}

// A file-size limit is an error of the write, not the end of the process, and the old file stays.
// The limit applies to the files the child's output goes to as well: it reports through a pipe.
TEST_F(CalcCli, AFileSizeLimitIsAnErrorThatNamesTheFile) {
    dir.Write("iftable.inc", "old\r\n");
    const TProcessResult r = RunProcess(
        "/bin/sh",
        {"-c", "(ulimit -f 0 && \"$0\"; echo \"exit $?\") 2>&1 | cat", CADRIMO_CALC_PATH},
        dir.path());
    EXPECT_TRUE(r.out.starts_with("cadrimo-calc: error: iftable.inc: ")) << r.out;
    EXPECT_TRUE(r.out.ends_with("exit 2\n")) << r.out;
    EXPECT_EQ(dir.Files(), (std::map<std::string, std::string>{{"iftable.inc", "old\r\n"}}));
}

TEST_F(CalcCli, PredividerDefaultsToTheRowsAndCanBeGiven) {
    // LED:N with N = 2 and 5 MHz has the target of All LED at 10 MHz.
    const TProcessResult n = Calc({"--project", "LED:N", "--predivider", "2", "--xtal", "5"});
    EXPECT_EQ(n.exitCode, 0);
    EXPECT_EQ(n.out, "T1=161 T2=175 T3=49 Z=1\n" + kNoticeLedCompleted + "\n");
    const TProcessResult one = Calc({"--project", "LED:N", "--xtal", "5"});
    EXPECT_NE(one.out, n.out);
}

TEST_F(CalcCli, AnErrorGoesToStandardErrorWithExitTwo) {
    const TProcessResult r = Calc({"--project", "8", "--predivider", "100000"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "cadrimo-calc: error: --predivider: Integer overflow\n");
    EXPECT_TRUE(dir.Files().empty());

    // The locale's separator passes the check and fails the conversion; the other one fails
    // the check.
    const char sep = ChildSeparator();
    const std::string fraction = std::string("2") + sep + "5";
    const TProcessResult conv = Calc({"--predivider", fraction});
    EXPECT_EQ(conv.exitCode, 2);
    EXPECT_EQ(conv.err, "cadrimo-calc: error: --predivider: '" + fraction +
                            "' is not a valid integer value\n");
    const TProcessResult other = Calc({"--predivider", sep == '.' ? "2,5" : "2.5"});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(other.out, "Predivision factor must be valid number!\n");
}

TEST_F(CalcCli, AReadOnlyIncludeFileIsAnError) {
    dir.Write("z4led.inc", "old\r\n");
    const test_support::TWriteProtect protect(dir.path() / "z4led.inc");
    if (!protect.Active()) {
        GTEST_SKIP() << "cannot make an include file read-only: " << protect.Why();
    }
    const TProcessResult r = Calc({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "T1=161 T2=175 T3=49 Z=1\n");
    // The files before it are replaced already: named, so that a build knows.
    EXPECT_EQ(r.err, "cadrimo-calc: error: z4led.inc: File access denied\n"
                     "cadrimo-calc: written before the error: iftable.inc, t1234led.inc\n");
    EXPECT_EQ(dir.Read("z4led.inc"), "old\r\n");
    EXPECT_TRUE(dir.Read("t1234led.inc").starts_with("T1          equ       .161\r\n"));
}

// Another run holds the folder: the run says that it waits, and who holds it, and --wait
// bounds the wait.
TEST_F(CalcCli, AHeldFolderIsWaitedForAndSaysSo) {
    using namespace std::chrono_literals;
    test_support::THeldFolder held(dir.path(), TLockKind::Exclusive, "lock-holder");
    ASSERT_TRUE(held.Held());
    const std::string waiting = "cadrimo-calc: waiting for another run into . to finish (process " +
                                std::to_string(held.Pid()) + ", lock-holder, of user " +
                                ::getpwuid(::geteuid())->pw_name + ")\n";
    const std::string busy = "cadrimo-calc: error: .: another run is writing into this folder\n";

    const auto start = std::chrono::steady_clock::now();
    const TProcessResult now = Calc({"--wait", "0"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(now.exitCode, 2);
    EXPECT_EQ(now.err, busy);
    // A check gives up as a writing run does; a JSON run says why in its document too; a dry
    // run touches nothing in the folder and takes no lock.
    const TProcessResult check = Calc({"--check", "--wait", "0"});
    EXPECT_EQ(check.exitCode, 2);
    EXPECT_EQ(check.err, busy + "cadrimo-calc: nothing written (--check)\n");
    const TProcessResult json = Calc({"--json", "--wait", "0"});
    EXPECT_EQ(json.exitCode, 2);
    EXPECT_NE(json.out.find("\"text\": \"another run is writing into this folder\""),
              std::string::npos)
        << json.out;
    EXPECT_EQ(Calc({"--dry-run", "--wait", "0"}).exitCode, 0);
    // The line comes before a wait of 1.5 s runs out.
    const TProcessResult bounded = Calc({"--wait", "1.5"});
    EXPECT_EQ(bounded.exitCode, 2);
    EXPECT_EQ(bounded.err, waiting + busy);
    EXPECT_TRUE(dir.Files().empty());

    // Without --wait the run waits until the folder is free (here, with no terminal, for up to a
    // minute), then goes on.
    std::thread release([&] {
        std::this_thread::sleep_for(1500ms);
        held.Release();
    });
    const TProcessResult waited = Calc({});
    release.join();
    EXPECT_EQ(waited.exitCode, 0);
    EXPECT_EQ(waited.err, waiting);
    EXPECT_EQ(dir.Files().size(), FilesOf(kAllLed).size());
    for (const char* wrong : {"-1", "x", "1.5s", ""}) {
        EXPECT_EQ(Calc({"--wait", wrong}).exitCode, 64) << wrong;
    }
}

// Anyone who may read a folder may lock it for reading. Checks share that lock, so they go on;
// a writing run waits and names the holder as the system names it, in terminal-safe form.
TEST_F(CalcCli, AReadersLockLetsChecksThroughAndNamesItsHolderToWriters) {
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const bool asOther = test_support::WhyNoOtherUsers().empty();
    const std::optional<test_support::TUser> other =
        asOther ? std::optional(test_support::Nobody()) : std::nullopt;
    test_support::THeldFolder reader(dir.path(), TLockKind::Shared, "reader\x9b\xe2\x80\xae",
                                     other);
    ASSERT_TRUE(reader.Held());
    const TProcessResult check = Calc({"--check", "--wait", "0"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err, "cadrimo-calc: nothing written (--check)\n"); // no wait
    const TProcessResult write = Calc({"--wait", "0.6"});
    EXPECT_EQ(write.exitCode, 2);
    const std::string user = asOther ? "nobody" : ::getpwuid(::geteuid())->pw_name;
    EXPECT_EQ(write.err,
              "cadrimo-calc: waiting for another run into . to finish (process " +
                  std::to_string(reader.Pid()) + ", reader\\x9b\\u202E, of user " + user +
                  ")\ncadrimo-calc: error: .: another run is writing into this folder\n");
    EXPECT_TRUE(dir.Files().empty());
}

// A control character in a folder's name, or in anything a message quotes, is escaped: every
// message is one line, and reads as it stands (no C1 control or direction override reaches the
// terminal). In a name a backslash is doubled, so that an escape is not taken for a name.
TEST_F(CalcCli, AnErrorNamingAFileIsOneLine) {
    const struct {
        std::string folder;
        std::string shown;
    } names[] = {
        {"a\nb", "a\\nb"},
        {"a\xC2\x9B"
         "b",
         "a\\u009Bb"},
        {"a\x9B"
         "b",
         "a\\x9bb"},
        {"a\xE2\x80\xAE"
         "b",
         "a\\u202Eb"},
        {"a\\x9bb", "a\\\\x9bb"},
        {"Z\xC3\xA4hler", "Z\xC3\xA4hler"},
    };
    for (const auto& name : names) {
        std::filesystem::create_directories(dir.path() / name.folder / "iftable.inc");
        const TProcessResult r = Calc({"-C", name.folder});
        EXPECT_EQ(r.exitCode, 2);
        // The system's own text follows the locale.
        EXPECT_TRUE(r.err.starts_with("cadrimo-calc: error: " + name.shown + "/iftable.inc: "))
            << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // So is a usage error that quotes what was given.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-C", "no\nsuch"}, {"--project", "x\ny"}, {"str\nay"}}) {
        const TProcessResult usage = Calc(args);
        EXPECT_EQ(usage.exitCode, 64) << args.back();
        EXPECT_NE(usage.err.find("\\n"), std::string::npos) << usage.err;
        EXPECT_EQ(usage.err.find('\n'), usage.err.size() - 1) << usage.err;
    }
    const TProcessResult project = Calc({"--project", "x\xC2\x9B[2J"});
    EXPECT_EQ(project.err,
              "cadrimo-calc: --project: unknown project 'x\\u009B[2J' (see --list and --help)\n");
}

// A link on the way to --dir that another user may have planted in a shared folder is refused
// as the run's folder, not taken for a missing one, whether or not the system follows it, and
// a second line names it and its owner.
TEST_F(CalcCli, AFolderPathThroughAPlantedLinkIsRefused) {
    if (const std::string why = test_support::WhyNoOtherUsers(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::create_directory(dir.path() / "shared");
    std::filesystem::permissions(dir.path() / "shared", std::filesystem::perms(01777));
    std::filesystem::create_directory(dir.path() / "fw");
    for (const char* target : {"/nonexistent/cadrimo", "../fw"}) {
        const int planted = test_support::RunAs(test_support::Nobody(), [&] {
                                return ::symlink(target, (dir.path() / "shared" / "work").c_str());
                            }).exitCode;
        ASSERT_EQ(planted, 0);
        const TProcessResult r = Calc({"-C", "shared/work"});
        EXPECT_EQ(r.exitCode, 2) << target;
        EXPECT_EQ(r.err, "cadrimo-calc: error: shared/work: File access denied\n"
                         "cadrimo-calc: shared/work: a link of user nobody in a folder others may "
                         "write: not followed\n")
            << target;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "fw"));
        std::filesystem::remove(dir.path() / "shared" / "work");
    }
}

TEST_F(CalcCli, DirChoosesWhereTheFilesGo) {
    const TTempDir target;
    const TProcessResult r = Calc({"-C", target.path().string(), "--project", "All LCD"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(dir.Files().empty());
    const auto files = target.Files();
    EXPECT_EQ(files.size(), FilesOf(kAllLcd).size());
    EXPECT_TRUE(files.count("t1234lcd.inc"));
}

TEST_F(CalcCli, UsageErrorsExit64AndWriteNothing) {
    std::filesystem::create_directory(dir.path() / "sub");
    dir.Write("plain-file", "x");
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--project", std::to_string(kProjectCount)},
        {"--project", "-1"},
        {"--verify="},
        {"--project", "All led please"},
        {"--xtal"},
        {"--dir", (dir.path() / "missing").string()},
        {"--dir", (dir.path() / "plain-file").string()},
        {"stray"},
    };
    for (const auto& args : cases) {
        const TProcessResult r = RunProcess(CADRIMO_CALC_PATH, args, dir.path() / "sub");
        EXPECT_EQ(r.exitCode, 64) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        // One line that points to the help.
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "sub")) << args[0];
    }
}

TEST_F(CalcCli, ListHelpAndVersion) {
    const TProcessResult list = Calc({"--list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_TRUE(list.out.starts_with(
        "0 All LED     : 25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z\n"));
    EXPECT_NE(list.out.find("\n10 LCD:N       : N*250(0)*Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + "
                            "9*T4 + Z\n"),
              std::string::npos);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), kProjectCount);

    const TProcessResult help = Calc({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--expected-uhf"), std::string::npos);
    // The options an option excludes end its description, never stand beside its name.
    EXPECT_EQ(help.out.find("Excludes"), std::string::npos) << help.out;
    for (const char* line : {"  --check                     Write nothing;",
                             "; not with --dry-run, --print or --verify\n",
                             "write; not with --check, --diff or --verify\n",
                             "; not with --check, --diff, --json or --verify\n"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
    }

    const TProcessResult version = Calc({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "cadrimo-calc 20081215\n");
    EXPECT_TRUE(dir.Files().empty());
}

TEST(CalcCliLocale, ACommaLocaleChangesOnlyThePredividerCheck) {
    if (!HasCommaLocale()) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/test generates it)";
    }
    const std::map<std::string, std::string> c{{"LC_ALL", "C"}};
    const std::map<std::string, std::string> de{{"LC_ALL", "de_DE.UTF-8"}};
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"--xtal", "10,5", "--if", "10.7", "--project", "VHF_UHF/64"},
        {"--xtal", "12.25", "--if", ",455", "--project", "ATV 128"},
        {"--project", "All LCD", "--if", "38.9"},
    };
    for (const auto& args : runs) {
        const TTempDir inC, inDe;
        const TProcessResult rc = RunProcess(CADRIMO_CALC_PATH, args, inC.path(), c);
        const TProcessResult rd = RunProcess(CADRIMO_CALC_PATH, args, inDe.path(), de);
        EXPECT_EQ(rd.exitCode, rc.exitCode);
        EXPECT_EQ(rd.out, rc.out);
        EXPECT_FALSE(inC.Files().empty());
        EXPECT_EQ(inDe.Files(), inC.Files());
    }

    const TTempDir d;
    const TProcessResult comma =
        RunProcess(CADRIMO_CALC_PATH, {"--predivider", "2,5"}, d.path(), de);
    EXPECT_EQ(comma.exitCode, 2);
    EXPECT_EQ(comma.err, "cadrimo-calc: error: --predivider: '2,5' is not a valid integer value\n");
    const TProcessResult point =
        RunProcess(CADRIMO_CALC_PATH, {"--predivider", "2.5"}, d.path(), de);
    EXPECT_EQ(point.exitCode, 1);
    EXPECT_EQ(point.out, "Predivision factor must be valid number!\n");
    const TProcessResult inC = RunProcess(CADRIMO_CALC_PATH, {"--predivider", "2,5"}, d.path(), c);
    EXPECT_EQ(inC.out, "Predivision factor must be valid number!\n");
}

} // namespace
} // namespace cadrimo
