#include <windows.h>

#include "framework/ql_log_values.h"

// The drive of the current directory stands for "/"; its byte counts are
// taken in whole 4096-byte blocks, as a block-based file system reports them.
std::vector<std::string> ql_log_values() {
    ULARGE_INTEGER avail, total, free_bytes;
    if (!GetDiskFreeSpaceExW(L"\\", &avail, &total, &free_bytes)) return {"0", "0"};
    const unsigned long long block = 4096;
    unsigned long long total_blocks = total.QuadPart / block, free_blocks = free_bytes.QuadPart / block;
    unsigned long long used_blocks = total_blocks > free_blocks ? total_blocks - free_blocks : 0;
    return {std::to_string(avail.QuadPart / block * block), std::to_string(used_blocks * block)};
}
