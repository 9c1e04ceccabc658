/*
 * Opens and removes files by UTF-8 path and returns them as C streams in binary mode. Apart from
 * the plain read, openings go through OpenWithoutFollowing, which refuses reparse points, and end
 * in AsStream, which turns the handle into a stream. Writing adds steps between the two: the
 * access rules are replaced first when the file is to be restricted, then old content is dropped
 * unless appending. A failure at any step closes what was opened and gives null.
 */
#include "host/platform/file_access.h"

#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {
namespace {

// Full access for SYSTEM and Administrators only, not inherited from the folder. The host and
// the programs it starts run elevated, so they keep their access.
constexpr wchar_t kAdministratorsOnly[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)";

// Owns the descriptor that the conversion call allocates with LocalAlloc. Freeing is harmless when
// nothing was allocated, as LocalFree accepts null.
class LocalDescriptor {
public:
    LocalDescriptor() = default;
    ~LocalDescriptor() { ::LocalFree(descriptor_); }
    LocalDescriptor(const LocalDescriptor&) = delete;
    LocalDescriptor& operator=(const LocalDescriptor&) = delete;
    PSECURITY_DESCRIPTOR* out() { return &descriptor_; }
    PSECURITY_DESCRIPTOR get() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Opens the file itself even when it is a reparse point (a symbolic link, a junction) and then
// refuses one; a file being replaced is truncated only after that check.
HANDLE OpenWithoutFollowing(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                            SECURITY_ATTRIBUTES* attributes) {
    HANDLE handle = ::CreateFileW(path.c_str(), access, share, attributes, disposition,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool RestrictToAdministrators(HANDLE handle, PSECURITY_DESCRIPTOR descriptor) {
    // An existing file keeps its old rules when opened; replace them.
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // The list found points into `descriptor`, which must therefore stay alive during the call.
    // The protected flag keeps the folder's inheritable entries from being added to the file.
    return ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) &&
           ::SetSecurityInfo(handle, SE_FILE_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

// Takes over `handle` in every case. Once the descriptor exists it owns the handle, so a later
// failure closes the descriptor and not the handle, which would otherwise be closed twice.
std::FILE* AsStream(HANDLE handle, int flags, const char* mode) {
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, mode);
    if (!file)
        ::_close(fd);
    return file;
}

std::FILE* OpenForWriting(const std::wstring& path, FileOpening opening) {
    const bool ownerOnly = opening == FileOpening::ReplaceOwnerOnly;
    LocalDescriptor descriptor;
    if (ownerOnly && !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                         kAdministratorsOnly, SDDL_REVISION_1, descriptor.out(), nullptr))
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    // With no sharing, the restricted opening fails while another handle has the file open for
    // reading or writing, and keeps others from opening it so until the stream is closed.
    const DWORD share = ownerOnly ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    // OPEN_ALWAYS leaves existing content alone, where CREATE_ALWAYS would drop it before the
    // reparse check. The attributes apply only to a file created here; WRITE_DAC is needed to
    // change the rules of one that existed.
    HANDLE handle = OpenWithoutFollowing(path, GENERIC_WRITE | (ownerOnly ? WRITE_DAC : 0), share,
                                         OPEN_ALWAYS, ownerOnly ? &attributes : nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // The order matters: the rules are in place before the old content goes. The new handle stands
    // at offset 0, so SetEndOfFile empties the file.
    const bool prepared = (!ownerOnly || RestrictToAdministrators(handle, descriptor.get())) &&
                          (opening == FileOpening::Append || ::SetEndOfFile(handle));
    if (!prepared) {
        ::CloseHandle(handle);
        return nullptr;
    }
    if (opening == FileOpening::Append)
        return AsStream(handle, _O_WRONLY | _O_APPEND, "ab");
    return AsStream(handle, _O_WRONLY, "wb");
}

}  // namespace

std::FILE* OpenFile(const std::string& path, FileOpening opening) {
    // The plain read follows symbolic links, unlike the other openings.
    if (opening == FileOpening::Read)
        return ::_wfopen(Widen(path).c_str(), L"rb");
    // Sharing only for reading makes this fail while someone has the file open for writing, and
    // keeps writers out until it is closed.
    if (opening == FileOpening::ReadOwn) {
        HANDLE handle = OpenWithoutFollowing(Widen(path), GENERIC_READ, FILE_SHARE_READ,
                                             OPEN_EXISTING, nullptr);
        return handle == INVALID_HANDLE_VALUE ? nullptr : AsStream(handle, _O_RDONLY, "rb");
    }
    return OpenForWriting(Widen(path), opening);
}

bool RemoveFile(const std::string& path) {
    return ::DeleteFileW(Widen(path).c_str()) != 0;
}

}  // namespace vesk::platform
