#pragma once

#include <string>
#include <string_view>

namespace cadrimo {

// A new hidden name under which a replacement of `name` is written before it takes its place:
// ".NAME.cadrimo-XXXXXX", with NAME cut short where the whole would exceed the system's longest
// file name.
std::string TemporaryName(std::string_view name);

// `candidate` is one of the names TemporaryName(name) gives.
bool IsTemporaryNameOf(std::string_view candidate, std::string_view name);

} // namespace cadrimo
