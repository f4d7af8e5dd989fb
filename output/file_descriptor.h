/*
 * Owns at most one open descriptor, with -1 for none; a move hands it over, so that one object
 * closes it.
 */
#pragma once

#include <unistd.h>

namespace cadrimo {

// A descriptor closed on every way out; Close() reports what close(2) says.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    TFd(TFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) {
            // Without the self check the descriptor would be closed and its number lost.
            Reset(other.fd_);
            other.fd_ = -1;
        }
        return *this;
    }

    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int Close() {
        const int result = ::close(fd_);
        // Cleared even where close fails, so the destructor does not close that number again.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

} // namespace cadrimo
