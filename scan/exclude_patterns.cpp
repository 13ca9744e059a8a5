#include "scan/exclude_patterns.h"

#include <sys/stat.h>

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

bool any_match(const std::vector<std::string>& patterns, const char* text) {
    for (const std::string& pat : patterns)
        if (wildcard_match(pat.c_str(), text)) return true;
    return false;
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
    std::vector<std::string> literal_names, literal_paths;
    for (const std::string& raw : patterns) {
        std::string p = with_slashes(raw);
        if (p.empty()) continue;
        const bool is_path = p.find('/') != std::string::npos;
        (is_path ? out.by_path : out.by_name).push_back(p);
        if (is_literal(p)) (is_path ? literal_paths : literal_names).push_back(p);
        else (is_path ? out.wild_paths : out.wild_names).push_back(p);
    }
    out.literal_names.assign(std::move(literal_names));
    out.literal_paths.assign(std::move(literal_paths));
    return out;
}

bool excluded_name(const ExcludePatterns& p, const char* name) {
    return p.literal_names.contains(name) || any_match(p.wild_names, name);
}

bool excluded_path(const ExcludePatterns& p, const char* path) {
#ifdef _WIN32
    std::string own = with_slashes(path);
    path = own.c_str();
#endif
    return p.literal_paths.contains(path) || any_match(p.wild_paths, path);
}

namespace {

constexpr long long kExcludeFileMax = 64ll << 20;
constexpr size_t kExcludeLineMax = 4096;

// Only what ends by itself is read: a device such as /dev/zero never does.
bool readable_kind(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode); }

}  // namespace

bool read_exclude_file(const std::string& file, std::vector<std::string>& out, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // "-" is standard input, as du takes it, whatever it is connected to.
    const bool from_stdin = file == "-";
    struct stat st;
    if (!from_stdin && stat(file.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!from_stdin && !readable_kind(st)) return fail("not a regular file or a fifo");
    FILE* f = from_stdin ? stdin : std::fopen(file.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    // The name may have been replaced since it was looked at.
    if (!from_stdin && (fstat(fileno(f), &st) != 0 || !readable_kind(st))) {
        std::fclose(f);
        return fail("not a regular file or a fifo");
    }
    std::string line;
    std::string refused;
    long long total = 0;
    long long line_no = 1;
    auto take = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool blank = line.find_first_not_of(" \t") == std::string::npos;
        if (!blank && line[0] != '#') out.push_back(line);
        line.clear();
        ++line_no;
    };
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (++total > kExcludeFileMax) {
            refused = "larger than 64 MiB";
            break;
        }
        if (c == '\n') {
            take();
        } else if (line.size() >= kExcludeLineMax && !(line.size() == kExcludeLineMax && c == '\r')) {
            refused = "line " + std::to_string(line_no) + " is longer than 4096 bytes";
            break;
        } else {
            line += static_cast<char>(c);
        }
    }
    bool failed = refused.empty() && std::ferror(f) != 0;
    if (!from_stdin) std::fclose(f);
    if (!refused.empty()) return fail(refused);
    if (failed) return fail("read error");
    take();
    return true;
}
