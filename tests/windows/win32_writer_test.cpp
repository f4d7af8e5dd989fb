// The Win32 writer under wine: a file replaced whole or written in place, refused files left as
// they were, a full disk, the folder's lock between two runs, and a killed run's leftovers.
#include "output/directory_lock.h"
#include "output/file_error.h"
#include "output/include_folder.h"
#include "output/link_rules.h"
#include "output/temporary_names.h"
#include "output/text_file.h"
#include "output/write_plan.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <windows.h>

namespace cadrimo {
namespace {

namespace fs = std::filesystem;
using test_support::ErrorTextOf;

// A fresh folder under `parent`, removed with everything in it when the object goes.
class TFolder {
public:
    // Draws names until one is new: create_directory returns false for a folder that already
    // exists, so two tests never share one, and it throws where the folder cannot be made, such as
    // under a missing parent, rather than looping on.
    explicit TFolder(const fs::path& parent = fs::temp_directory_path()) {
        std::mt19937_64 random{std::random_device{}()};
        do {
            path_ = parent / ("cadrimo-test-" + std::to_string(random() % 1000000000));
        } while (!fs::create_directory(path_));
    }
    // Windows refuses to delete a read-only file, so the attribute is cleared on the folder and on
    // its direct entries before remove_all; deeper entries are not reached. The error_code passed
    // to remove_all keeps a failed removal from throwing out of the destructor.
    ~TFolder() {
        ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(path_, ignored)) {
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(path_, ignored);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    const fs::path& Path() const { return path_; }
    void Put(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and no handle of the test's own stands in the way of the writer. Binary mode keeps each
        // "\r\n" as the two bytes given.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    // Gives an empty string where the file cannot be opened, as well as for an empty file. The
    // tests use this for a missing file and for a folder in the file's place, so Names() is what
    // tells those cases apart.
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator promises no order; sorting lets the tests compare whole listings with
        // ==.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// Where a run would write `file`: its name in the folder opened once.
TFileAt TargetOf(const fs::path& file) {
    const THandle folder = WalkToFolder(DirectoryOf(file));
    if (!folder.valid()) {
        // The cause is taken from errno as the failed walk left it, so no call that could change
        // errno may come between the two.
        ThrowFileError(errno, file);
    }
    return FollowLinks(folder.get(), file.filename().string(), file);
}

// Goes straight to WriteTextFile, past TIncludeFolder: the bytes are written as given, while
// TIncludeFolder::Write takes lines and ends each with "\r\n".
void WriteInto(const TFolder& folder, const std::string& name, const std::string& bytes) {
    const fs::path file = folder.Path() / name;
    WriteTextFile(file, TargetOf(file), bytes);
}

TEST(Win32Writer, ReplacesOrCreatesTheFileWholeAndLeavesNothingElse) {
    // Only a non-empty entry is put in the folder first, so the other pass tests creation. The old
    // text is 55 bytes and the new one 20: a write that did not cut the file to its new length
    // would leave a tail that the comparison shows.
    for (const char* old :
         {"", "T1 equ 1\r\nT2 equ 2\r\nT3 equ 3\r\nmore than the new bytes\r\n"}) {
        const TFolder folder;
        if (*old != '\0') {
            folder.Put("t1234led.inc", old);
        }
        TIncludeFolder include(folder.Path());
        include.Write("t1234led.inc", {"T1 equ 9", "T2 equ 8"});
        EXPECT_EQ(folder.Read("t1234led.inc"), "T1 equ 9\r\nT2 equ 8\r\n") << old;
        // The listing holds the target alone, so a temporary file left behind fails here even when
        // the content is right.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"t1234led.inc"}) << old;
    }
}

TEST(Win32Writer, RefusedFilesStayAsTheyWere) {
    struct TCase {
        const char* what;
        std::function<void(const TFolder&)> make;
        const char* error;
    };
    const TCase cases[] = {
        {"a read-only file",
         [](const TFolder& f) {
             f.Put("z4led.inc", "old\r\n");
             ::SetFileAttributesW((f.Path() / "z4led.inc").c_str(), FILE_ATTRIBUTE_READONLY);
         },
         "File access denied"},
        {"a file another program holds without sharing",
         [](const TFolder& f) { f.Put("z4led.inc", "old\r\n"); }, "in use by another program"},
        {"a folder in the file's place",
         [](const TFolder& f) { fs::create_directory(f.Path() / "z4led.inc"); }, "Is a directory"},
    };
    for (const TCase& c : cases) {
        const TFolder folder;
        c.make(folder);
        const std::vector<std::string> before = folder.Names();
        const std::string bytes = folder.Read("z4led.inc");
        HANDLE held = INVALID_HANDLE_VALUE;
        // The hold is chosen by the words in `what`, so rewording that case would drop it. Share
        // mode 0 makes every other open of the file fail for as long as this handle lives, which
        // is why it is taken only after the old bytes were read.
        if (std::string(c.what).find("another program") != std::string::npos) {
            held = ::CreateFileW((folder.Path() / "z4led.inc").c_str(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(ErrorTextOf([&] { WriteInto(folder, "z4led.inc", "          nop\r\n"); }),
                  c.error)
            << c.what;
        // The handle must go before the checks below: while it is held, Read could not open the
        // file and would return an empty string instead of the old bytes.
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }
        EXPECT_EQ(folder.Names(), before) << c.what;
        EXPECT_EQ(folder.Read("z4led.inc"), bytes) << c.what;
    }
}

// A handle on `file` as the C library's fopen(..., "r") and most virus scanners take one: shared
// for reading and writing, not for deleting.
HANDLE HoldWithoutDeleteSharing(const fs::path& file) {
    // Without FILE_SHARE_DELETE the file can still be opened for reading or writing, but not
    // deleted or replaced by a rename until the handle is closed. The caller owns the handle and
    // closes it.
    return ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

// A run whose second file another program holds: the write is tried again over about 2 s of
// pauses (counted here, not slept) and gives up, or goes through once the holder lets go.
TEST(Win32Writer, AHeldFileIsTriedAgainThenGivenUpWithTheFirstFileReplaced) {
    for (const bool letGo : {false, true}) {
        const TFolder folder;
        folder.Put("iftable.inc", "old\r\n");
        folder.Put("t1234led.inc", "old\r\n");
        HANDLE held = HoldWithoutDeleteSharing(folder.Path() / "t1234led.inc");
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::vector<std::string> reported;
        std::vector<fs::path> waitedFor;
        std::chrono::milliseconds paused{0};
        // The callbacks record what the run does: one report for each file, with an empty error on
        // success, the file a wait begins for, and each pause asked for. Since the pause callback
        // only adds up the time, the test runs through the whole wait without sleeping.
        TIncludeFolder include(
            folder.Path(),
            [&](const TFileReport& r) { reported.push_back(r.name + ":" + r.error); },
            TFolderMode::Write, {}, [&](const fs::path& file) { waitedFor.push_back(file); },
            [&](std::chrono::milliseconds pause) {
                paused += pause;
                // Lets go part of the way through the wait, so the next try can succeed. The
                // exchange marks the handle as closed, so the check after the write does not close
                // it a second time.
                if (letGo && paused >= std::chrono::milliseconds(500)) {
                    ::CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
                }
            });
        include.Write("iftable.inc", {"; IF"});
        const std::string error = ErrorTextOf([&] { include.Write("t1234led.inc", {"T1 equ 9"}); });
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }
        // One entry, though the write pauses more than once: the wait is announced once for the
        // file, not at each try. The first file, which nobody holds, is not announced at all.
        EXPECT_EQ(waitedFor, std::vector{folder.Path() / "t1234led.inc"}) << letGo;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"iftable.inc", "t1234led.inc"}))
            << letGo;
        EXPECT_EQ(folder.Read("iftable.inc"), "; IF\r\n");
        if (letGo) {
            EXPECT_EQ(error, "");
            // Success must come before the pauses are used up, while giving up below must use
            // exactly kHeldFileWait, no more and no less. A change to the single pauses has to
            // keep their sum equal to that constant.
            EXPECT_LT(paused, kHeldFileWait);
            EXPECT_EQ(folder.Read("t1234led.inc"), "T1 equ 9\r\n");
        } else {
            EXPECT_EQ(error, "in use by another program");
            EXPECT_EQ(paused, kHeldFileWait);
            EXPECT_EQ(folder.Read("t1234led.inc"), "old\r\n");
            // The failed file is reported as well as thrown, and the report of the first file
            // stands: a failure later in the run does not undo what was already replaced.
            EXPECT_EQ(reported, (std::vector<std::string>{
                                    "iftable.inc:", "t1234led.inc:in use by another program"}));
        }
    }
}

// A folder's path past MAX_PATH (260): the writer's own paths and its check that a file lies in
// the folder take the long form.
TEST(Win32Writer, WritesIntoAFolderWhosePathPassesMaxPath) {
    const TFolder folder;
    fs::path deep = folder.Path();
    // Each step adds 41 characters, a separator and 40 letters, so the path ends between 300 and
    // 340: from 50 characters, six steps give 296 and a seventh gives 337. Each single name stays
    // well below the limit of 255 for one component.
    while (deep.native().size() < 300) {
        deep /= std::wstring(40, L'd');
    }
    // The test itself needs the "\\?\" prefix to get past MAX_PATH, here and when it reads the
    // file back. TIncludeFolder is given the plain path, so that the writer has to form the long
    // one itself.
    ASSERT_TRUE(fs::create_directories(L"\\\\?\\" + deep.native()));
    TIncludeFolder include(deep);
    const std::string error = ErrorTextOf([&] { include.Write("iftable.inc", {"; IF"}); });
    EXPECT_EQ(error, "") << deep.native().size() << " characters";
    std::ifstream in(fs::path(L"\\\\?\\" + (deep / "iftable.inc").native()), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "; IF\r\n");
}

// A dry run says what a write would meet now, and waits for no one.
TEST(Win32Writer, ADryRunReportsAFileAnotherProgramHolds) {
    const TFolder folder;
    folder.Put("z4led.inc", "old\r\n");
    const HANDLE held = HoldWithoutDeleteSharing(folder.Path() / "z4led.inc");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const fs::path file = folder.Path() / "z4led.inc";
    // TargetOf runs inside the lambda, so an error in finding the target would be seen here too,
    // not only one from the plan.
    const std::string error = ErrorTextOf([&] { PlanWriteWithoutWriting(file, TargetOf(file)); });
    ::CloseHandle(held);
    EXPECT_EQ(error, "in use by another program");
    // The same plan passes once the handle is closed, which shows that the handle alone caused the
    // refusal.
    EXPECT_EQ(ErrorTextOf([&] { PlanWriteWithoutWriting(file, TargetOf(file)); }), "");
}

// The folder `name` that test_folders.sh made on the Linux side (CADRIMO_TEST_FOLDERS, in the
// Windows form of its path); none, with a failure in CI and a skip elsewhere, where it could
// not make it.
std::optional<fs::path> TestFolder(const char* name) {
    const char* folders = std::getenv("CADRIMO_TEST_FOLDERS");
    // An unset variable and a folder that was not made give the same empty result; the macro below
    // decides whether that fails or skips.
    if (folders == nullptr) {
        return std::nullopt;
    }
    const fs::path folder = fs::path(folders) / name;
    return fs::is_directory(folder) ? std::optional(folder) : std::nullopt;
}

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in:
// from a helper, the test would go on with an empty optional. It also declares `folder` in the
// test's own scope.
#define CADRIMO_REQUIRE_TEST_FOLDER(folder, name)                                                  \
    const std::optional<fs::path> folder = TestFolder(name);                                       \
    if (!folder) {                                                                                 \
        if (std::getenv("CI") != nullptr) {                                                        \
            FAIL() << "no test folder " << name << " (CADRIMO_TEST_FOLDERS; small needs root)";    \
        }                                                                                          \
        GTEST_SKIP() << "no test folder " << name << " (CADRIMO_TEST_FOLDERS; small needs root)";  \
    }

TEST(Win32Writer, WritesInPlaceWhereTheFolderTakesNoNewFile) {
    CADRIMO_REQUIRE_TEST_FOLDER(closed, "closed");
    const fs::path file = *closed / "iftable.inc";
    WriteTextFile(file, TargetOf(file), "new\r\n");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "new\r\n");
    // A write-only file there cannot be written in place: its old bytes could not be put back.
    const fs::path writeOnly = *closed / "z4led.inc";
    // The size stands in for the content, which cannot be read back from a write-only file. It
    // would show a file that was truncated before the write was refused.
    const std::uintmax_t size = fs::file_size(writeOnly);
    EXPECT_EQ(ErrorTextOf([&] { WriteTextFile(writeOnly, TargetOf(writeOnly), "new\r\n"); }),
              "File access denied");
    EXPECT_EQ(fs::file_size(writeOnly), size);
    // A new file cannot be made there at all.
    const fs::path missing = *closed / "z4lcd.inc";
    EXPECT_EQ(ErrorTextOf([&] { WriteTextFile(missing, TargetOf(missing), "          nop\r\n"); }),
              "File access denied");
    // The two are iftable.inc and z4led.inc: neither the refused new file nor a temporary was
    // added. A file added to the folder by its script changes this count.
    EXPECT_EQ(std::distance(fs::directory_iterator(*closed), fs::directory_iterator()), 2);
}

TEST(Win32Writer, AFullDiskLeavesTheOldFileAndNoTemporary) {
    CADRIMO_REQUIRE_TEST_FOLDER(small, "small");
    // Made inside the small disk, so that the files written here use its space and are removed
    // with the folder.
    const TFolder folder{*small};
    // 1 << 20 is 1,048,576 bytes; the disk must have less than that free, or the write succeeds
    // and the test fails.
    const std::string large(1 << 20, 'x');
    // The order matters, as both passes share one folder: the first needs z4lcd.inc to be missing,
    // and the second then puts the old file there. Read gives an empty string for the missing
    // file.
    for (const bool replacing : {false, true}) {
        if (replacing) {
            folder.Put("z4lcd.inc", "old\r\n");
        }
        const std::vector<std::string> before = folder.Names();
        EXPECT_EQ(ErrorTextOf([&] { WriteInto(folder, "z4lcd.inc", large); }),
                  "No space left on device")
            << replacing;
        EXPECT_EQ(folder.Names(), before) << replacing;
        EXPECT_EQ(folder.Read("z4lcd.inc"), replacing ? "old\r\n" : "") << replacing;
    }
}

TEST(Win32Writer, AWriterHoldsAFolderAloneAndComparisonsShareIt) {
    using enum TLockKind;
    using TTry = TDirectoryLock::TTry;
    struct TCase {
        TLockKind first;
        TLockKind second;
        TTry seen;
    };
    const TCase cases[] = {
        {Exclusive, Exclusive, TTry::Busy},
        {Exclusive, Shared, TTry::Busy},
        {Shared, Exclusive, TTry::Busy},
        {Shared, Shared, TTry::Taken},
    };
    for (const TCase& c : cases) {
        const TFolder folder;
        const TFolder other;
        TDirectoryLock first;
        // The THandle is a temporary that is gone at the end of this statement, so the lock is
        // taken and held below without it.
        ASSERT_TRUE(first.OpenAt(WalkToFolder(folder.Path()).get(), c.first));
        ASSERT_EQ(first.TryLock(), TTry::Taken);
        // A named mutex belongs to a thread: another run is another thread (or process).
        std::vector<TTry> seen;
        // Joining at once makes the tries run one after another, so `seen` needs no mutex, and
        // `second` is destroyed on its own thread before the next try. A failed OpenAt is recorded
        // as Unavailable, which no case expects, so it cannot pass for Busy.
        const auto tryFrom = [&](const fs::path& path) {
            std::thread([&] {
                TDirectoryLock second;
                seen.push_back(second.OpenAt(WalkToFolder(path).get(), c.second)
                                   ? second.TryLock()
                                   : TTry::Unavailable);
            }).join();
        };
        // Three tries: the held folder, an unrelated one, and the first again after its release.
        // Exclusive then Shared must give Busy, Taken, Taken: the second result shows that the
        // lock covers one folder only, the third that Release frees it while `first` still exists.
        tryFrom(folder.Path());
        tryFrom(other.Path());
        first.Release();
        tryFrom(folder.Path());
        EXPECT_EQ(seen, (std::vector{c.seen, TTry::Taken, TTry::Taken}))
            << static_cast<int>(c.first) << " then " << static_cast<int>(c.second);
    }
}

TEST(Win32Writer, ARunClearsItsOwnLeftoversOnly) {
    const TFolder folder;
    const std::string leftover = TemporaryName("iftable.inc");
    folder.Put(leftover, "half\r\n");
    // Resembles a temporary name but is not one, so it must stay; so must the folder below,
    // although its name does have the form.
    folder.Put(".iftable.inc.cadrimo-ABCDEF", "not a temporary name\r\n");
    fs::create_directory(folder.Path() / TemporaryName("z4led.inc"));
    // The expected listing is built from the real one, since the temporary names are made at run
    // time: the leftover goes, the written file comes, and the rest must be unchanged. It is
    // sorted again because Names() returns sorted names.
    std::vector<std::string> expected = folder.Names();
    expected.erase(std::find(expected.begin(), expected.end(), leftover));
    expected.push_back("iftable.inc");
    std::sort(expected.begin(), expected.end());
    TIncludeFolder include(folder.Path());
    include.Write("iftable.inc", {"; IF"});
    EXPECT_EQ(folder.Names(), expected);
}

} // namespace
} // namespace cadrimo
