// Process-wide caches that keep the toolkit from asking the X server the
// same question twice: colour allocation, font loading and text measuring.
// QUILLET_NO_CACHE set to "1" or "on" turns all three off for the process.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace xf {

// -1 not yet decided, 0 caches in use, 1 caches bypassed.
int& no_cache();

// Whether the caches are bypassed; decides the switch on first use.
bool caches_bypassed();

using ColourKey = std::pair<std::pair<Display*, int>, unsigned long>;  // display, screen, 0xRRGGBB
using FontCache = std::map<std::pair<Display*, std::string>, XFontStruct*>;
using TextWidthCache = std::unordered_map<std::string, int>;

// Emptied wholesale when it holds more than this many widths, or before its
// keys would take more than this many bytes.
constexpr size_t kTextWidthCacheBound = 8192;
constexpr size_t kTextWidthCacheBytes = size_t(1) << 20;

std::map<ColourKey, unsigned long>& colour_cache();
FontCache& font_cache();
TextWidthCache& text_width_cache();

// The pixel of (r, g, b) on the screen's default colormap, using only the
// low 8 bits of each channel; the screen's black pixel when refused.
unsigned long alloc_color_cached(Display* display, int screen, int r, int g, int b);

// The font, or null when it cannot be loaded. Fonts are never freed.
XFontStruct* load_font_cached(Display* display, const std::string& name);

// Pixel width of a UTF-8 text in font as the widgets draw it (see
// unicode_font.h); 8 per character without a font.
int text_width_cached(XFontStruct* font, const std::string& text);
// Bytes the width cache's keys take now.
size_t text_width_cache_bytes();

// Where a font came from: every font load_font_cached returned is noted,
// so that its ISO 10646 companion can be found later.
struct LoadedFont {
    Display* display = nullptr;
    std::string name;
};
const LoadedFont* loaded_font_origin(XFontStruct* font);

}  // namespace xf
