// A colour as three int channels, each meant to lie in 0..255.
#pragma once

struct Srgb {
    int r = 0, g = 0, b = 0;
};

inline bool operator==(const Srgb& a, const Srgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const Srgb& a, const Srgb& b) { return !(a == b); }
