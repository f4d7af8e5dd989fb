// cadrimo-calc's --check, --dry-run, --print and --json, end to end.
#include "calc/calc_error.h"
#include "calc/notices.h"
#include "calc/project_table.h"
#include "calc/run/request_fields.h"
#include "support/process.h"
#include "support/run_files.h"
#include "support/temp_dir.h"
#include "ui/table/control_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::FilesOf;
using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;
using Args = std::vector<std::string>;

// Runs the real program as a child process with `dir` as the folder it works in, so files land
// there unless the arguments give -C. Exit code, standard output and standard error come back
// separately, and the tests compare them byte for byte.
TProcessResult Calc(const Args& args, const fs::path& dir) {
    return RunProcess(CADRIMO_CALC_PATH, args, dir);
}

// The last line of a run that writes nothing, after the completion notice that says otherwise.
std::string NothingWritten(const std::string& option) {
    // `option` is the one the program reports, which need not be the one given: a bare --diff run
    // also ends with "(--check)", because it compares files as a check does.
    return "cadrimo-calc: nothing written (" + option + ")\n";
}

// Standard error without the lines an unsolved band adds, for which crystals it finds constants
// (their figures are held to the searches elsewhere); `count` gets how many there were.
std::string WithoutCrystalRanges(const std::string& err, int* count = nullptr) {
    // Rebuilds the text line by line, newlines included, so what is kept stays byte-exact and can
    // be compared with EXPECT_EQ.
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        // A last line without a newline makes find return npos; the min brings that down to the
        // last character. For "ab\ncd" the ends are 3 and then 5, which is the size, so the loop
        // stops. The loop condition rules out an empty text, so size() - 1 cannot wrap.
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
        const std::string line = err.substr(start, end - start);
        // Both the program's prefix and the phrase are required, so notices, warnings and errors
        // stay in the result.
        const bool range = line.starts_with("cadrimo-calc: ") &&
                           line.find(" finds constants ") != std::string::npos;
        // Adds to the caller's value without resetting it, so the caller must start it at zero.
        if (range && count != nullptr) {
            ++*count;
        }
        kept += range ? "" : line;
        start = end;
    }
    return kept;
}

// Every entry of the folder with its size and modification time, to show it was not touched.
std::map<std::string, std::string> Listing(const fs::path& dir) {
    // A map sorts by name, which makes two listings comparable: directory_iterator promises no
    // particular order.
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat st {};
        // lstat describes a symbolic link itself, not its target, so a link swapped for a regular
        // file would show up as a change.
        lstat(entry.path().c_str(), &st);
        // A rewrite with identical bytes leaves the size alone, so the time is kept down to the
        // nanosecond. The mode carries the file type as well as the permissions, which tells a
        // file from a directory or FIFO that took its name.
        listing[entry.path().filename().string()] =
            std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
            std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_mode);
    }
    return listing;
}

// The folder as a writing run with `args` leaves it, as the starting point of a check.
void WriteCurrentFiles(const Args& args, const TTempDir& dir) {
    // ASSERT_EQ needs a function returning void and leaves only this helper when it fails. The
    // calling test goes on, already marked as failed.
    ASSERT_EQ(Calc(args, dir.path()).exitCode, 0);
}

// The cases cover the four exit codes of a check: 0 when all files are current, 1 when one differs
// or is missing, 2 when one cannot be read, and 3 when the run gave nothing to compare.
TEST(CalcCheck, ComparesEveryFileTheRunWouldWriteAndOnlyThose) {
    // The default run's result line and completion notice. The comparison lines are appended after
    // both; the two read errors expect the result line alone, without the notice.
    const std::string ledOut = "T1=161 T2=175 T3=49 Z=1\n" + kNoticeLedCompleted + "\n";
    const struct {
        const char* name;
        Args args;
        std::function<void(const TTempDir&)> change; // after the current files are written
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"all current", {}, [](const TTempDir&) {}, 0, ledOut, ""},
        {"one byte differs",
         {},
         [](const TTempDir& d) { d.Write("z4led.inc", "          nop\r\r"); },
         1,
         ledOut + "z4led.inc: differs\n",
         ""},
        {"one missing",
         {},
         [](const TTempDir& d) { fs::remove(d.path() / "t1234led.inc"); },
         1,
         ledOut + "t1234led.inc: missing\n",
         ""},
        {"differs and missing, in the run's order",
         {},
         [](const TTempDir& d) {
             fs::remove(d.path() / "z4led.inc");
             // An empty file is still a file: it is reported as differing, while the removed one
             // is missing. iftable.inc comes first in the expected output although it is changed
             // second here, since the run's own order decides.
             d.Write("iftable.inc", "");
         },
         1,
         ledOut + "iftable.inc: differs\nz4led.inc: missing\n",
         ""},
        {"files the run would not write are not looked at",
         {},
         [](const TTempDir& d) {
             d.Write("t123uled.inc", "stale");
             d.Write("z4lcd.inc", "stale");
         },
         0,
         ledOut,
         ""},
        {"an input notice compares nothing",
         {"--xtal", ""},
         [](const TTempDir& d) { fs::remove(d.path() / "z4led.inc"); },
         3,
         "Xtal frequency cant be empty!\n",
         ""},
        {"a band without a solution compares nothing",
         {"--project", "8 digit LED"},
         [](const TTempDir& d) { d.Write("iftable.inc", "old"); },
         3,
         kNoticeLedNotFound + "\n",
         ""},
        {"a file that cannot be read is an error",
         {},
         [](const TTempDir& d) {
             // The file has to go first, because create_directory fails on a name that a regular
             // file already holds.
             fs::remove(d.path() / "t1234led.inc");
             fs::create_directory(d.path() / "t1234led.inc");
         },
         2,
         "T1=161 T2=175 T3=49 Z=1\n",
         "cadrimo-calc: error: t1234led.inc: Is a directory\n"},
        {"a FIFO is not read",
         {},
         [](const TTempDir& d) {
             // mkfifo also needs the name to be free. Opening a FIFO for reading normally blocks
             // until a writer comes, so a check that tried to read this one would hang instead of
             // ending with the expected error.
             fs::remove(d.path() / "z4led.inc");
             mkfifo((d.path() / "z4led.inc").c_str(), 0644);
         },
         2,
         "T1=161 T2=175 T3=49 Z=1\n",
         "cadrimo-calc: error: z4led.inc: " + std::string("Not a regular file") + "\n"},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        // The starting files come from the default inputs, even in the cases that pass other
        // arguments. Those cases end before a comparison, so the mismatch never shows in their
        // output.
        WriteCurrentFiles({}, dir);
        c.change(dir);
        // Taken after the case's change, so a later difference can only come from the check
        // itself.
        const auto before = Listing(dir.path());
        Args args = c.args;
        args.emplace_back("--check");
        const TProcessResult r = Calc(args, dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        // The filter matters for the band without a solution, whose crystal lines are not spelled
        // out in the table. The closing "nothing written" line is expected in every case, errors
        // and notices included.
        EXPECT_EQ(WithoutCrystalRanges(r.err), c.err + NothingWritten("--check")) << c.name;
        EXPECT_EQ(Listing(dir.path()), before) << c.name;
    }
}

