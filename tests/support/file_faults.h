#pragma once

#include <filesystem>
#include <string>

namespace cadrimo::test_support {

// Makes a file or directory refuse writes for as long as the object lives. Root ignores
// permission bits, so as root the immutable attribute is used; `Active()` tells whether writes
// are really refused, and `Why()` says why not.
class TWriteProtect {
public:
    explicit TWriteProtect(std::filesystem::path path);
    ~TWriteProtect();
    TWriteProtect(const TWriteProtect&) = delete;
    TWriteProtect& operator=(const TWriteProtect&) = delete;

    bool Active() const { return active_; }
    const std::string& Why() const { return why_; }

private:
    bool WritesRefused() const;

    std::filesystem::path path_;
    bool immutable_ = false;
    bool active_ = false;
    std::string why_;
};

// Fills the file system that holds `filler`, a new file, but for `pages` pages of 4096 bytes.
void FillLeaving(const std::filesystem::path& filler, int pages);

} // namespace cadrimo::test_support
