// The desktop's file manager, as the window's Open runs it.
#pragma once

#include <string>

// xdg-open, looked up in PATH, on Linux. explorer.exe by its full path in
// the Windows folder on Windows: Windows would look for a bare name in the
// current folder first, and whoever can write there could plant one.
std::string file_manager_program();