// Links are followed as a write follows them: the file compared is the one a write replaces.
TEST(CalcCheck, ReadsThroughLinksAndObeysTheDirectory) {
    const TTempDir dir;
    const TTempDir elsewhere;
    WriteCurrentFiles({}, elsewhere);
    // "-C fw" below is relative to the folder the program runs in, so the links have to sit in
    // this subfolder.
    fs::create_directory(dir.path() / "fw");
    for (const std::string& name : FilesOf(kAllLed)) {
        fs::create_symlink(elsewhere.path() / name, dir.path() / "fw" / name);
    }
    // Exit code 0 needs the contents behind the links to match: the folder itself holds nothing
    // but links.
    EXPECT_EQ(Calc({"--check", "-C", "fw"}, dir.path()).exitCode, 0);
    // Only the target changes and the link stays as it was, so the next check can notice this only
    // by reading through the link.
    elsewhere.Write("t1234led.inc", "T1 equ .1\r\n");
    const TProcessResult stale = Calc({"--check", "-C", "fw"}, dir.path());
    EXPECT_EQ(stale.exitCode, 1);
    // The leading newline in the expected ending makes sure that a whole line is matched, not the
    // tail of a longer file name.
    EXPECT_TRUE(stale.out.ends_with("\nt1234led.inc: differs\n")) << stale.out;
}

// Such pairs are refused as a usage error with exit code 64. Nothing reaches standard output, and
// the message on standard error starts with an option's name.
TEST(CalcCheck, DoesNotCombineWithADryRun) {
    const TTempDir dir;
    for (const Args& args : {Args{"--check", "--dry-run"}, Args{"--check", "--print", "z4led.inc"},
                             Args{"--diff", "--dry-run"}, Args{"--diff", "--print", "z4led.inc"}}) {
        const TProcessResult r = Calc(args, dir.path());
        EXPECT_EQ(r.exitCode, 64) << args[1];
        EXPECT_EQ(r.out, "") << args[1];
        EXPECT_TRUE(r.err.starts_with("cadrimo-calc: --")) << r.err;
    }
    // One folder serves all four pairs, so a file left by any of them would be found here.
    EXPECT_TRUE(dir.Files().empty());
}

// A dry run writes nothing (not even the removal of a killed run's leftovers) and names what a
// writing run would write; --print gives exactly the bytes that run writes.
TEST(CalcDryRun, WritesNothingAndPrintGivesTheBytesARunWrites) {
    const struct {
        Args args;
        std::vector<std::string> files;
    } cases[] = {
        {{}, FilesOf(kAllLed)},
        {{"--project", "1"}, FilesOf(1)},
        {{"--project", "All LCD", "--if", "10.7"}, FilesOf(kAllLcd)},
        // The second band's target is beyond its largest count.
        {{"--project", "VHF_UHF/256", "--xtal", "12"}, FilesOf(1, TFileBand::First)},
    };
    for (const auto& c : cases) {
        // The real run in this folder is the reference for the result lines, the exit code, the
        // number of files and their bytes; the dry and print runs in the other folder are held to
        // it.
        const TTempDir written;
        const TProcessResult run = Calc(c.args, written.path());
        const TTempDir dir;
        // Stale on purpose: a dry run must neither replace this file nor take it as the content to
        // report.
        dir.Write("z4led.inc", "old\r\n");
        dir.Write(".iftable.inc.cadrimo-abc123", "left by a killed run");
        const auto before = Listing(dir.path());

        Args dry = c.args;
        dry.emplace_back("--dry-run");
        const TProcessResult r = Calc(dry, dir.path());
        // Names are joined in the order FilesOf gives them, so the order of the "would write"
        // lines is tested along with the names.
        std::string names;
        for (const std::string& name : c.files) {
            names += "would write: " + name + "\n";
        }
        // A dry run prints what the real run prints and then adds its file names. In the last case
        // only the first band's files are named, and the exit code must still equal the real
        // run's.
        EXPECT_EQ(r.out, run.out + names);
        EXPECT_EQ(WithoutCrystalRanges(r.err), NothingWritten("--dry-run"));
        EXPECT_EQ(r.exitCode, run.exitCode);
        // Catches a file the real run wrote beyond the expected ones, which the loop over the
        // expected names below would not notice.
        ASSERT_EQ(written.Files().size(), c.files.size());

        for (const std::string& name : c.files) {
            Args print = c.args;
            print.insert(print.end(), {"--print", name});
            // Run in the folder with the stale z4led.inc, not in the one with the real output, so
            // the right bytes can only come from the computation and not from a file on disk.
            const TProcessResult p = Calc(print, dir.path());
            EXPECT_EQ(p.out, written.Read(name)) << name;
            // Results and notices go to standard error.
            EXPECT_EQ(WithoutCrystalRanges(p.err), run.out + NothingWritten("--print")) << name;
            EXPECT_EQ(p.exitCode, run.exitCode) << name;
        }
        // Compared once, after the dry run and all the print runs, so it covers them together,
        // including the leftover temporary file that must still be there.
        EXPECT_EQ(Listing(dir.path()), before);
    }
}

