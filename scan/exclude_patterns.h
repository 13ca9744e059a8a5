// Exclude patterns as du takes them: a pattern without "/" is matched against
// an entry's name, one with "/" against its whole path as the report writes
// it. Shell wildcards, with "*" matching "/" too and no special leading ".".
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Strings looked up by hash without a copy of the text looked up: the set's
// views point into the store, and a copy of the whole makes its own views.
class LiteralSet {
public:
    LiteralSet() = default;
    LiteralSet(const LiteralSet& o) : store_(o.store_) { index(); }
    LiteralSet& operator=(const LiteralSet& o) {
        if (this != &o) {
            store_ = o.store_;
            index();
        }
        return *this;
    }
    // A moved vector keeps its strings where they are, so the views stay good.
    LiteralSet(LiteralSet&&) = default;
    LiteralSet& operator=(LiteralSet&&) = default;

    void assign(std::vector<std::string> strings) {
        store_ = std::move(strings);
        index();
    }
    bool contains(std::string_view s) const { return !set_.empty() && set_.count(s) != 0; }

private:
    void index() {
        set_.clear();
        for (const std::string& s : store_) set_.insert(s);
    }
    std::vector<std::string> store_;
    std::unordered_set<std::string_view> set_;
};

// Patterns without a wildcard are looked up by hash, however many there are;
// the others are tried in turn.
struct ExcludePatterns {
    std::vector<std::string> by_name;  // every pattern of each kind, as given
    std::vector<std::string> by_path;
    std::vector<std::string> wild_names;
    std::vector<std::string> wild_paths;
    LiteralSet literal_names;
    LiteralSet literal_paths;
    bool empty() const { return by_name.empty() && by_path.empty(); }
};

ExcludePatterns compile_excludes(const std::vector<std::string>& patterns);

// "*" any run of bytes, "?" any one byte, "[a-z]" and "[!a-z]" (or "[^a-z]")
// one byte of a set, "\" takes the next byte as it is.
bool wildcard_match(const char* pattern, const char* text);

bool excluded_name(const ExcludePatterns& p, const char* name);
bool excluded_path(const ExcludePatterns& p, const char* path);

// Reads one pattern a line; blank lines and lines starting with "#" are not
// patterns. False with the reason in *why when the file cannot be read, is
// not a regular file, a fifo or "-" (standard input), holds more than 64 MiB
// or a line longer than 4096 bytes.
bool read_exclude_file(const std::string& file, std::vector<std::string>& out, std::string* why);
