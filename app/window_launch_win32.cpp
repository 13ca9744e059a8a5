#include "app/window_launch.h"

#include <windows.h>

bool window_available() { return true; }

// The program stays a console program, so that from a prompt the shell waits for
// it, gets its exit status and shows its output. Only a console without another
// process attached (no shell, so nobody reads it) is freed; a handle redirected to
// a file or pipe is no console handle and keeps working after the free.
void leave_own_console() {
    DWORD ids[2];
    if (GetConsoleProcessList(ids, 2) == 1) FreeConsole();
}
