#include "archive/tree_links.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvowrap {

namespace {

// Depth below root after following target from the directory at depth
// parent_depth, step by step; false as soon as it would leave root.
bool stays_below(int parent_depth, const fs::path& target) {
    if (target.has_root_name() || target.has_root_directory()) return false;
    int depth = parent_depth;
    for (const fs::path& part : target) {
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return true;
}

bool inside(const fs::path& path, const fs::path& root) {
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// A resolution that fails (a loop of links) reads nothing outside: not an escape.
bool resolves_inside(const fs::path& link, const fs::path& canonical_root) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(link, ec);
    return ec || inside(resolved, canonical_root);
}

}  // namespace

int find_escaping_link(const std::string& root, EscapingLink& found, std::string& why) {
    std::error_code ec;
    const fs::path canonical_root = fs::canonical(root, ec);
    if (ec) return why = ec.message(), -1;
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_symlink(ec) || ec) continue;
        fs::path target = fs::read_symlink(it->path(), ec);
        if (ec) break;
        if (!stays_below(it.depth(), target) || !resolves_inside(it->path(), canonical_root)) {
            found.link = it->path().lexically_relative(root).generic_string();
            found.target = target.generic_string();
            return 1;
        }
    }
    if (ec) return why = ec.message(), -1;
    return 0;
}

}  // namespace kelvowrap
