/*
 * Gathers bytes in pending_ and passes them to write_ as UTF-16: ended lines on a flush, the rest
 * on Finish. No put area is set, so characters arrive through overflow or xsputn.
 */
#include "cli/console_stream.h"

#include "output/wide_text.h"

#include <windows.h>

namespace cadrimo {

TConsoleStream::int_type TConsoleStream::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize TConsoleStream::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
}

// A flush writes the lines ended so far: std::cerr flushes after every part of a message.
int TConsoleStream::sync() {
    // With "ab\ncd" pending, "ab\n" is written and "cd" stays; a cut after a line feed never
    // splits a UTF-8 character.
    const std::size_t end = pending_.rfind('\n');
    if (end != std::string::npos) {
        WriteUpTo(end + 1);
    }
    return 0;
}

void TConsoleStream::Finish() {
    WriteUpTo(pending_.size());
}

void TConsoleStream::WriteUpTo(std::size_t end) {
    if (end == 0) {
        return;
    }
    write_(WideOf(std::string_view(pending_).substr(0, end)));
    pending_.erase(0, end);
}

} // namespace cadrimo
