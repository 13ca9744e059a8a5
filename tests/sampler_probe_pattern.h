// What sampler_probe draws, for the tests that check its capture.
#pragma once

#include <cstdint>
#include <vector>

const unsigned long kProbeMarkerColour = 0xcc3311;
const int kProbeMarkerX = 10, kProbeMarkerY = 5, kProbeMarkerW = 30, kProbeMarkerH = 20;

struct ProbePattern {
    int width = 200;
    int height = 150;
    unsigned long background = 0x336699;
    bool marker = true;  // the rectangle in kProbeMarkerColour

    // The window's pixels as the capture should find them: rows top to bottom, red green blue.
    std::vector<uint8_t> rgb() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool in = marker && x >= kProbeMarkerX && x < kProbeMarkerX + kProbeMarkerW && y >= kProbeMarkerY &&
                          y < kProbeMarkerY + kProbeMarkerH;
                unsigned long c = in ? kProbeMarkerColour : background;
                out.push_back(static_cast<uint8_t>(c >> 16));
                out.push_back(static_cast<uint8_t>(c >> 8));
                out.push_back(static_cast<uint8_t>(c));
            }
        return out;
    }
};
