/*
 * Storage for the window globals, null or zero until start-up.
 */
#include "widgets/window_globals.h"

Display* g_display = nullptr;
Window g_window = 0;
GC g_gc = nullptr;
SStyle_Manager* g_styles = nullptr;
