// Exclude patterns as du takes them: a pattern without "/" is matched against
// an entry's name, one with "/" against its whole path as the report writes
// it. Shell wildcards, with "*" matching "/" too and no special leading ".".
#pragma once

#include <string>
#include <vector>

struct ExcludePatterns {
    std::vector<std::string> by_name;
    std::vector<std::string> by_path;
    bool empty() const { return by_name.empty() && by_path.empty(); }
};

ExcludePatterns compile_excludes(const std::vector<std::string>& patterns);

// "*" any run of bytes, "?" any one byte, "[a-z]" and "[!a-z]" (or "[^a-z]")
// one byte of a set, "\" takes the next byte as it is.
bool wildcard_match(const char* pattern, const char* text);

bool excluded_name(const ExcludePatterns& p, const char* name);
bool excluded_path(const ExcludePatterns& p, const char* path);

// Reads one pattern a line; blank lines and lines starting with "#" are not
// patterns. False (with errno's reason in *why) when the file cannot be read.
bool read_exclude_file(const std::string& file, std::vector<std::string>& out, std::string* why);
