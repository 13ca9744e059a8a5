#include "app/display_text.h"

#include "widgets/utf8_text.h"

void append_display(std::string& out, const std::string& s) {
    // Nearly every report line is printable ASCII, kept as it is: a tree
    // report of a huge tree has a hundred thousand of them.
    if (xf::is_plain_ascii(s)) {
        out += s;
        return;
    }
    for (size_t i = 0; i < s.size();) {
        xf::Utf8Char c = xf::utf8_at(s, i);
        if (c.valid && c.code_point == '\n') {
            out += "\\n";
        } else if (c.valid && c.code_point == '\t') {
            out += "\\t";
        } else if (!c.valid || xf::is_control(c.code_point)) {
            out.append(static_cast<size_t>(c.bytes), '?');
        } else {
            out.append(s, i, static_cast<size_t>(c.bytes));
        }
        i += static_cast<size_t>(c.bytes);
    }
}

std::string sanitize_display(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    append_display(out, s);
    return out;
}

std::string mark_unread_line(const std::string& line) {
    const size_t size_at = line.find_first_not_of(' ');
    if (size_at == 0 || size_at == std::string::npos) return "!" + line;
    std::string marked = line;
    marked[size_at - 1] = '!';
    return marked;
}
