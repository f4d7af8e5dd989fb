#include "output/lock_holder.h"

namespace cadrimo {

// A named mutex has no owner Windows tells another process of: the waiting line names none.
std::optional<TLockHolder> FindLockHolder(TNativeHandle) {
    return std::nullopt;
}

std::optional<TLockHolder> FindLeaseHolder(TNativeHandle, const std::string&) {
    return std::nullopt;
}

} // namespace cadrimo
