// The theme catalogue: twelve fixed themes, each an identity and an 18-colour palette.
#pragma once

#include <cstdint>

struct QlRgb8 {
    uint8_t r, g, b;
};

struct QlTheme {
    const char* id;           // accepted by --theme and QUILLET_THEME
    const char* name;         // display name
    const char* description;  // shown in the theme list
    uint8_t dark;             // 1 dark, 0 light
    QlRgb8 palette[18];
};

// Palette slots the drawing code reads by role.
enum QlPaletteSlot {
    kQlBackground = 0,
    kQlText = 1,
    kQlSurface = 2,
    kQlAccent = 3,
    kQlSelection = 4,
    kQlBorder = 5,
    kQlMuted = 6,
};

constexpr int kQlThemeCount = 12;
extern const QlTheme kQlThemes[kQlThemeCount];

// Exact, case-sensitive lookup by identifier; null when there is no such theme.
const QlTheme* ql_theme_find(const char* id);

// The theme the widget factories colour themselves with; null until one is selected.
const QlTheme*& ql_theme_active_ref();
