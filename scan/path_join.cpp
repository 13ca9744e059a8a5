#include "scan/path_join.h"

namespace {

bool separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace

bool path_ends_in_root_separator(const char* path, size_t n) {
    if (n == 1) return separator(path[0]);
#ifdef _WIN32
    // "C:\" or "C:/"; "C:" alone is the drive's current directory, joined as any other.
    const char d = path[0];
    if (n == 3) return ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) && path[1] == ':' && separator(path[2]);
#endif
    return false;
}

void path_join_to(std::string& path, const char* name, size_t n) {
    if (!path_ends_in_root_separator(path.data(), path.size())) path += '/';
    path.append(name, n);
}

std::string path_join(const std::string& parent, const std::string& name) {
    std::string p;
    p.reserve(parent.size() + 1 + name.size());
    p = parent;
    path_join_to(p, name);
    return p;
}
