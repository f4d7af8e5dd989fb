#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cadrimo {

// A new hidden name under which a replacement of `name` is written before it takes its place:
// ".NAME.cadrimo-XXXXXX", with NAME cut short where the whole would exceed the system's longest
// file name.
std::string TemporaryName(std::string_view name);

// `candidate` is one of the names TemporaryName(name) gives.
bool IsTemporaryNameOf(std::string_view candidate, std::string_view name);

// Removes what a killed run of this user left while replacing one of `names` in the folder
// `folder` (a descriptor opened for reading), which the caller holds locked: regular files with
// one link, owned by the running user, under a temporary name of one of `names`. Anything else
// (another user's file, a link, a FIFO, a file with a second name) stays. The folder is read
// once.
void RemoveOwnLeftovers(int folder, const std::vector<std::string>& names);

} // namespace cadrimo
