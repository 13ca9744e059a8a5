// The design record: the look the drawing code derives from the selected theme.
#pragma once

#include "framework/ql_theme.h"
#include "framework/srgb.h"

namespace xf {

// Initial values equal what a github-dark theme writes, with the rounded look off.
struct Design {
    bool rounded = false;
    double radius_scale_large = 1.1;
    double radius_scale_small = 0.5;
    double pad_scale = 0.9;
    int min_radius = 16;
    int card_inset = 1;
    int shadow_offset = 6;
    int shadow_blur = 16;
    double shadow_alpha = 0.45;
    double light_mix = 0.07;
    double dark_mix = 0.05;
    Srgb window_bg{13, 17, 23};
};

Design& design_ref();

}  // namespace xf

// Writes the design record for a theme, once at start-up; null or a
// QUILLET_ROUNDED of "0" or "off" keeps the initial record.
void ql_apply_design(const QlTheme* theme);

// True when QUILLET_ROUNDED vetoes the rounded look ("0" or "off", exactly).
bool ql_rounded_vetoed();
