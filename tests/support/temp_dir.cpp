/*
 * Gives each test a directory of its own and simple ways to fill it and read it back. The
 * constructor creates the directory, Files and Read both go through ReadFileBytes, and the
 * destructor removes the tree.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace cadrimo::test_support {

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so sorting is what lets tests compare against a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cadrimo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TTempDir::~TTempDir() {
    // A destructor must not throw, hence the error code.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> TTempDir::Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        // Subdirectories are left out, but a link to a regular file counts, as the check follows
        // links.
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = Read(entry.path().filename().string());
        }
    }
    return files;
}

std::string TTempDir::Read(const std::string& name) const {
    return ReadFileBytes(path_ / name);
}

void TTempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
}

} // namespace cadrimo::test_support
