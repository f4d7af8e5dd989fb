// What a console is given: each line whole, as UTF-16, however the program's stream cuts it.
#include "cli/console_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace cadrimo {
namespace {

struct TCase {
    const char* what;
    std::vector<std::string> parts; // each put and flushed, as std::cerr's unitbuf does
    std::vector<std::wstring> writes;
};

TEST(ConsoleStream, EachLineGoesWholeAsUtf16) {
    const std::string zaehler = "Z\xC3\xA4hler"; // "Zähler" in UTF-8
    const TCase cases[] = {
        {"a message in parts",
         {"cadrimo-calc: ", "error: ", zaehler + "\\t1234led.inc", "\n"},
         {L"cadrimo-calc: error: Z\u00e4hler\\t1234led.inc\n"}},
        {"a character cut between two parts", {"Z\xC3", "\xA4hler\n"}, {L"Z\u00e4hler\n"}},
        {"two lines at once, then a line not ended", {"a\nb\nc"}, {L"a\nb\n", L"c"}},
        {"a character beyond 16 bits", {"\xF0\x9D\x84\x9E\n"}, {L"\U0001D11E\n"}},
        {"a byte that starts no character", {"\xFF\n"}, {L"\uFFFD\n"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::wstring> writes;
        {
            TConsoleStream console([&](std::wstring_view text) { writes.emplace_back(text); });
            std::ostream stream(&console);
            for (const std::string& part : c.parts) {
                stream << part << std::flush;
            }
        }
        EXPECT_EQ(writes, c.writes) << c.what;
    }
}

} // namespace
} // namespace cadrimo
