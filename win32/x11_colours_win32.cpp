// Colours of the one TrueColor visual: a pixel is 0x00RRGGBB, computed from
// the components, so no colormap entry is ever needed. No lock: nothing here
// touches shared state.
#include "win32/x11_state_win32.h"

namespace {

// Multiplying by 257 repeats the byte in both halves of the 16-bit component: 0x80 becomes 0x8080
// and 0xff becomes 0xffff, so the high byte alone gives the colour back.
void set_components(XColor* c, unsigned long pixel) {
    c->red = static_cast<unsigned short>(((pixel >> 16) & 0xff) * 257);
    c->green = static_cast<unsigned short>(((pixel >> 8) & 0xff) * 257);
    c->blue = static_cast<unsigned short>((pixel & 0xff) * 257);
}

// Built on the first call. The lookup is exact, so names match in lower case only.
const std::map<std::string, unsigned long>& colour_names() {
    static const std::map<std::string, unsigned long> names = {
        {"black", 0x000000}, {"white", 0xffffff},  {"red", 0xff0000},     {"green", 0x00ff00},
        {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"cyan", 0x00ffff},    {"magenta", 0xff00ff},
        {"gray", 0x808080},  {"grey", 0x808080},   {"orange", 0xffa500},  {"purple", 0x800080},
    };
    return names;
}

}  // namespace

Status XAllocColor(Display*, Colormap, XColor* def) {
    if (!def) return 0;
    // The high byte of each component counts: red 0x8080, green 0 and blue 0xffff give 0x8000ff.
    // The components themselves are left as they came.
    def->pixel = static_cast<unsigned long>(def->red >> 8) << 16 | static_cast<unsigned long>(def->green >> 8) << 8 |
                 static_cast<unsigned long>(def->blue >> 8);
    return 1;
}

int XQueryColor(Display*, Colormap, XColor* def) {
    if (!def) return 0;
    set_components(def, def->pixel);
    return 1;
}

// An unknown name returns 0 but still sets both colours, to black. Either output may be null.
Status XAllocNamedColor(Display*, Colormap, const char* name, XColor* screen_def, XColor* exact_def) {
    auto it = colour_names().find(name ? name : "");
    bool found = it != colour_names().end();
    unsigned long pixel = found ? it->second : 0;
    for (XColor* c : {screen_def, exact_def}) {
        if (!c) continue;
        c->pixel = pixel;
        set_components(c, pixel);
    }
    return found ? 1 : 0;
}
