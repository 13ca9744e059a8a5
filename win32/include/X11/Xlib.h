// Shared code includes the usual Xlib header; on Windows it is the emulation's.
#pragma once
#include "win32/x11_win32.h"
