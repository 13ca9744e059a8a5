// A file's length and the space it takes on disk, as the file system reports
// them: what a test's expected sizes on disk rest on.
#pragma once

#include <string>

// Both -1 when the file cannot be asked.
void file_sizes(const std::string& path, long long& length, long long& on_disk);

// The space on disk alone; -1 when the file cannot be asked.
inline long long on_disk(const std::string& path) {
    long long length, disk;
    file_sizes(path, length, disk);
    return disk;
}
