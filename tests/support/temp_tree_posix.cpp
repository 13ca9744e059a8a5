#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/dir_ops.h"
#include "tests/support/temp_tree.h"

TempTree::TempTree() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/hoardix-tt-XXXXXX";
    // mkdtemp overwrites the X's in place, so templ then holds the final name.
    if (!mkdtemp(&templ[0])) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
}

TempTree::~TempTree() { remove_tree(root_); }

void TempTree::dir(const std::string& rel) const {
    std::string p = root_;
    size_t start = 0;
    // One level per pass: "a/b" makes a, then a/b.
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos) slash = rel.size();
        p += "/" + rel.substr(start, slash - start);
        // The result is ignored because the level may exist already; a parent that is really
        // missing shows up when the file is opened.
        mkdir(p.c_str(), 0755);
        start = slash + 1;
    }
}

void TempTree::file(const std::string& rel, long size) const {
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) dir(rel.substr(0, slash));
    FILE* f = std::fopen(path(rel).c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + rel);
    std::string block(4096, 'x');
    // A size of 5000 is written as 4096 and then 904 bytes.
    for (long left = size; left > 0; left -= 4096)
        std::fwrite(block.data(), 1, static_cast<size_t>(left < 4096 ? left : 4096), f);
    std::fclose(f);
}

void TempTree::text(const std::string& rel, const std::string& content) const {
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) dir(rel.substr(0, slash));
    FILE* f = std::fopen(path(rel).c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + rel);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

void TempTree::symlink(const std::string& rel, const std::string& target) const {
    if (::symlink(target.c_str(), path(rel).c_str()) != 0) throw std::runtime_error("symlink failed");
}

void TempTree::hard_link(const std::string& rel, const std::string& existing) const {
    if (::link(path(existing).c_str(), path(rel).c_str()) != 0)
        throw std::runtime_error("cannot link " + rel + ": " + std::strerror(errno));
}
