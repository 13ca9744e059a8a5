/*
 * Converts between the typed field and a pattern list, splitting on blanks outside quotes and
 * quoting patterns with blanks.
 */
#include "app/exclude_field.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// An empty pattern ("") matches no name a directory can hold: it is left out.
std::vector<std::string> exclude_field_patterns(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            // Quotes only toggle grouping and may sit mid-word: a"b c"d gives the one pattern ab
            // cd. An unclosed quote groups to the end of the text.
            quoted = !quoted;
        } else if (blank(c) && !quoted) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string exclude_field_text(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& p : patterns) {
        if (!text.empty()) text += ' ';
        bool has_blank = false;
        for (char c : p) has_blank = has_blank || blank(c);
        text += has_blank ? '"' + p + '"' : p;
    }
    return text;
}
