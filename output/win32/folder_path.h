#pragma once

#include "output/file_identity.h"
#include "output/native_handle.h"
#include "output/wide_text.h"

#include <string>
#include <string_view>

namespace cadrimo {

// Opens the folder at `path` as Windows resolves it (junctions and links in it followed), so
// that it can be neither moved nor removed while the handle is open; kNoHandle, with the error
// for GetLastError, where it cannot be opened.
TNativeHandle OpenFolderHandle(const std::wstring& path);

// A handle of its own of the open file or folder `handle`, with the same access; kNoHandle, with
// the error for GetLastError, where there is none.
TNativeHandle DuplicateOf(TNativeHandle handle);

// CreateFileW's handle of `path`; kNoHandle, with the error for GetLastError, where there is none.
TNativeHandle OpenFileHandle(const std::wstring& path, unsigned long access, unsigned long share,
                             unsigned long disposition, unsigned long flags);

// The full path Windows gives the open file or folder `handle` ("\\?\C:\..."), at any length;
// empty, with the error for GetLastError, where it gives none.
std::wstring FinalPathOf(TNativeHandle handle);

// The full path of the file `name` in the open folder `folder`; empty where the folder's path
// cannot be had.
std::wstring PathIn(TNativeHandle folder, std::string_view name);

// Whether the open file `file` lies in the folder whose identity is `folder`.
bool LiesIn(TNativeHandle file, const TFileIdentity& folder);

} // namespace cadrimo
