/*
 * Text-only work on paths, without a look at the file system. base_name and usable_component share
 * kNameSeparators, so they agree on where a component ends.
 */
#include "archive/path_text.h"

#include "archive/file_status.h"

#include <cstring>

namespace kelvowrap {

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of(kNameSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ends_with(const std::string& text, const char* ending) {
    size_t n = std::strlen(ending);
    // The size test comes first because size() - n is unsigned and would wrap for a short text.
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

// Independent of the locale; bytes outside A to Z, UTF-8 ones included, pass unchanged.
static char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_nocase(const std::string& text, const char* ending) {
    size_t n = std::strlen(ending);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (ascii_lower(text[text.size() - n + i]) != ascii_lower(ending[i])) return false;
    }
    return true;
}

std::string operand_path(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

bool usable_component(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(kNameSeparators) == std::string::npos;
}

}  // namespace kelvowrap
