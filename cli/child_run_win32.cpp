/*
 * Starts a program without a console window and gathers its output through an inherited pipe.
 * RunChild polls the pipe, so that it can notice the deadline between reads, then waits for the
 * process and takes its exit code. A missing program or a timeout is reported in the result; other
 * failures to create the pipe, the process or the private folder go through Fail, which throws the
 * system's last error.
 */
#include "cli/child_run.h"

#include "output/wide_text.h"

#include <windows.h>

#include <chrono>
#include <random>
#include <system_error>

namespace cadrimo {

namespace {

// The arguments are the program's own (fixed names and options), never a user's text, so
// quoting each is enough.
std::wstring CommandLine(const std::vector<std::string>& argv) {
    std::wstring line;
    for (const std::string& arg : argv) {
        // Quotes keep an argument with spaces in one piece: the arguments a and b c become "a" "b
        // c".
        line += (line.empty() ? L"\"" : L" \"") + WideOf(arg) + L"\"";
    }
    return line;
}

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

struct THandle {
    HANDLE h = nullptr;
    THandle() = default;
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle() { Close(); }
    void Close() {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
        // Clearing the handle lets Close run early and again from the destructor without closing
        // it twice.
        h = nullptr;
    }
};

} // namespace

TChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      double seconds) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    THandle read;
    THandle write;
    THandle null;
    if (CreatePipe(&read.h, &write.h, &inherit, 0) == 0) {
        Fail("CreatePipe");
    }
    // The pipe was created with both ends inheritable; the child needs only the write end, so the
    // read end is taken back.
    SetHandleInformation(read.h, HANDLE_FLAG_INHERIT, 0);
    null.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = null.h;
    start.hStdOutput = write.h;
    start.hStdError = write.h;
    std::wstring line = CommandLine(argv);
    PROCESS_INFORMATION process{};
    TChildResult result;
    // CreateProcessW may modify the command line it is given, hence the writable buffer of line.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       folder.wstring().c_str(), &start, &process) == 0) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) {
            result.end = TChildEnd::NotFound;
            return result;
        }
        Fail("CreateProcessW");
    }
    THandle child;
    child.h = process.hProcess;
    CloseHandle(process.hThread);
    // While the parent held this end open, PeekNamedPipe would go on succeeding after the child
    // had exited, and the loop would run to its deadline.
    write.Close();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    char buffer[4096];
    for (;;) {
        DWORD waiting = 0;
        // Peeking returns at once, where ReadFile on an empty pipe would block past the deadline.
        // Output still in the pipe is read before the closed end shows up as a failure.
        if (PeekNamedPipe(read.h, nullptr, 0, nullptr, &waiting, nullptr) == 0) {
            break; // the child closed its end
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            TerminateProcess(child.h, 1);
            result.end = TChildEnd::TimedOut;
            break;
        }
        if (waiting == 0) {
            Sleep(10);
            continue;
        }
        DWORD n = 0;
        if (ReadFile(read.h, buffer, sizeof buffer, &n, nullptr) == 0 || n == 0) {
            break;
        }
        result.output.append(buffer, n);
    }
    // TerminateProcess only requests the end, and a process still running has no final exit code,
    // so the wait comes first on both paths.
    WaitForSingleObject(child.h, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(child.h, &status);
    result.status = static_cast<int>(status);
    return result;
}

std::filesystem::path MakePrivateFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("cadrimo-verify-" + std::to_string(random()));
        // The user's own temporary folder, which only the user may enter.
        if (CreateDirectoryW(path.c_str(), nullptr) != 0) {
            return path;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            Fail("CreateDirectoryW");
        }
    }
    Fail("CreateDirectoryW");
}

} // namespace cadrimo
