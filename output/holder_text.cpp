/*
 * Puts a lock holder into words, such as "process 42, make, of user root", leaving out an empty
 * command or user.
 */
#include "output/lock_holder.h"

namespace cadrimo {

std::string HolderText(const TLockHolder& holder) {
    if (holder.ended) {
        return "a process that has ended";
    }
    std::string text = "process " + std::to_string(holder.pid);
    if (!holder.command.empty()) {
        text += ", " + holder.command;
    }
    if (!holder.user.empty()) {
        text += ", of user " + holder.user;
    }
    return text;
}

} // namespace cadrimo
