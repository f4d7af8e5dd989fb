#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cadrimo::test_support {

// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Every name in `dir`, hidden ones included, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& dir);

// A fresh directory, removed with everything in it when the object goes.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The bytes of every regular file in the directory, by name.
    std::map<std::string, std::string> Files() const;
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace cadrimo::test_support
