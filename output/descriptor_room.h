#pragma once

namespace cadrimo {

// The descriptors a run needs at once beyond those the process has already, with one to
// spare: the folder and its lock, a link target's folder and its lock, the old file and the new
// one take six (measured with links into another folder and leftovers to clear).
inline constexpr int kRunDescriptors = 7;

// Whether `count` more descriptors can be opened now, under the process's limit (RLIMIT_NOFILE)
// and the system's: found out by opening them, and closed again. A run checks it before its
// first file, so that a low limit fails the run before any file rather than in the middle of
// the set. Windows counts no such limit: true there.
bool DescriptorsFree(int count);

} // namespace cadrimo
