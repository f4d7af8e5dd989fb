#pragma once

#include <cstddef>
#include <string_view>

namespace cadrimo {

// The number of characters in a field text, which arrives as UTF-8: each well-formed UTF-8
// sequence is one character, and so is each byte that belongs to none (a command line may pass
// any bytes).
std::size_t CharacterCount(std::string_view text);

} // namespace cadrimo
