#pragma once

#include <string>
#include <string_view>

namespace cadrimo::win32 {

// The program's texts are UTF-8; Win32's W functions take UTF-16.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

} // namespace cadrimo::win32
