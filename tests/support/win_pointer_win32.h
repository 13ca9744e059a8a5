// Real pointer input that carries its own position.
#pragma once

#include <windows.h>

// A pointer input (a press, a release, the wheel) at a point of the screen,
// moving the pointer there first. SetCursorPos and then a press at "where the
// pointer is" can press where it was: on a loaded machine wine may take in a
// late motion from the X server between the two, and a press at the spot of
// the last click, soon after it, is even a double click there.
inline INPUT pointer_input(POINT screen, DWORD flags, int wheel = 0) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT i = {};
    i.type = INPUT_MOUSE;
    i.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The middle of the pixel, in the 0..65535 range that spans the screen.
    i.mi.dx = MulDiv(2 * screen.x + 1, 65536, 2 * cx);
    i.mi.dy = MulDiv(2 * screen.y + 1, 65536, 2 * cy);
    i.mi.mouseData = static_cast<DWORD>(wheel);
    return i;
}
