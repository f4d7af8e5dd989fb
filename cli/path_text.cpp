#include "cli/path_text.h"

namespace cadrimo {

std::filesystem::path PathOfText(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8); // the bytes as they are, UTF-8 or not
#endif
}

} // namespace cadrimo
