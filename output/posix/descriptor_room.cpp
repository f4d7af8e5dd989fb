#include "output/descriptor_room.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {

bool DescriptorsFree(int count) {
    std::vector<int> opened;
    opened.reserve(static_cast<std::size_t>(count));
    bool free = true;
    while (static_cast<int>(opened.size()) < count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // Only the limits tell; without /dev/null (a bare chroot) the run finds out itself.
            free = errno != EMFILE && errno != ENFILE;
            break;
        }
        opened.push_back(fd);
    }
    for (const int fd : opened) {
        ::close(fd);
    }
    return free;
}

} // namespace cadrimo
