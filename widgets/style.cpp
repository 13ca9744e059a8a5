/*
 * Registers styles with their colours allocated and their font loaded, and finds them again by
 * name. resolve returns copies, so a widget can recolour its style without changing the registered
 * one. The current index supplies the style for an empty or unknown name.
 */
#include "widgets/style.h"

#include <cstdio>

#include "widgets/draw_cache.h"

// The named font is tried first, then the two fallbacks; the result is null only when all three
// fail.
static XFontStruct* load_style_font(Display* display, const std::string& font) {
    XFontStruct* f = xf::load_font_cached(display, font);
    if (!f) f = xf::load_font_cached(display, "fixed");
    if (!f) f = xf::load_font_cached(display, "helvetica");
    return f;
}

void SStyle_Manager::add_style_ex(std::string name, Srgb bg, Srgb active, Srgb border, Srgb text, int radius,
                                  int border_width, std::string font) {
    SStyle s;
    s.bg_pixel = xf::alloc_color_cached(display, screen, bg.r, bg.g, bg.b);
    s.active_pixel = xf::alloc_color_cached(display, screen, active.r, active.g, active.b);
    s.border_pixel = xf::alloc_color_cached(display, screen, border.r, border.g, border.b);
    s.text_pixel = xf::alloc_color_cached(display, screen, text.r, text.g, text.b);
    s.font = load_style_font(display, font);
    // Returning here leaves the style out of the list, so resolving its name later gives the
    // current style.
    if (!s.font) {
        std::string tried = font.empty() ? "" : font + ", ";
        std::printf("Failed to load any font (tried: %sfixed, helvetica)\n", tried.c_str());
        return;
    }
    s.bg = bg;
    s.active = active;
    s.border = border;
    s.text = text;
    s.valid = true;
    s.radius = radius;
    s.border_width = border_width;
    s.name = std::move(name);
    styles.push_back(std::move(s));
}

SStyle SStyle_Manager::resolve(const std::string& name) {
    if (styles.empty()) return SStyle();
    if (!name.empty()) {
        // With duplicate names the first one registered wins.
        for (const SStyle& s : styles)
            if (s.name == name) return s;
    }
    // An index out of range is reset in the manager itself, not just for this lookup.
    if (current < 0 || current >= static_cast<int>(styles.size())) current = 0;
    return styles[static_cast<size_t>(current)];
}

// An unknown name leaves the current style as it was.
void SStyle_Manager::set_current(const std::string& name) {
    for (size_t i = 0; i < styles.size(); ++i) {
        if (styles[i].name == name) {
            current = static_cast<int>(i);
            return;
        }
    }
}

int style_font_height(const SStyle& style) {
    return style.font ? style.font->ascent + style.font->descent : 0;
}
