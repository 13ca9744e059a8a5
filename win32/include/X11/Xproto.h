// Shared code includes the usual Xlib headers; on Windows they all are the
// emulation's. Request codes, as X numbers them, for error handlers.
#pragma once
#include "win32/x11_win32.h"

#define X_CreateWindow 1
#define X_MapWindow 8
#define X_CopyArea 62
#define X_PutImage 72
#define X_GetImage 73
