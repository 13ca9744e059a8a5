// How the window answers Expose events.
#pragma once

namespace xf {

enum RenderMode { kRenderImmediate = 0, kRenderDirty = 1, kRenderRetained = 2 };

// The process-wide render mode; the first call reads QUILLET_RENDER_MODE
// (unset or unknown means retained), the options parser may overwrite it.
int& render_mode_state();

}  // namespace xf
