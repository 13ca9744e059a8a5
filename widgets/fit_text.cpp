#include "widgets/fit_text.h"

#include "widgets/draw_cache.h"

namespace xf {

std::string fit_text(const SStyle& style, const std::string& text, int max_width) {
    if (max_width <= 0) return std::string();
    auto width = [&](const std::string& s) { return text_width_cached(style.font, s); };
    if (width(text) <= max_width) return text;
    const std::string ellipsis = "...";
    std::string head = text;
    if (max_width >= width(ellipsis)) {
        while (!head.empty() && width(head + ellipsis) > max_width) head.pop_back();
        return head + ellipsis;
    }
    while (!head.empty() && width(head) > max_width) head.pop_back();
    return head;
}

}  // namespace xf
