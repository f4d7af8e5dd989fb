#include "output/posix/append_only.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace cadrimo {

// statx tells the flag FS_IOC_GETFLAGS does, without a descriptor open for reading, so also of
// a folder the user may not read.
bool AppendOnly(int fd) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(fd);
    return false;
#else
    struct statx st {};
    return ::statx(fd, "", AT_EMPTY_PATH, 0, &st) == 0 &&
           (st.stx_attributes_mask & st.stx_attributes & STATX_ATTR_APPEND) != 0;
#endif
}

} // namespace cadrimo
