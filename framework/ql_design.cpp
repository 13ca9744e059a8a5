/*
 * Keeps one design record for the whole process and refills it from the chosen theme.
 */
#include "framework/ql_design.h"

#include <cstdlib>
#include <cstring>

namespace xf {

Design& design_ref() {
    static Design design;
    return design;
}

}  // namespace xf

bool ql_rounded_vetoed() {
    const char* v = std::getenv("QUILLET_ROUNDED");
    return v && (std::strcmp(v, "0") == 0 || std::strcmp(v, "off") == 0);
}

void ql_apply_design(const QlTheme* theme) {
    if (!theme || ql_rounded_vetoed()) return;
    xf::Design& d = xf::design_ref();
    // Starting again from the initial values keeps anything from an earlier theme out of the
    // record.
    d = xf::Design();
    d.rounded = true;
    d.shadow_alpha = theme->dark ? 0.45 : 0.18;
    const QlRgb8& bg = theme->palette[kQlBackground];
    d.window_bg = Srgb{bg.r, bg.g, bg.b};
}
