#include <cstdio>

#include "app/tui_main.h"
#include "base/exit_status.h"

// The window is the Windows face; a console there has no terminal library to draw with.
int tui_main(const std::vector<std::string>&) {
    std::fputs("--tui is not available on Windows; run hoardix.exe with no argument for the window\n", stderr);
    return kExitUsage;
}
