#pragma once

#include <string>
#include <string_view>

namespace cadrimo {

// Windows builds only (output/win32 defines them): the program's texts are UTF-8, Win32's W
// functions take UTF-16. A byte that starts no character becomes U+FFFD.
std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);

} // namespace cadrimo
