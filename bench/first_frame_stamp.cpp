// Preloaded into a Qt program on X11 (LD_PRELOAD): the first image the xcb backing store sends
// to the server ends the process, after the time has been appended to the file that
// CADRIMO_FIRST_FRAME_STAMP names: seconds since the epoch, as bash's EPOCHREALTIME gives it,
// and the processor seconds the process has used, which a busy machine's waits leave out.
// The backing store sends its images with xcb_shm_put_image, or with xcb_put_image where the
// server lacks shared memory; these stand in for both. Their arguments are not looked at, and
// they never return, so the image itself is never sent.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

[[noreturn]] void StampAndExit() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%lld.%06ld %lld.%06ld\n",
                                     static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
                                     static_cast<long long>(used.tv_sec), used.tv_nsec / 1000);
    int status = 1;
    if (const char* path = std::getenv("CADRIMO_FIRST_FRAME_STAMP")) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0 && length > 0 && ::write(fd, line, static_cast<size_t>(length)) == length) {
            status = 0;
        }
    }
    ::_exit(status);
}

} // namespace

extern "C" [[noreturn]] void xcb_shm_put_image() {
    StampAndExit();
}

extern "C" [[noreturn]] void xcb_put_image() {
    StampAndExit();
}
