#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace cadrimo {

// A stream buffer for a Windows console: the UTF-8 put into it goes to `write` as UTF-16, one
// call for each line whole, so that the console neither splits a character nor shows its bytes
// in its code page. A line not ended yet waits for its end, or for Finish().
class TConsoleStream : public std::streambuf {
public:
    using TWrite = std::function<void(std::wstring_view)>;

    explicit TConsoleStream(TWrite write) : write_(std::move(write)) {}
    ~TConsoleStream() override { Finish(); }
    TConsoleStream(const TConsoleStream&) = delete;
    TConsoleStream& operator=(const TConsoleStream&) = delete;

    // Writes what is left, a line not ended included.
    void Finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Writes the buffer's text up to `end` and keeps the rest.
    void WriteUpTo(std::size_t end);

    TWrite write_;
    std::string pending_;
};

} // namespace cadrimo
