// A scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

    void dir(const std::string& rel) const;                    // with missing parents
    void file(const std::string& rel, long size) const;        // filled with 'x', parents made
    void text(const std::string& rel, const std::string& content) const;
    void symlink(const std::string& rel, const std::string& target) const;
    void hard_link(const std::string& rel, const std::string& existing) const;  // both below the root

private:
    std::string root_;
};
