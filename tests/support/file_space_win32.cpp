#include <windows.h>

#include "base/long_path_win32.h"
#include "tests/support/file_space.h"

void file_sizes(const std::string& path, long long& length, long long& on_disk) {
    length = on_disk = -1;
    HANDLE h = CreateFileW(extended_path(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    FILE_STANDARD_INFO info;
    if (GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info)) {
        length = info.EndOfFile.QuadPart;
        on_disk = info.AllocationSize.QuadPart;
    }
    CloseHandle(h);
}
