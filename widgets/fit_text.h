// Shortening a text with an ellipsis to fit a pixel width.
#pragma once

#include <string>

#include "widgets/style.h"

namespace xf {

// text itself when it fits; otherwise its longest fitting head followed by
// "...", or, when not even "..." fits, the longest fitting head alone.
// Bytes come off the end one at a time; words are not considered.
std::string fit_text(const SStyle& style, const std::string& text, int max_width);

}  // namespace xf
