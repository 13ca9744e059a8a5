#include <sys/stat.h>

#include "tests/support/file_space.h"

void file_sizes(const std::string& path, long long& length, long long& on_disk) {
    struct stat st;
    length = on_disk = -1;
    if (stat(path.c_str(), &st) != 0) return;
    length = st.st_size;
    on_disk = static_cast<long long>(st.st_blocks) * 512;
}
