/*
 * Turns command-line text into a path and, on Windows only, explains a folder text that holds a
 * quote; elsewhere that explanation is always empty.
 */
#include "cli/path_text.h"

namespace cadrimo {

std::filesystem::path PathOfText(const std::string& utf8) {
#ifdef _WIN32
    // char8_t text is decoded as UTF-8, whatever the code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8); // the bytes as they are, UTF-8 or not
#endif
}

std::string QuoteInFolderText(const std::string& text) {
#ifdef _WIN32
    if (text.find('"') != std::string::npos) {
        return "Directory name holds a quote: a backslash before the closing quote, as in "
               "\"%~dp0\", keeps the quote in the name; end it with a dot (\"%~dp0.\") or without "
               "the backslash: " +
               text;
    }
#else
    static_cast<void>(text);
#endif
    return {};
}

} // namespace cadrimo
