#pragma once

// The system's handle of an open file or folder, and the owner that closes it on every way out:
// a descriptor on POSIX systems, a HANDLE on Windows.
#ifdef _WIN32

namespace cadrimo {

using TNativeHandle = void*;
inline constexpr TNativeHandle kNoHandle = nullptr;

// CloseHandle; false where it fails.
bool CloseNativeHandle(TNativeHandle handle);

class THandle {
public:
    explicit THandle(TNativeHandle handle = kNoHandle) : handle_(handle) {}
    ~THandle() { Reset(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    THandle(THandle&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
    THandle& operator=(THandle&& other) noexcept {
        if (this != &other) {
            Reset(other.handle_);
            other.handle_ = kNoHandle;
        }
        return *this;
    }

    void Reset(TNativeHandle handle = kNoHandle) {
        if (handle_ != kNoHandle) {
            CloseNativeHandle(handle_);
        }
        handle_ = handle;
    }
    TNativeHandle get() const { return handle_; }
    bool valid() const { return handle_ != kNoHandle; }
    // 0 when the handle closed cleanly, -1 otherwise, as TFd's Close() reports it.
    int Close() {
        const bool closed = CloseNativeHandle(handle_);
        handle_ = kNoHandle;
        return closed ? 0 : -1;
    }

private:
    TNativeHandle handle_;
};

} // namespace cadrimo

#else

#include "output/file_descriptor.h"

namespace cadrimo {

using TNativeHandle = int;
inline constexpr TNativeHandle kNoHandle = -1;
using THandle = TFd;

} // namespace cadrimo

#endif
