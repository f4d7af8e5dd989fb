#pragma once

#include "output/directory_lock.h"
#include "support/other_user.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace cadrimo::test_support {

// A process that holds a flock of `kind` on the folder `dir` until Release(), as another program
// would: named `command` (the system keeps 15 bytes of it) and run as `user` where one is given
// (that needs root). Held() tells whether it took the lock.
class THeldFolder {
public:
    THeldFolder(const std::filesystem::path& dir, TLockKind kind, const std::string& command,
                const std::optional<TUser>& user = std::nullopt);
    ~THeldFolder() { Release(); }
    THeldFolder(const THeldFolder&) = delete;
    THeldFolder& operator=(const THeldFolder&) = delete;

    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }
    // Ends the process, and with it the lock.
    void Release();

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace cadrimo::test_support
