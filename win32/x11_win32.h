// The Xlib interface for the Windows build, served by x11_win32.cpp over Win32
// windows, device contexts and DIB sections. Names, field order and constant
// values are Xlib's; long is 32 bits here, so every unsigned long type is too.
// Deliberately free of <windows.h>, so that shared code sees only Xlib names.
#pragma once

#include <cstdint>

// ---- Basic types ---------------------------------------------------------

// Macros, as Xlib has them (code that includes Xlib after other headers relies on it).
#define Bool int
#define Status int
typedef unsigned long XID;
typedef XID Window;
typedef XID Drawable;
typedef XID Pixmap;
typedef XID Font;
typedef XID Colormap;
typedef XID Cursor;
typedef unsigned long Atom;
typedef unsigned long Time;
typedef unsigned long KeySym;
typedef unsigned long VisualID;

#define True 1
#define False 0
#define None 0L

// ---- Display and visual ----------------------------------------------------

struct Visual {
    VisualID visualid;
    int c_class;  // Xlib's "class" outside C++
    unsigned long red_mask, green_mask, blue_mask;
    int bits_per_rgb;
    int map_entries;
};

#define TrueColor 4

// The one display connection; its fields belong to the emulation.
struct _XDisplay;
typedef struct _XDisplay Display;

// The graphics-context record; its fields belong to the emulation.
struct _XGC;
typedef struct _XGC* GC;

struct XRectangle {
    short x, y;
    unsigned short width, height;
};

// ---- Events ----------------------------------------------------------------

struct XAnyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
};

union XEvent {
    int type;
    XAnyEvent xany;
    long pad[24];
};

// ---- Display and connection ------------------------------------------------

int XInitThreads(void);
Display* XOpenDisplay(const char* name);
int XCloseDisplay(Display* display);
