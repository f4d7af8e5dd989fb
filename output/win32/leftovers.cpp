#include "output/leftovers.h"

#include "output/file_identity.h"
#include "output/win32/folder_path.h"

#include <aclapi.h>
#include <algorithm>
#include <windows.h>

namespace cadrimo {

namespace {

// The SID of the token's `kind` (TokenUser or TokenOwner) as bytes; empty where it cannot be had.
std::string TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || ::GetTokenInformation(token, kind, buffer.data(), size, &size) == 0) {
        return {};
    }
    const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                       : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    return std::string(static_cast<const char*>(sid), ::GetLengthSid(sid));
}

// Who the running user's new files belong to: the user, or (elevated) the owner its token
// gives new objects.
std::vector<std::string> OwnSids() {
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return {};
    }
    std::vector<std::string> sids{TokenSid(token, TokenUser), TokenSid(token, TokenOwner)};
    ::CloseHandle(token);
    return sids;
}

bool OwnedByUser(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const std::string sid(static_cast<const char*>(owner), ::GetLengthSid(owner));
    ::LocalFree(descriptor);
    const std::vector<std::string> own = OwnSids();
    return !sid.empty() && std::find(own.begin(), own.end(), sid) != own.end();
}

// Removes `path` through the handle it was judged by: a plain file with one name, owned by the
// running user, in the folder `folder`. The handle does not follow a reparse point.
void RemoveIfOwnLeftover(const std::wstring& path, const TFileIdentity& folder) {
    const THandle file(OpenFileHandle(path, DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || ::GetFileInformationByHandle(file.get(), &info) == 0) {
        return;
    }
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((info.dwFileAttributes & kNotPlain) != 0 || info.nNumberOfLinks != 1 ||
        ::GetFileType(file.get()) != FILE_TYPE_DISK || !LiesIn(file.get(), folder) ||
        !OwnedByUser(file.get())) {
        return;
    }
    FILE_DISPOSITION_INFO remove{TRUE};
    ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
}

} // namespace

void RemoveOwnLeftovers(TNativeHandle folder, const std::vector<std::string>& names) {
    const std::optional<TFileIdentity> identity = IdentityOf(folder);
    const std::wstring pattern = PathIn(folder, "*");
    if (!identity || pattern.empty()) {
        return;
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE entries = ::FindFirstFileW(pattern.c_str(), &entry);
    if (entries == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::string> leftovers;
    do {
        const std::string candidate = Utf8Of(entry.cFileName);
        if (std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return IsTemporaryNameOf(candidate, name);
            })) {
            leftovers.push_back(candidate);
        }
    } while (::FindNextFileW(entries, &entry) != 0);
    ::FindClose(entries);
    for (const std::string& name : leftovers) {
        RemoveIfOwnLeftover(PathIn(folder, name), *identity);
    }
}

} // namespace cadrimo
