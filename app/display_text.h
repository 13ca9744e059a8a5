// Text made safe for the window's labels and report view.
#pragma once

#include <string>

// Tabs, line feeds and printable ASCII stay; every other byte (carriage
// returns and every byte of 128 or more included) becomes '?'. The result
// is as long as s.
std::string sanitize_display(const std::string& s);
