#include "widgets/fit_text.h"

#include "widgets/draw_cache.h"
#include "widgets/utf8_text.h"

namespace xf {

std::string fit_text(const SStyle& style, const std::string& text, int max_width) {
    if (max_width <= 0) return std::string();
    auto width = [&](const std::string& s) { return text_width_cached(style.font, s); };
    if (width(text) <= max_width) return text;
    const std::string ellipsis = "...";
    std::string head = text;
    // A character at a time, so that no character is ever cut in two.
    auto drop_last = [&head] { head.resize(utf8_prev(head, head.size())); };
    if (max_width >= width(ellipsis)) {
        while (!head.empty() && width(head + ellipsis) > max_width) drop_last();
        return head + ellipsis;
    }
    while (!head.empty() && width(head) > max_width) drop_last();
    return head;
}

}  // namespace xf
