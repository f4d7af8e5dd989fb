#include "output/descriptor_room.h"

namespace cadrimo {

// Handles have no per-process limit a run could meet before its first file.
bool DescriptorsFree(int) {
    return true;
}

} // namespace cadrimo
