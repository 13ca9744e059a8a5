/*
 * Keeps the render mode in a function-local static, so the environment is read once and later
 * writes through the returned reference stay.
 */
#include "framework/render_mode.h"

#include <cstdlib>
#include <cstring>

namespace xf {

static int initial_render_mode() {
    const char* v = std::getenv("QUILLET_RENDER_MODE");
    if (v && std::strcmp(v, "immediate") == 0) return kRenderImmediate;
    if (v && std::strcmp(v, "dirty") == 0) return kRenderDirty;
    return kRenderRetained;
}

int& render_mode_state() {
    static int mode = initial_render_mode();
    return mode;
}

}  // namespace xf
