#pragma once

#include <cstdint>
#include <string_view>

namespace cadrimo::web {

// A text the page reads from the module: where its UTF-8 bytes are and how many, as two 32-bit
// words, so that every byte of it (a NUL too) comes across. Valid until the next call that
// gives a text.
struct TPageText {
    const char* data;
    std::int32_t size;
};

inline const TPageText* PageText(std::string_view text) {
    static TPageText place;
    place = {text.data(), static_cast<std::int32_t>(text.size())};
    return &place;
}

} // namespace cadrimo::web
