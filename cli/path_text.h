#pragma once

#include <filesystem>
#include <string>

namespace cadrimo {

// The path the command line's UTF-8 text names. On Windows a path made from a narrow string
// reads it in the ANSI code page, which would turn "Ωμέγα" into another folder's name.
std::filesystem::path PathOfText(const std::string& utf8);

// Why `text` names no folder on Windows, where no name holds a '"': cmd and the C library take a
// backslash before a closing quote as a quote of the name, as in -C "%~dp0". Empty where it
// may name one, and always elsewhere.
std::string QuoteInFolderText(const std::string& text);

} // namespace cadrimo
