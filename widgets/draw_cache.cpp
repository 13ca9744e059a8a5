#include "widgets/draw_cache.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "widgets/unicode_font.h"

namespace xf {

int& no_cache() {
    static int state = -1;
    return state;
}

bool caches_bypassed() {
    int& state = no_cache();
    if (state < 0) {
        const char* v = std::getenv("QUILLET_NO_CACHE");
        state = (v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "on") == 0)) ? 1 : 0;
    }
    return state == 1;
}

std::map<ColourKey, unsigned long>& colour_cache() {
    static std::map<ColourKey, unsigned long> cache;
    return cache;
}

// Never destroyed: the fonts it holds live until exit, and a leak checker
// must still find them through it after static destructors have run.
FontCache& font_cache() {
    static FontCache* cache = new FontCache;
    return *cache;
}

// Kept with the fonts, for the same reason.
static std::map<XFontStruct*, LoadedFont>& font_origins() {
    static auto* origins = new std::map<XFontStruct*, LoadedFont>;
    return *origins;
}

static size_t g_width_key_bytes = 0;

size_t text_width_cache_bytes() { return text_width_cache().empty() ? 0 : g_width_key_bytes; }

TextWidthCache& text_width_cache() {
    static TextWidthCache cache;
    return cache;
}

// A TrueColor server answers a colour request with the top bits of each
// channel placed by the visual's masks; worked out here it costs no round trip
// (a window's first frame asks for a dozen colours).
static bool true_colour_pixel(Display* display, int screen, const XColor& c, unsigned long& pixel) {
    const Visual* v = DefaultVisual(display, screen);
    if (!v || v->c_class != TrueColor) return false;
    pixel = 0;
    const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    const unsigned short values[3] = {c.red, c.green, c.blue};
    for (int i = 0; i < 3; ++i) {
        unsigned long m = masks[i];
        if (m == 0) return false;
        int shift = 0, bits = 0;
        while (!((m >> shift) & 1)) ++shift;
        while ((m >> (shift + bits)) & 1) ++bits;
        if (bits > 16) return false;
        pixel |= static_cast<unsigned long>(values[i] >> (16 - bits)) << shift;
    }
    return true;
}

unsigned long alloc_color_cached(Display* display, int screen, int r, int g, int b) {
    unsigned long rgb = (static_cast<unsigned long>(r & 0xff) << 16) | (static_cast<unsigned long>(g & 0xff) << 8) |
                        static_cast<unsigned long>(b & 0xff);
    ColourKey key{{display, screen}, rgb};
    bool bypass = caches_bypassed();
    if (!bypass) {
        auto it = colour_cache().find(key);
        if (it != colour_cache().end()) return it->second;
    }
    // Shifted rather than scaled: 255 asks for 65280, as the rest of the
    // family does, so the same pixels come back.
    XColor c{};
    c.red = static_cast<unsigned short>((r & 0xff) << 8);
    c.green = static_cast<unsigned short>((g & 0xff) << 8);
    c.blue = static_cast<unsigned short>((b & 0xff) << 8);
    c.flags = DoRed | DoGreen | DoBlue;
    if (!true_colour_pixel(display, screen, c, c.pixel) && !XAllocColor(display, DefaultColormap(display, screen), &c))
        return BlackPixel(display, screen);
    if (!bypass) colour_cache()[key] = c.pixel;
    return c.pixel;
}

XFontStruct* load_font_cached(Display* display, const std::string& name) {
    if (name.empty()) return nullptr;
    bool bypass = caches_bypassed();
    auto key = std::make_pair(display, name);
    if (!bypass) {
        auto it = font_cache().find(key);
        if (it != font_cache().end()) return it->second;
    }
    XFontStruct* font = XLoadQueryFont(display, name.c_str());
    if (font && !bypass) font_cache()[key] = font;
    if (font) font_origins()[font] = LoadedFont{display, name};
    return font;
}

const LoadedFont* loaded_font_origin(XFontStruct* font) {
    auto it = font_origins().find(font);
    return it == font_origins().end() ? nullptr : &it->second;
}

int text_width_cached(XFontStruct* font, const std::string& text) {
    if (!font) return utf8_width(nullptr, text);
    if (caches_bypassed()) return utf8_width(font, text);
    std::string key = std::to_string(font->fid);
    // A key too long to keep is cheaper measured again than copied, hashed and stored.
    if (key.size() + 1 + text.size() > kTextWidthCacheBytes / 64) return utf8_width(font, text);
    key.push_back('\0');
    key += text;
    TextWidthCache& cache = text_width_cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    int w = utf8_width(font, text);
    if (cache.empty()) g_width_key_bytes = 0;
    if (cache.size() > kTextWidthCacheBound || g_width_key_bytes + key.size() > kTextWidthCacheBytes) {
        cache.clear();
        g_width_key_bytes = 0;
    }
    g_width_key_bytes += key.size();
    cache.emplace(std::move(key), w);
    return w;
}

}  // namespace xf
