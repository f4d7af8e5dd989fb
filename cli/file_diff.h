#pragma once

#include <optional>
#include <string>

namespace cadrimo {

// The unified diff (three lines of context, hunks as diff -u numbers them) that turns `oldBytes`
// into `newBytes`: "--- oldLabel" ("--- /dev/null" where there is no old file), "+++ newLabel",
// then the hunks. Every carriage return shows as \r, so that a difference in line endings alone
// can be seen; a last line without a line feed is followed by "\ No newline at end of file".
// Empty when the two are the same.
std::string UnifiedDiff(const std::string& oldLabel, const std::optional<std::string>& oldBytes,
                        const std::string& newLabel, const std::string& newBytes);

// The two differ, and only in their carriage returns: one has CR LF where the other has LF.
bool DiffersInLineEndingsOnly(const std::string& a, const std::string& b);

} // namespace cadrimo
