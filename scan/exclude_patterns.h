// Exclude patterns as du takes them: a pattern without "/" is matched against
// an entry's name, one with "/" against its whole path as the report writes
// it. Shell wildcards, with "*" matching "/" too and no special leading ".".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Patterns without a wildcard are looked up by hash, however many there are;
// the others are tried in turn.
struct ExcludePatterns {
    std::vector<std::string> by_name;  // every pattern of each kind, as given
    std::vector<std::string> by_path;
    std::vector<std::string> wild_names;
    std::vector<std::string> wild_paths;
    // Views into a store shared by every copy, which nothing changes once made.
    std::shared_ptr<const std::vector<std::string>> literal_store;
    std::unordered_set<std::string_view> literal_names;
    std::unordered_set<std::string_view> literal_paths;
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