// Two kinds of refusal are told apart: a name that other projects write but this run does not ends
// with 1, while a name the program does not know is a usage error with 64. Standard output stays
// empty in both, so a redirected file never receives an error text.
TEST(CalcDryRun, PrintRefusesAFileTheRunDoesNotWriteAndAnUnknownName) {
    const TTempDir dir;
    const TProcessResult lcd = Calc({"--print", "z4lcd.inc"}, dir.path());
    EXPECT_EQ(lcd.exitCode, 1);
    EXPECT_EQ(lcd.out, "");
    // Only the ending is compared, because the run's own results come before it on standard error.
    EXPECT_TRUE(lcd.err.ends_with("cadrimo-calc: error: z4lcd.inc: this run does not write it\n" +
                                  NothingWritten("--print")))
        << lcd.err;
    // A run that stopped on an input notice says so rather than that it never writes the file.
    const TProcessResult stopped = Calc({"--xtal", "40", "--print", "z4led.inc"}, dir.path());
    // A crystal of 40 is out of range, so the run stops before it has any contents. The notice
    // goes to standard error here, since --print keeps standard output for the file's bytes.
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err, kNoticeXtalRange + "\n" +
                               "cadrimo-calc: error: z4led.inc: not written: the run ended on an "
                               "input notice\n" +
                               NothingWritten("--print"));
    const TProcessResult unknown = Calc({"--print", "counter.asm"}, dir.path());
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_EQ(unknown.out, "");
    EXPECT_TRUE(dir.Files().empty());
}

