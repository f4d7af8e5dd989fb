#include "output/descriptor_room.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace cadrimo {

bool DescriptorsFree(int count) {
    std::vector<int> opened;
    opened.reserve(static_cast<std::size_t>(count));
    bool free = true;
    while (free && static_cast<int>(opened.size()) < count) {
        const int fd = opened.empty() ? ::open("/dev/null", O_RDONLY | O_CLOEXEC)
                                      : ::fcntl(opened.front(), F_DUPFD_CLOEXEC, 0);
        free = fd >= 0;
        if (free) {
            opened.push_back(fd);
        }
    }
    for (const int fd : opened) {
        ::close(fd);
    }
    return free;
}

} // namespace cadrimo
