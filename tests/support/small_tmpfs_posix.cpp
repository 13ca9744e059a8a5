/*
 * Mounts a small tmpfs for one test, fills it with a single file until writes fail, then shortens
 * that file to free the wanted space.
 */
#include "tests/support/small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

bool SmallTmpfs::mount(const std::string& dir, size_t bytes, std::string& why) {
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
        why = "cannot mount a tmpfs on " + dir + ": " + std::strerror(errno);
        return false;
    }
    // Set after a successful mount only, so the destructor never unmounts a directory that this
    // object did not mount.
    dir_ = dir;
    return true;
}

SmallTmpfs::~SmallTmpfs() {
    if (!dir_.empty()) umount2(dir_.c_str(), MNT_DETACH);
}

void SmallTmpfs::fill(size_t leave) {
    const std::string filler = dir_ + "/.filler";
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::vector<char> page(4096, 'x');
    off_t size = 0;
    for (ssize_t n; (n = write(fd, page.data(), page.size())) > 0;) size += n;
    // Rounded up to whole pages: a leave of 5000 frees 8192 bytes.
    const off_t give = static_cast<off_t>((leave + 4095) / 4096 * 4096);
    if (ftruncate(fd, size > give ? (size - give) / 4096 * 4096 : 0) != 0) {
    }
    close(fd);
}

void SmallTmpfs::unfill() { unlink((dir_ + "/.filler").c_str()); }