// A text of the document as bytes: the original bytes where it holds invalid UTF-8.
std::string TextOf(const json& object, const std::string& key) {
    auto text = object.at(key).get<std::string>();
    // The plain text is enough unless a sibling key with "Bytes" appended exists, such as
    // "xtalBytes" beside "xtal".
    if (!object.contains(key + "Bytes")) {
        return text;
    }
    // The byte form should come only with a text in which something was replaced, so the
    // replacement character must be found in the readable version.
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << key; // U+FFFD
    const std::string hex = object.at(key + "Bytes").get<std::string>();
    std::string bytes;
    // Two hex digits make one byte: "c2b5b5" gives the three bytes C2, B5 and B5.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// Rebuilds the line of the text output from the document's numbers, for example "T1=161 T2=175
// T3=49 Z=1". The order of the fields has to follow the text output, because the result is
// compared as a string.
std::string BandLine(const json& band) {
    std::string line = "T1=" + std::to_string(band.at("T1").get<int>()) +
                       " T2=" + std::to_string(band.at("T2").get<int>()) +
                       " T3=" + std::to_string(band.at("T3").get<int>());
    // T4 is printed only for a band that has one, and then between T3 and Z.
    if (band.contains("T4")) {
        line += " T4=" + std::to_string(band.at("T4").get<int>());
    }
    return line + " Z=" + std::to_string(band.at("Z").get<int>()) + "\n";
}

// The option of the field whose key in the document's inputs is `key`.
std::string OptionOf(const std::string& key) {
    // Looks the key up in the program's own field table, so "expectedUhf" becomes "--expected-uhf"
    // without a second mapping here.
    for (const TRequestField& field : kRequestFields) {
        if (field.jsonKey == key) {
            return "--" + std::string(field.option);
        }
    }
    // ADD_FAILURE is used because an ASSERT macro cannot be used in a function that returns a
    // value. The test carries on with an empty option and fails there too.
    ADD_FAILURE() << "no field has the key " << key;
    return {};
}

// The first line of `text`, its newline kept: an error's line, before the files written.
std::string FirstLineOf(const std::string& text) {
    // Without a newline, npos + 1 wraps to 0 and the result is empty, so an unfinished line never
    // passes for a whole one.
    return text.substr(0, text.find('\n') + 1);
}

// The line the text output gives for the document's error: after the file it is about, or the
// option of the field it comes from.

std::string ErrorLineOf(const json& error) {
    std::string about;
    // The file takes precedence over the input. With neither, as for an error that two fields
    // cause together, the text follows "error: " directly. The file name goes through TextOf
    // because it may also hold bytes that are not UTF-8.
    if (!error.at("file").is_null()) {
        about = TextOf(error, "file") + ": ";
    } else if (!error.at("input").is_null()) {
        about = OptionOf(error.at("input")) + ": ";
    }
    return "cadrimo-calc: error: " + about + TextOf(error, "text") + "\n";
}

// The document says what the text output and the files say.
TEST(CalcJson, AgreesWithTheTextOutputAndTheFiles) {
    // C2 B5 is the complete character; the second B5 is a continuation byte with nothing to
    // continue. JSON cannot carry it as text, so this case exercises the byte form that TextOf
    // reads.
    const std::string stray = "10\xC2\xB5\xB5"; // µ, then a byte that is no UTF-8
    const struct {
        const char* name;
        Args args;
        const char* outcome;
    } cases[] = {
        {"defaults", {}, "solved"},
        {"two bands", {"--project", "VHF_UHF/128", "--xtal", "9"}, "solved"},
        {"LCD", {"--project", "All LCD"}, "solved"},
        {"an input notice", {"--xtal", ""}, "inputNotice"},
        {"not found", {"--project", "VHF_UHF/256", "--xtal", "12"}, "notFound"},
        {"an error", {"--predivider", "2.5"}, "error"},
        {"a file error", {}, "error"},
        {"µ and an invalid byte", {"--xtal", stray, "--expected", "5"}, "inputNotice"},
    };
    for (const auto& c : cases) {
        // Each run gets its own folder, so both start from the same state and the files they leave
        // can be compared.
        const TTempDir textDir;
        const TTempDir jsonDir;
        // This case is recognised by its name, since its arguments are those of the defaults;
        // renaming it in the table alone would turn it into a plain solved run. A directory in the
        // place of z4led.inc makes writing that file fail.
        if (std::string(c.name) == "a file error") {
            fs::create_directory(textDir.path() / "z4led.inc");
            fs::create_directory(jsonDir.path() / "z4led.inc");
        }
        const TProcessResult text = Calc(c.args, textDir.path());
        Args args = c.args;
        args.emplace_back("--json");
        const TProcessResult r = Calc(args, jsonDir.path());
        EXPECT_EQ(r.exitCode, text.exitCode) << c.name;
        // Asking for JSON changes standard output only: standard error must be the same text as
        // without it.
        EXPECT_EQ(r.err, text.err) << c.name;
        EXPECT_EQ(jsonDir.Files(), textDir.Files()) << c.name;

        const json doc = json::parse(r.out);
        EXPECT_EQ(doc.at("outcome"), c.outcome) << c.name;
        EXPECT_EQ(doc.at("mode"), "write");
        std::string bands;
        std::string notices;
        for (const json& band : doc.at("bands")) {
            // A band without a solution is in the document but has no result line in the text
            // output, so it is skipped.
            if (band.at("found").get<bool>()) {
                bands += BandLine(band);
            }
        }
        for (const json& notice : doc.at("notices")) {
            notices += TextOf(notice, "text") + "\n";
        }
        // The text output is the band lines and, around them, the notices.
        std::string bandLines;
        std::string noticeLines;
        // Sorts the text output into result lines and notices by the "T1=" prefix. Order is thus
        // checked within each group, but not between the two.
        for (std::size_t at = 0; at < text.out.size();) {
            const std::size_t end = text.out.find('\n', at) + 1;
            const std::string line = text.out.substr(at, end - at);
            (line.starts_with("T1=") ? bandLines : noticeLines) += line;
            at = end;
        }
        EXPECT_EQ(bands, bandLines) << c.name;
        EXPECT_EQ(notices, noticeLines) << c.name;

        const json& error = doc.at("error");
        // Exit code 2 marks an error. With any other code the document must still have the "error"
        // key, holding null.
        if (text.exitCode == 2) {
            EXPECT_EQ(ErrorLineOf(error), FirstLineOf(text.err));
        } else {
            EXPECT_TRUE(error.is_null()) << c.name;
        }
        std::map<std::string, std::string> written;
        for (const json& file : doc.at("files")) {
            // No case passes -C, so the path is just the name.
            EXPECT_EQ(file.at("path"), file.at("name"));
            if (file.at("state") == "failed") {
                // The file the error is about, last, with the error's text.
                EXPECT_EQ(file, doc.at("files").back()) << c.name;
                EXPECT_EQ(file.at("path"), error.at("file")) << c.name;
                EXPECT_EQ(file.at("error"), error.at("text")) << c.name;
                // A failed file must not count as written, and its name may belong to the blocking
                // directory, which cannot be read as a file.
                continue;
            }
            EXPECT_EQ(file.at("state"), "written");
            written[file.at("name")] = jsonDir.Read(file.at("name"));
        }
        std::map<std::string, std::string> regular = jsonDir.Files();
        // Works both ways: a file on disk that the document leaves out fails as well as one that
        // it claims and is not there. In the file error case this relies on Files() leaving out
        // the directory.
        EXPECT_EQ(written, regular) << c.name;
        const auto xtal = std::find(c.args.begin(), c.args.end(), "--xtal");
        // The document gives back the text as typed, even one the run refuses, and "10" when no
        // crystal was given. Reading the next argument works because the cases pass --xtal and its
        // value separately.
        EXPECT_EQ(TextOf(doc.at("inputs"), "xtal"), xtal == c.args.end() ? "10" : *(xtal + 1));
    }
}

TEST(CalcJson, ADryRunGivesTheContentsAndACheckTheComparison) {
    const TTempDir dir;
    WriteCurrentFiles({"--project", "1"}, dir);
    // Makes one of project 1's files stale, so that the check below has exactly one difference to
    // find. The listing is taken afterwards and so includes this change.
    dir.Write(kSecondBandFile, "AT1 equ .0\r\n");
    const auto before = Listing(dir.path());

    const json dry = json::parse(Calc({"--project", "1", "--dry-run", "--json"}, dir.path()).out);
    EXPECT_EQ(dry.at("mode"), "dryRun");
    ASSERT_EQ(dry.at("files").size(), FilesOf(1).size());
    for (const json& file : dry.at("files")) {
        EXPECT_EQ(file.at("state"), "wouldWrite");
        const std::string name = file.at("name");
        // For the other files the disk holds what a real run wrote, which makes it the reference
        // for "contents". The stale file is left out since its bytes are wrong by design.
        if (name != kSecondBandFile) {
            EXPECT_EQ(file.at("contents"), dir.Read(name)) << name;
        }
    }

    const TProcessResult check = Calc({"--project", "1", "--check", "--json"}, dir.path());
    EXPECT_EQ(check.exitCode, 1);
    const json doc = json::parse(check.out);
    EXPECT_EQ(doc.at("check"), (json{{"compared", true}, {"current", false}}));
    // Name and state are joined into one string per file, so a single comparison covers both, and
    // the order too. The document also lists unchanged files as "same", whereas the text output
    // names only those that differ or are missing.
    std::vector<std::string> states;
    for (const json& file : doc.at("files")) {
        states.push_back(file.at("name").get<std::string>() + " " +
                         file.at("state").get<std::string>());
    }
    std::vector<std::string> expected;
    for (const std::string& name : FilesOf(1)) {
        expected.push_back(name + (name == kSecondBandFile ? " differs" : " same"));
    }
    EXPECT_EQ(states, expected);

    const TProcessResult none = Calc({"--xtal", "", "--check", "--json"}, dir.path());
    EXPECT_EQ(none.exitCode, 3);
    const json nothing = json::parse(none.out);
    // When nothing was compared, "current" is false and not absent, so a reader of the document
    // needs "compared" to tell this from stale files.
    EXPECT_EQ(nothing.at("check"), (json{{"compared", false}, {"current", false}}));
    EXPECT_TRUE(nothing.at("files").empty());
    EXPECT_EQ(Listing(dir.path()), before);

    // With every file current the document says so, as the exit status does.
    const TTempDir current;
    WriteCurrentFiles({"--project", "1"}, current);
    const TProcessResult same = Calc({"--project", "1", "--check", "--json"}, current.path());
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(json::parse(same.out).at("check"), (json{{"compared", true}, {"current", true}}));
}

// The window's fields, the options, the JSON inputs and the page's link keys all come from one
// table: each field is one option, given back under one key, and one input of the window.
TEST(CalcJson, EachRequestFieldIsOneOptionOneKeyAndOneInputOfTheWindow) {
    // As the manual and scripts know them.
    const std::vector<std::pair<std::string, std::string>> kOptionAndKey = {
        {"xtal", "xtal"},
        {"if", "if"},
        {"predivider", "predivider"},
        {"expected", "expected"},
        {"observed", "observed"},
        {"expected-uhf", "expectedUhf"},
        {"observed-uhf", "observedUhf"}};
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(kRequestFields.size(), kOptionAndKey.size());
    const TTempDir dir;
    Args args{"--dry-run", "--json"};
    for (std::size_t i = 0; i < kRequestFields.size(); ++i) {
        const TRequestField& field = kRequestFields[i];
        EXPECT_EQ(field.option, kOptionAndKey[i].first);
        EXPECT_EQ(field.jsonKey, kOptionAndKey[i].second);
        const ui::TControlRow* control = ui::FindControl(field.control);
        // ASSERT, not EXPECT: the pointer is dereferenced right after.
        ASSERT_NE(control, nullptr) << field.control;
        EXPECT_TRUE(control->kind == ui::TControlKind::Edit ||
                    control->kind == ui::TControlKind::LabeledEdit)
            << field.control;
        // The field must also be reachable with the Tab key.
        EXPECT_NE(control->tabOrder, ui::kNoTab) << field.control;
        // Each field gets a text of its own, "--xtal=text 0", "--if=text 1" and so on, so two
        // swapped fields would be noticed. The attached form also shows that a value may contain a
        // blank.
        args.push_back("--" + kOptionAndKey[i].first + "=text " + std::to_string(i));
    }
    // These texts are not numbers and the run need not succeed; the inputs have to be given back
    // regardless, so the exit code is not looked at.
    const TProcessResult r = Calc(args, dir.path());
    const json inputs = json::parse(r.out).at("inputs");
    ASSERT_EQ(inputs.size(), kOptionAndKey.size() + 2) << inputs.dump(); // project and dir too
    for (std::size_t i = 0; i < kOptionAndKey.size(); ++i) {
        EXPECT_EQ(inputs.at(kOptionAndKey[i].second), "text " + std::to_string(i))
            << kOptionAndKey[i].second;
    }
    EXPECT_TRUE(Listing(dir.path()).empty());
}

// Each field that can end a run names itself: the error line leads with its option, the
// document's error or input notice gives its key, and the text is exactly the window's. What
// two fields give together names neither.
TEST(CalcInput, AnErrorOrInputNoticeNamesTheFieldItComesFrom) {
    // Digits only, so it is the length that is refused and not a stray character.
    const std::string tooLong(256, '1');
    // These are 1e200 and 1e-200, each well inside the range of a double and, at 201 and 202
    // characters, shorter than tooLong. Their ratio is 1e400, beyond the largest double of about
    // 1.8e308, so the failure comes from the two together and names neither field.
    const std::string huge = "1" + std::string(200, '0');
    const std::string tiny = "0." + std::string(199, '0') + "1";
    const struct {
        const char* name;
        Args args;
        int exitCode;
        std::string text;
        std::string input; // empty: none
    } cases[] = {
        {"a crystal text too long", {"--xtal", tooLong}, 2, kRangeCheckError, "xtal"},
        {"an IF text too long", {"--if", tooLong}, 2, kRangeCheckError, "if"},
        {"an IF the table cannot hold", {"--if", "99999999999"}, 2, kRangeCheckError, "if"},
        {"a predivider that is no whole number",
         {"--predivider", "2.5"},
         2,
         NotValidIntegerText("2.5"),
         "predivider"},
        {"a predivider whose K overflows",
         {"--project", "LED:N", "--predivider", "999999"},
         2,
         kIntegerOverflow,
         "predivider"},
        {"a predivider whose target overflows",
         {"--project", "LCD:N", "--predivider", "85000"},
         2,
         kRangeCheckError,
         "predivider"},
        {"an expected reading too long", {"--expected", tooLong}, 2, kRangeCheckError, "expected"},
        {"an observed reading too long", {"--observed", tooLong}, 2, kRangeCheckError, "observed"},
        {"a UHF expected reading too long",
         {"--expected-uhf", tooLong},
         2,
         kRangeCheckError,
         "expectedUhf"},
        {"a UHF observed reading too long",
         {"--observed-uhf", tooLong},
         2,
         kRangeCheckError,
         "observedUhf"},
        {"no crystal", {"--xtal", ""}, 1, kNoticeXtalEmpty, "xtal"},
        {"a crystal out of range", {"--xtal", "40"}, 1, kNoticeXtalRange, "xtal"},
        {"no predivider", {"--predivider", ""}, 1, kNoticePredividerEmpty, "predivider"},
        {"a predivider of letters",
         {"--predivider", "x"},
         1,
         kNoticePredividerInvalid,
         "predivider"},
        {"an implausible ratio", {"--expected", "5"}, 1, RatioNotice("10"), ""},
        {"a ratio beyond a double",
         {"--expected", huge, "--observed", tiny},
         2,
         kFloatingPointOverflow,
         ""},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        const TProcessResult text = Calc(c.args, dir.path());
        EXPECT_EQ(text.exitCode, c.exitCode) << c.name;
        Args jsonArgs = c.args;
        jsonArgs.emplace_back("--json");
        const json doc = json::parse(Calc(jsonArgs, dir.path()).out);
        if (c.exitCode == 2) {
            // An error line leads with the option when one field is to blame. The notices below
            // are compared without any such prefix.
            const std::string option = c.input.empty() ? "" : OptionOf(c.input) + ": ";
            EXPECT_EQ(FirstLineOf(text.err), "cadrimo-calc: error: " + option + c.text + "\n")
                << c.name;
            const json& error = doc.at("error");
            EXPECT_EQ(error.at("text"), c.text) << c.name;
            // json() is null, so an error without a field of its own must still carry the "input"
            // key.
            EXPECT_EQ(error.at("input"), c.input.empty() ? json() : json(c.input)) << c.name;
        } else {
            EXPECT_EQ(text.out, c.text + "\n") << c.name; // the notice exactly as it stands
            // The last notice is the one that ended the run.
            const json& notice = doc.at("notices").back();
            EXPECT_EQ(notice.at("text"), c.text) << c.name;
            // Unlike an error, a notice without a field may leave the key out, which is read as an
            // empty string here.
            EXPECT_EQ(notice.contains("input") ? notice.at("input").get<std::string>() : "",
                      c.input)
                << c.name;
        }
    }
}

// What diff -u gives for the same two byte strings, each carriage return shown as \r.
std::string DiffOf(const fs::path& old, const std::string& oldLabel, const fs::path& current,
                   const std::string& newLabel) {
    // The labels replace the paths and times in diff's header, which would otherwise change with
    // each temporary folder. diff exits with 1 when the files differ, so its exit code is not a
    // sign of failure and is not looked at.
    const TProcessResult diff =
        RunProcess("/usr/bin/diff",
                   {"-u", "--label", oldLabel, "--label", newLabel, old.string(), current.string()},
                   old.parent_path());
    std::string shown;
    for (const char c : diff.out) {
        // Replaced after diff has run, so diff still compares the real bytes and only the display
        // changes.
        shown += c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return shown;
}

// --diff shows what diff -u shows, carriage returns visible, so that line endings alone are
// seen; --check's lines stay as they are, with a hint where only the line endings differ.
TEST(CalcDiff, ShowsWhatDiffShowsAndTellsOfLineEndings) {
    const Args inputs{"--xtal", "4"};
    const TTempDir fresh;
    WriteCurrentFiles(inputs, fresh);
    // Run again just for its output: the result line and notice that come before the comparison
    // lines.
    const std::string out = Calc(inputs, fresh.path()).out;
    const std::string hint = "cadrimo-calc: iftable.inc differs in line endings only (CR LF "
                             "expected; a .gitattributes line \"*.inc -text\" keeps them)\n";
    const struct {
        const char* name;
        const char* file;
        std::function<void(const TTempDir&)> change;
        std::string err;
    } cases[] = {
        {"another crystal's constants", "t1234led.inc",
         [](const TTempDir& d) {
             // Overwrites the files with those for another crystal. Only t1234led.inc is expected
             // to differ afterwards, so the remaining files must come out the same for 4 and 7.
             ASSERT_EQ(Calc({"--xtal", "7"}, d.path()).exitCode, 0);
         },
         ""},
        {"missing", "z4led.inc", [](const TTempDir& d) { fs::remove(d.path() / "z4led.inc"); }, ""},
        {"LF where CR LF belongs", "iftable.inc",
         [](const TTempDir& d) {
             std::string text = d.Read("iftable.inc");
             // Drops each carriage return and nothing else, so the line endings are the only
             // difference and the hint must appear.
             text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
             d.Write("iftable.inc", text);
         },
         hint},
    };
    for (const auto& c : cases) {
        const TTempDir dir;
        WriteCurrentFiles(inputs, dir);
        c.change(dir);
        const bool missing = !fs::exists(dir.path() / c.file);
        // A missing file is compared with /dev/null, so its whole content shows as added. The
        // expected side is always the file from the fresh folder, labelled "(new)".
        const std::string diff = missing
                                     ? DiffOf("/dev/null", "/dev/null", fresh.path() / c.file,
                                              std::string(c.file) + " (new)")
                                     : DiffOf(dir.path() / c.file, c.file, fresh.path() / c.file,
                                              std::string(c.file) + " (new)");
        const std::string stale = std::string(c.file) + (missing ? ": missing\n" : ": differs\n");
        const std::string expected = std::string(out).append(stale).append(diff);
        // --diff alone must behave exactly like --check --diff, down to the closing line that
        // names --check.
        for (const Args& mode : {Args{"--check", "--diff"}, Args{"--diff"}}) {
            Args args = inputs;
            args.insert(args.end(), mode.begin(), mode.end());
            const TProcessResult r = Calc(args, dir.path());
            EXPECT_EQ(r.exitCode, 1) << c.name;
            EXPECT_EQ(r.out, expected) << c.name;
            EXPECT_EQ(r.err, c.err + NothingWritten("--check")) << c.name;
        }
        // Without --diff the lines scripts match are all there is.
        Args check = inputs;
        check.emplace_back("--check");
        const TProcessResult plain = Calc(check, dir.path());
        EXPECT_EQ(plain.out, out + stale) << c.name;
        // The hint about line endings goes to standard error and does not depend on --diff, so
        // standard output keeps only the lines that scripts match.
        EXPECT_EQ(plain.err, c.err + NothingWritten("--check")) << c.name;
    }
}

// -q leaves out what a successful run prints; a run that fails still says why, and only that.
TEST(CalcQuiet, LeavesOnlyWhyARunFailed) {
    // Shared by all cases, whose order matters: the first writes the files for the default
    // crystal, and the second finds t1234led.inc stale against them. The later cases are dry runs
    // or end without writing, so those files are still there for the checks after the loop.
    const TTempDir dir;
    const struct {
        const char* kind;
        Args args;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"solved", {"-q"}, 0, "", ""},
        {"stale", {"--quiet", "--xtal", "4", "--check"}, 1, "t1234led.inc: differs\n", ""},
        {"solved dry run", {"-q", "--dry-run"}, 0, "", ""},
        {"notice", {"-q", "--xtal", ""}, 1, "", kNoticeXtalEmpty + "\n"},
        {"no solution",
         {"-q", "--project", "8 digit LED", "--dry-run"},
         1,
         "",
         kNoticeLedNotFound + "\n"},
        {"no solution in the second band",
         {"-q", "--project", "1", "--xtal", "12", "--dry-run"},
         1,
         "",
         kNoticeUhfNotFound + "\n"},
        {"no solution in either band",
         {"-q", "--project", "1", "--xtal", "20", "--dry-run"},
         1,
         "",
         kNoticeLedNotFound + "\n" + kNoticeUhfNotFound + "\n"},
        {"no solution in the first band",
         {"-q", "--project", "2", "--xtal", "16", "--dry-run"},
         1,
         "",
         kNoticeLedNotFound + "\n"},
        {"nothing compared", {"-q", "--xtal", "40", "--check"}, 3, "", kNoticeXtalRange + "\n"},
        {"error",
         {"-q", "--xtal", std::string(256, '1')},
         2,
         "",
         "cadrimo-calc: error: --xtal: Range check error\n"},
        {"warning",
         {"-q", "--if", "10.7MHz", "--dry-run"},
         0,
         "",
         "cadrimo-calc: warning: --if: \"10.7MHz\" is read as 10.7 (the letters are left out)\n"},
    };
    for (const auto& c : cases) {
        const TProcessResult r = Calc(c.args, dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.kind;
        EXPECT_EQ(r.out, c.out) << c.kind;
        // Each band without constants also says for which crystals it has them.
        int ranges = 0;
        // No "nothing written" line is expected here: -q drops that too, in dry runs and checks
        // alike.
        EXPECT_EQ(WithoutCrystalRanges(r.err, &ranges), c.err) << c.kind;
        int unsolved = 0;
        // Counts the notices of unsolved bands in the expected text. With both bands unsolved it
        // holds two, so two crystal lines must have been filtered out; for a solved run both
        // counts are 0.
        for (std::size_t at = c.err.find("NOT found"); at != std::string::npos;
             at = c.err.find("NOT found", at + 1)) {
            ++unsolved;
        }
        EXPECT_EQ(ranges, unsolved) << c.kind;
    }
    ASSERT_EQ(dir.Files().size(), FilesOf(kAllLed).size()); // the first run wrote
    const TProcessResult print = Calc({"-q", "--print", "z4led.inc"}, dir.path());
    // The file's bytes are what --print was asked for, so -q does not suppress them; only the
    // results and the closing line on standard error go.
    EXPECT_EQ(print.out, dir.Read("z4led.inc"));
    EXPECT_EQ(print.err, "");
}

// A text the reading drops characters of is warned about, and runs exactly as the text it is
// read as: the same lines, files and exit status.
TEST(CalcWarnings, SayWhatTheReadingDropsAndChangeNothingElse) {
    const struct {
        const char* option;
        const char* text;
        const char* clean;
        const char* warning;
    } cases[] = {
        {"if", "455kHz", "455", "\"455kHz\" is read as 455 (the letters are left out)"},
        {"xtal", "1e1", "11", "\"1e1\" is read as 11 (the exponent is left out)"},
        {"xtal", "-5", "5", "\"-5\" is read as 5 (the sign is left out)"},
        {"if", "1.2.3", "12",
         "\"1.2.3\" is read as 12 (the number ends at the second point, and the first is left "
         "out)"},
        {"expected", "1 000 000", "1000000",
         "\"1 000 000\" is read as 1000000 (the blanks inside the number are left out)"},
        {"if", "", "0", "\"\" is read as 0 (the field is empty)"},
    };
    for (const auto& c : cases) {
        const std::string option = std::string("--") + c.option;
        // Separate folders for the text with the dropped characters and for its clean form, so the
        // files of both runs can be compared.
        const TTempDir warned;
        const TTempDir clean;
        const TProcessResult r = Calc({option, c.text}, warned.path());
        const TProcessResult expected = Calc({option, c.clean}, clean.path());
        // The warning is all there is on standard error, and the clean text gives none. The exit
        // codes only have to agree, since some of these values may not lead to a solution.
        EXPECT_EQ(r.err, "cadrimo-calc: warning: " + option + ": " + c.warning + "\n") << c.text;
        EXPECT_EQ(expected.err, "") << c.clean;
        EXPECT_EQ(r.out, expected.out) << c.text;
        EXPECT_EQ(r.exitCode, expected.exitCode) << c.text;
        EXPECT_EQ(warned.Files(), clean.Files()) << c.text;

        const json document = json::parse(Calc({option, c.text, "--json"}, warned.path()).out);
        // The option name doubles as the JSON key, which holds for the options used here. A case
        // for "expected-uhf" would need its key "expectedUhf" instead.
        const json warning{{"input", c.option}, {"text", c.warning}};
        // Comparing the whole array also shows that there is exactly one warning.
        EXPECT_EQ(document.at("warnings"), json::array({warning})) << c.text;
    }
}

TEST(CalcWarnings, NoneForCleanTextsOrAFieldTheRunDoesNotRead) {
    const TTempDir dir;
    // Blanks around a number, as make leaves them, a decimal comma, and an empty crystal,
    // which the run refuses with its notice rather than read.
    for (const Args& args : {Args{"--if", " 10.7 "}, Args{"--if", "10,7"}, Args{"--xtal", ""},
                             Args{"--predivider", "x"}}) {
        const TProcessResult r = Calc(args, dir.path());
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << args.back() << ": " << r.err;
        Args jsonArgs = args;
        jsonArgs.emplace_back("--json");
        const json document = json::parse(Calc(jsonArgs, dir.path()).out);
        // The key must be present with an empty array; at() would throw if it were left out.
        EXPECT_EQ(document.at("warnings"), json::array()) << args.back();
    }
}

// The project list names the files each project's runs write, as a solved dry run lists them.
TEST(CalcJson, TheProjectListNamesTheFilesEachProjectWrites) {
    const TTempDir dir;
    const TProcessResult list = Calc({"--list", "--json"}, dir.path());
    EXPECT_EQ(list.exitCode, 0);
    const json projects = json::parse(list.out).at("projects");
    ASSERT_EQ(projects.size(), static_cast<std::size_t>(kProjectCount));
    for (const json& project : projects) {
        const int index = project.at("index");
        // The index in the document is the position in the project table, and also the number that
        // --project accepts below.
        const TProjectInfo& row = ProjectTable()[static_cast<std::size_t>(index)];
        EXPECT_EQ(project.at("shortName"), row.shortName);
        EXPECT_EQ(project.at("predivider"), row.predividerText);
        // A crystal each project solves.
        for (const char* xtal : {"10", "4"}) {
            const TProcessResult dry =
                Calc({"--project", std::to_string(index), "--xtal", xtal, "--dry-run", "--json"},
                     dir.path());
            // A nonzero exit code means this crystal gives no complete solution, and the dry run
            // might then name fewer files than the project list does, so the next crystal is
            // tried.
            if (dry.exitCode != 0) {
                continue;
            }
            std::vector<std::string> names;
            const json doc = json::parse(dry.out);
            for (const json& file : doc.at("files")) {
                names.push_back(file.at("name"));
            }
            // Compared as lists, so the project list must also keep the order in which a run
            // writes the files.
            EXPECT_EQ(project.at("files").get<std::vector<std::string>>(), names) << index;
            // One solved run is enough for a project.
            break;
        }
    }
}

} // namespace
} // namespace cadrimo
