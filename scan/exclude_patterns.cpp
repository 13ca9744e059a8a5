/*
 * Sorts raw patterns into name patterns and path patterns, then tests entries against each group
 * until one matches. A pattern has to go through compile_excludes first, because the match
 * functions read only the two compiled lists. Patterns without wildcard characters are compared as
 * plain strings; the rest go to a byte matcher that covers the whole text, not a part of it.
 * Reading a pattern file only gathers raw lines, which still need compiling.
 */
#include "scan/exclude_patterns.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The set at p (just after "["); *end is set past its "]". A "[" without a
// closing "]" is a plain byte, as in the shell.
bool match_set(const char* p, unsigned char c, const char** end, bool* ok) {
    bool negate = *p == '!' || *p == '^';
    if (negate) ++p;
    bool hit = false;
    const char* q = p;
    // The body runs before the test for "]", so a "]" in first place is a member: "[]a]" matches
    // "]" or "a".
    do {
        unsigned char lo = static_cast<unsigned char>(*q);
        if (lo == '\\' && q[1]) lo = static_cast<unsigned char>(*++q);
        if (!lo) {
            *ok = false;
            return false;
        }
        unsigned char hi = lo;
        // A "-" right before the closing "]" is no range: "[a-]" matches "a" or "-".
        if (q[1] == '-' && q[2] && q[2] != ']') {
            hi = static_cast<unsigned char>(q[2]);
            q += 2;
        }
        if (lo <= c && c <= hi) hit = true;
        ++q;
    } while (*q != ']');
    *end = q + 1;
    *ok = true;
    return hit != negate;
}

// On Windows a backslash separates names, as "/" does, and escapes nothing.
std::string with_slashes(std::string s) {
#ifdef _WIN32
    for (char& c : s)
        if (c == '\\') c = '/';
#endif
    return s;
}

// A backslash counts as special too, since an escaped pattern must have its escapes resolved by
// the matcher.
bool is_literal(const std::string& p) { return p.find_first_of("*?[\\") == std::string::npos; }

bool match_one(const std::string& pattern, const char* text) {
    return is_literal(pattern) ? pattern == text : wildcard_match(pattern.c_str(), text);
}

}  // namespace

// Backtracks only to the last "*": a later star covers whatever an earlier one
// would, so the match takes time in proportion to pattern times text at most.
bool wildcard_match(const char* p, const char* t) {
    const char* star_p = nullptr;
    const char* star_t = nullptr;
    for (;;) {
        if (*p == '*') {
            while (*p == '*') ++p;
            // A trailing star takes whatever is left, even nothing.
            if (!*p) return true;
            star_p = p;
            star_t = t;
            continue;
        }
        if (*t) {
            const char* next = p + 1;
            bool hit = false;
            if (*p == '?') {
                hit = true;
            } else if (*p == '[') {
                bool ok = false;
                const char* end = nullptr;
                hit = match_set(p + 1, static_cast<unsigned char>(*t), &end, &ok);
                if (ok) {
                    next = end;
                } else {
                    // With no closing "]", next is still p + 1, so only the bracket is consumed.
                    hit = *t == '[';
                }
            } else if (*p == '\\' && p[1]) {
                hit = p[1] == *t;
                next = p + 2;
            } else {
                hit = *p && *p == *t;
            }
            if (hit) {
                p = next;
                ++t;
                continue;
            }
        } else if (!*p) {
            return true;
        }
        // On a mismatch the last star takes one more byte and the rest is retried: "*ab" on "aab"
        // fails at the second "a", then matches from there.
        if (!star_p || !*star_t) return false;
        p = star_p;
        t = ++star_t;
    }
}

ExcludePatterns compile_excludes(const std::vector<std::string>& patterns) {
    ExcludePatterns out;
    for (const std::string& raw : patterns) {
        // Slashes are unified before the test for "/", so on Windows "a\b" becomes a path pattern.
        std::string p = with_slashes(raw);
        if (p.empty()) continue;
        (p.find('/') == std::string::npos ? out.by_name : out.by_path).push_back(p);
    }
    return out;
}

bool excluded_name(const ExcludePatterns& p, const char* name) {
    for (const std::string& pat : p.by_name)
        if (match_one(pat, name)) return true;
    return false;
}

bool excluded_path(const ExcludePatterns& p, const char* path) {
#ifdef _WIN32
    // The converted copy must outlive the loop, as path points into it.
    std::string own = with_slashes(path);
    path = own.c_str();
#endif
    for (const std::string& pat : p.by_path)
        if (match_one(pat, path)) return true;
    return false;
}

bool read_exclude_file(const std::string& file, std::vector<std::string>& out, std::string* why) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    std::string line;
    auto take = [&] {
        // Drops the carriage return of a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool blank = line.find_first_not_of(" \t") == std::string::npos;
        // Testing blank first keeps line[0] off an empty line; an indented "#" is still a pattern.
        if (!blank && line[0] != '#') out.push_back(line);
        line.clear();
    };
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') {
            take();
        } else {
            line += static_cast<char>(c);
        }
    }
    // The error flag has to be read before the stream is closed. Lines taken before a read error
    // stay in out.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        if (why) *why = "read error";
        return false;
    }
    // Takes a last line that has no newline; after a final newline the line is empty and adds
    // nothing.
    take();
    return true;
}
