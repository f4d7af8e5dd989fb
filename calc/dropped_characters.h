#pragma once

#include <string>
#include <string_view>

namespace cadrimo {

// What ReadNumberField leaves out of `text`, or reads otherwise than a person would, as a clause
// for a warning ("the letters are left out"); empty where the text reads as it looks. Blanks
// before and after the number are no loss (make keeps trailing blanks in a variable), nor is a
// decimal comma. An empty text is, since it reads 0.
std::string DroppedCharacters(std::string_view text);

} // namespace cadrimo
