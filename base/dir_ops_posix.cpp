#include "base/dir_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

bool make_dir(const std::string& path, int mode) { return mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0; }

void remove_empty_dir(const std::string& path) { rmdir(path.c_str()); }

// Relative to the open parent, so that trees deeper than PATH_MAX go too;
// one descriptor per level, and links are removed, never followed.
static void remove_below(int parent, const char* name) {
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(parent, name, 0);
        return;
    }
    // Unpacked archives and tests leave closed directories that only their owner may open up.
    if ((st.st_mode & S_IRWXU) != S_IRWXU) fchmodat(parent, name, (st.st_mode & 07777) | S_IRWXU, 0);
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        std::vector<std::string> names;
        if (DIR* d = fdopendir(fd)) {
            while (dirent* e = readdir(d)) {
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            }
            for (const std::string& n : names) remove_below(dirfd(d), n.c_str());
            closedir(d);
        } else {
            close(fd);
        }
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

void remove_tree(const std::string& path) { remove_below(AT_FDCWD, path.c_str()); }
