// The bash completion of cadrimo-calc and of cadrimo, driven the way bash drives it: the line,
// the words as bash splits them (at blanks, '=' and ':'), and the replies it would insert.

#include "calc/project_table.h"
#include "output/include_file_table.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

using test_support::RunProcess;
using test_support::TProcessResult;
using test_support::TTempDir;

const char* const kBashCompletion = "/usr/share/bash-completion/bash_completion";

// $1 the completion, $2 its function, $3 the program, $4 the line after the command, then the
// words after the command; the last word is the one being completed. Prints one reply a line.
const char* const kHarness = R"(
source /usr/share/bash-completion/bash_completion
source "$1"
complete_with=$2
program=$3
COMP_LINE="$program $4"
COMP_POINT=${#COMP_LINE}
shift 4
COMP_WORDS=("$program" "$@")
COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
COMPREPLY=()
"$complete_with" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

// What the completion of `program` offers for the line, in the folder `cwd`.
struct TCompleted {
    const char* completion = CADRIMO_COMPLETION_PATH;
    const char* function = "_cadrimo_calc";
    const char* program = CADRIMO_CALC_PATH;
};

std::vector<std::string> Complete(const std::string& line, const std::vector<std::string>& words,
                                  const TCompleted& of = {}, const TTempDir& cwd = TTempDir()) {
    std::vector<std::string> args{"-c",        kHarness,   "bash", of.completion,
                                  of.function, of.program, line};
    args.insert(args.end(), words.begin(), words.end());
    const TProcessResult r = RunProcess("/bin/bash", args, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> replies;
    std::istringstream lines(r.out);
    for (std::string reply; std::getline(lines, reply);) {
        if (!reply.empty()) {
            replies.push_back(reply);
        }
    }
    return replies;
}

// A name as bash inserts it outside quotes: blanks escaped.
std::string Escaped(std::string_view name) {
    std::string escaped;
    for (char c : name) {
        if (c == ' ') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

class CalcCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kBashCompletion)) {
            GTEST_SKIP() << kBashCompletion << " is missing (Debian package bash-completion)";
        }
    }
};

TEST_F(CalcCompletion, ProjectOffersEveryShortNameOfTheTable) {
    std::vector<std::string> names;
    for (const TProjectInfo& row : ProjectTable()) {
        names.push_back(Escaped(row.shortName));
    }
    EXPECT_EQ(Complete("--project ", {"--project", ""}), names);
}

TEST_F(CalcCompletion, ProjectNamesWithBlanksColonsAndEqualsSigns) {
    using V = std::vector<std::string>;
    const struct {
        const char* line;
        V words;
        V replies;
    } cases[] = {
        {"--project All\\ L", {"--project", "All\\ L"}, {"All\\ LED", "All\\ LCD"}},
        {"--project \"All L", {"--project", "\"All L"}, {"All LED", "All LCD"}},
        {"--project 8", {"--project", "8"}, {"8\\ digit\\ LED"}},
        // bash replaces only the text after the last colon.
        {"--project LED:", {"--project", "LED", ":", ""}, {"N"}},
        {"--project=LED:", {"--project", "=", "LED", ":", ""}, {"N"}},
        {"--project LC", {"--project", "LC"}, {"LCD:N"}},
        {"--project=VHF_UHF/1", {"--project", "=", "VHF_UHF/1"}, {"VHF_UHF/128"}},
        {"--project X", {"--project", "X"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Complete(c.line, c.words), c.replies) << c.line;
    }
}

TEST_F(CalcCompletion, PrintOffersTheIncludeFiles) {
    EXPECT_EQ(Complete("--print ", {"--print", ""}),
              std::vector<std::string>(kIncludeFileNames.begin(), kIncludeFileNames.end()));
    EXPECT_EQ(Complete("--print=z", {"--print", "=", "z"}),
              (std::vector<std::string>{"z4led.inc", "z4lcd.inc"}));
}

TEST_F(CalcCompletion, OptionsComeFromTheProgramsHelp) {
    EXPECT_EQ(Complete("--exp", {"--exp"}),
              (std::vector<std::string>{"--expected", "--expected-uhf"}));
    EXPECT_EQ(Complete("--d", {"--d"}), (std::vector<std::string>{"--dir", "--diff", "--dry-run"}));
    EXPECT_EQ(Complete("--verb", {"--verb"}), std::vector<std::string>{"--verbose"});
    // No positional arguments: a bare word gets nothing.
    EXPECT_EQ(Complete("x", {"x"}), std::vector<std::string>{});
}

#ifdef CADRIMO_PATH
// The window's program: its options from its own --help, which needs no display, and for DIR a
// folder or a file, whose folder it means.
TEST_F(CalcCompletion, CadrimoOffersItsOptionsFoldersAndFiles) {
    const TCompleted cadrimo{CADRIMO_WINDOW_COMPLETION_PATH, "_cadrimo", CADRIMO_PATH};
    EXPECT_EQ(Complete("--", {"--"}, cadrimo),
              (std::vector<std::string>{"--help", "--version", "--ask-folder"}));
    const TTempDir cwd;
    std::filesystem::create_directory(cwd.path() / "firmware");
    cwd.Write("counter.asm", "");
    std::vector<std::string> offered = Complete("", {""}, cadrimo, cwd);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"counter.asm", "firmware"}));
}
#endif

} // namespace
} // namespace cadrimo
