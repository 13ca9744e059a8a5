// A file system of a few pages, for tests of a full disk: a tmpfs mounted on
// a directory of the test's own. Mounting takes root.
#pragma once

#include <string>

class SmallTmpfs {
public:
    // Mounts a tmpfs of the given size on dir (which must exist); false with
    // the reason in why (the test then skips with it).
    bool mount(const std::string& dir, size_t bytes, std::string& why);
    ~SmallTmpfs();  // unmounts

    // Takes all free space but about leave bytes (whole pages) with a file of its own.
    void fill(size_t leave);
    // Gives that space back.
    void unfill();

private:
    std::string dir_;
};
