// Shared code includes the usual Xlib headers; on Windows they all are the emulation's.
#pragma once
#include "win32/x11_win32.h"
