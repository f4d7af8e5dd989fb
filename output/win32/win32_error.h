#pragma once

#include <filesystem>

namespace cadrimo {

// The errno value a Win32 error code stands for, so that a failure reads as it does on Linux:
// access and sharing violations as EACCES ("File access denied"), EIO where none fits.
int ErrnoOfWin32Error(unsigned long code);

// Whether `code` says that another program holds the file (a sharing or lock violation, or
// ReplaceFileW's failure to move it aside).
bool HeldByAnotherProgram(unsigned long code);

// Throws the TCalcError of the Win32 error `code` for the include file (or folder) `file`:
// kFileInUse where another program holds it, else the text of ErrnoOfWin32Error.
[[noreturn]] void ThrowWin32Error(unsigned long code, const std::filesystem::path& file);

} // namespace cadrimo
