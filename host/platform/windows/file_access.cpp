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

std::FILE* ReplaceForAdministratorsOnly(const std::wstring& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            kAdministratorsOnly, SDDL_REVISION_1, &descriptor, nullptr))
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC, 0, &attributes,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool protectedFile = false;
    if (handle != INVALID_HANDLE_VALUE) {
        // An existing file keeps its old rules on CREATE_ALWAYS; replace them.
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL dacl = nullptr;
        protectedFile =
            ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) &&
            ::SetSecurityInfo(handle, SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    }
    ::LocalFree(descriptor);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    int fd = protectedFile
                 ? ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY)
                 : -1;
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "wb");
    if (!file)
        ::_close(fd);
    return file;
}

}  // namespace

std::FILE* OpenFile(const std::string& path, FileOpening opening) {
    switch (opening) {
        case FileOpening::Read:
            return ::_wfopen(Widen(path).c_str(), L"rb");
        case FileOpening::Append:
            return ::_wfopen(Widen(path).c_str(), L"ab");
        case FileOpening::Replace:
            return ::_wfopen(Widen(path).c_str(), L"wb");
        case FileOpening::ReplaceOwnerOnly:
            return ReplaceForAdministratorsOnly(Widen(path));
    }
    return nullptr;
}

bool RemoveFile(const std::string& path) {
    return ::DeleteFileW(Widen(path).c_str()) != 0;
}

}  // namespace vesk::platform
