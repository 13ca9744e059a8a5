#include "tests/support/deep_chain.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes every entry of the open directory fd but the chain's next level.
bool empty_but(int fd, const std::string& keep) {
    int dup_fd = dup(fd);
    DIR* d = dup_fd >= 0 ? fdopendir(dup_fd) : nullptr;
    if (!d) {
        if (dup_fd >= 0) close(dup_fd);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && n != keep) names.push_back(n);
    }
    closedir(d);
    bool ok = true;
    for (const std::string& n : names) ok = unlinkat(fd, n.c_str(), 0) == 0 && ok;
    return ok;
}

}  // namespace

bool make_deep_chain(const std::string& root, size_t levels, const std::string& name, const std::string& file,
                     size_t file_size) {
    int fd = open(root.c_str(), kDirFlags);
    for (size_t i = 0; i < levels && fd >= 0; ++i) {
        int next = mkdirat(fd, name.c_str(), 0755) == 0 ? openat(fd, name.c_str(), kDirFlags) : -1;
        close(fd);
        fd = next;
    }
    if (fd < 0) return false;
    int f = openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = f >= 0 && write(f, std::string(file_size, 'x').data(), file_size) == static_cast<ssize_t>(file_size);
    if (f >= 0) close(f);
    close(fd);
    return ok;
}

bool remove_deep_chain(const std::string& root, const std::string& name) {
    int fd = open(root.c_str(), kDirFlags);
    if (fd < 0) return false;
    size_t depth = 0;
    for (int next; (next = openat(fd, name.c_str(), kDirFlags)) >= 0; ++depth) {
        close(fd);
        fd = next;
    }
    bool ok = true;
    for (; depth > 0; --depth) {
        ok = empty_but(fd, name) && ok;
        int up = openat(fd, "..", kDirFlags);
        close(fd);
        if (up < 0) return false;
        fd = up;
        ok = unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 && ok;
    }
    close(fd);
    return ok;
}
