// The Xlib interface for the Windows build, served by the x11_*_win32.cpp files
// over Win32 windows, device contexts and DIB sections. Names, field order and
// constant values are Xlib's; long is 32 bits here, so every unsigned long type
// is too. Xlib's screen macros are functions with a QLX prefix.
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
typedef XID GContext;
typedef unsigned long Atom;
typedef unsigned long Time;
typedef unsigned long KeySym;
typedef unsigned long VisualID;
typedef unsigned char KeyCode;
typedef char* XPointer;

#define True 1
#define False 0
#define None 0L
#define CurrentTime 0L
#define NoSymbol 0L
#define AllPlanes (~0UL)

// ---- Display, screen and visual --------------------------------------------

struct Visual {
    VisualID visualid;
    int c_class;  // Xlib's "class" outside C++
    unsigned long red_mask, green_mask, blue_mask;
    int bits_per_rgb;
    int map_entries;
};

#define StaticGray 0
#define GrayScale 1
#define StaticColor 2
#define PseudoColor 3
#define TrueColor 4
#define DirectColor 5

// The one display connection; its fields belong to the emulation.
struct _XDisplay;
typedef struct _XDisplay Display;

// Xlib's screen record; never handed out here (only XWindowAttributes names it).
struct Screen;

// The graphics-context record; its fields belong to the emulation.
struct _XGC;
typedef struct _XGC* GC;

struct XRectangle {
    short x, y;
    unsigned short width, height;
};

struct XPoint {
    short x, y;
};

struct XSegment {
    short x1, y1, x2, y2;
};

struct XWindowAttributes {
    int x, y;
    int width, height;
    int border_width;
    int depth;
    Visual* visual;
    Window root;
    int c_class;
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    Bool save_under;
    Colormap colormap;
    Bool map_installed;
    int map_state;
    long all_event_masks;
    long your_event_mask;
    long do_not_propagate_mask;
    Bool override_redirect;
    Screen* screen;
};

#define IsUnmapped 0
#define IsUnviewable 1
#define IsViewable 2

#define InputOutput 1
#define InputOnly 2

struct XSizeHints {
    long flags;
    int x, y;
    int width, height;
    int min_width, min_height;
    int max_width, max_height;
    int width_inc, height_inc;
    struct {
        int x;
        int y;
    } min_aspect, max_aspect;
    int base_width, base_height;
    int win_gravity;
};

#define USPosition (1L << 0)
#define USSize (1L << 1)
#define PPosition (1L << 2)
#define PSize (1L << 3)
#define PMinSize (1L << 4)
#define PMaxSize (1L << 5)
#define PResizeInc (1L << 6)
#define PAspect (1L << 7)
#define PBaseSize (1L << 8)
#define PWinGravity (1L << 9)

// ---- Events ----------------------------------------------------------------

#define KeyPress 2
#define KeyRelease 3
#define ButtonPress 4
#define ButtonRelease 5
#define MotionNotify 6
#define EnterNotify 7
#define LeaveNotify 8
#define FocusIn 9
#define FocusOut 10
#define KeymapNotify 11
#define Expose 12
#define GraphicsExpose 13
#define NoExpose 14
#define VisibilityNotify 15
#define CreateNotify 16
#define DestroyNotify 17
#define UnmapNotify 18
#define MapNotify 19
#define MapRequest 20
#define ReparentNotify 21
#define ConfigureNotify 22
#define ConfigureRequest 23
#define GravityNotify 24
#define ResizeRequest 25
#define CirculateNotify 26
#define CirculateRequest 27
#define PropertyNotify 28
#define SelectionClear 29
#define SelectionRequest 30
#define SelectionNotify 31
#define ColormapNotify 32
#define ClientMessage 33
#define MappingNotify 34
#define GenericEvent 35
#define LASTEvent 36

#define NoEventMask 0L
#define KeyPressMask (1L << 0)
#define KeyReleaseMask (1L << 1)
#define ButtonPressMask (1L << 2)
#define ButtonReleaseMask (1L << 3)
#define EnterWindowMask (1L << 4)
#define LeaveWindowMask (1L << 5)
#define PointerMotionMask (1L << 6)
#define PointerMotionHintMask (1L << 7)
#define Button1MotionMask (1L << 8)
#define Button2MotionMask (1L << 9)
#define Button3MotionMask (1L << 10)
#define Button4MotionMask (1L << 11)
#define Button5MotionMask (1L << 12)
#define ButtonMotionMask (1L << 13)
#define KeymapStateMask (1L << 14)
#define ExposureMask (1L << 15)
#define VisibilityChangeMask (1L << 16)
#define StructureNotifyMask (1L << 17)
#define ResizeRedirectMask (1L << 18)
#define SubstructureNotifyMask (1L << 19)
#define SubstructureRedirectMask (1L << 20)
#define FocusChangeMask (1L << 21)
#define PropertyChangeMask (1L << 22)
#define ColormapChangeMask (1L << 23)
#define OwnerGrabButtonMask (1L << 24)

#define ShiftMask (1 << 0)
#define LockMask (1 << 1)
#define ControlMask (1 << 2)
#define Mod1Mask (1 << 3)
#define Mod2Mask (1 << 4)
#define Mod3Mask (1 << 5)
#define Mod4Mask (1 << 6)
#define Mod5Mask (1 << 7)
#define Button1Mask (1 << 8)
#define Button2Mask (1 << 9)
#define Button3Mask (1 << 10)
#define Button4Mask (1 << 11)
#define Button5Mask (1 << 12)

#define Button1 1
#define Button2 2
#define Button3 3
#define Button4 4
#define Button5 5

struct XAnyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
};

struct XKeyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    unsigned int keycode;
    Bool same_screen;
};
typedef XKeyEvent XKeyPressedEvent;
typedef XKeyEvent XKeyReleasedEvent;

struct XButtonEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    unsigned int button;
    Bool same_screen;
};
typedef XButtonEvent XButtonPressedEvent;
typedef XButtonEvent XButtonReleasedEvent;

struct XMotionEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    char is_hint;
    Bool same_screen;
};
typedef XMotionEvent XPointerMovedEvent;

struct XCrossingEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    int mode;
    int detail;
    Bool same_screen;
    Bool focus;
    unsigned int state;
};

struct XFocusChangeEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    int mode;
    int detail;
};

struct XExposeEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    int x, y;
    int width, height;
    int count;
};

struct XDestroyWindowEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window event;
    Window window;
};

struct XUnmapEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window event;
    Window window;
    Bool from_configure;
};

struct XMapEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window event;
    Window window;
    Bool override_redirect;
};

struct XConfigureEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window event;
    Window window;
    int x, y;
    int width, height;
    int border_width;
    Window above;
    Bool override_redirect;
};

struct XClientMessageEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Atom message_type;
    int format;
    union {
        char b[20];
        short s[10];
        long l[5];
    } data;
};

struct XPropertyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Atom atom;
    Time time;
    int state;
};

struct XSelectionClearEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window window;
    Atom selection;
    Time time;
};

struct XSelectionRequestEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window owner;
    Window requestor;
    Atom selection;
    Atom target;
    Atom property;
    Time time;
};

struct XSelectionEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Window requestor;
    Atom selection;
    Atom target;
    Atom property;
    Time time;
};

struct XErrorEvent {
    int type;
    Display* display;
    XID resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};

union XEvent {
    int type;
    XAnyEvent xany;
    XKeyEvent xkey;
    XButtonEvent xbutton;
    XMotionEvent xmotion;
    XCrossingEvent xcrossing;
    XFocusChangeEvent xfocus;
    XExposeEvent xexpose;
    XDestroyWindowEvent xdestroywindow;
    XUnmapEvent xunmap;
    XMapEvent xmap;
    XConfigureEvent xconfigure;
    XClientMessageEvent xclient;
    XPropertyEvent xproperty;
    XSelectionClearEvent xselectionclear;
    XSelectionRequestEvent xselectionrequest;
    XSelectionEvent xselection;
    XErrorEvent xerror;
    long pad[24];
};

// ---- Graphics contexts -----------------------------------------------------

#define GXclear 0x0
#define GXand 0x1
#define GXandReverse 0x2
#define GXcopy 0x3
#define GXandInverted 0x4
#define GXnoop 0x5
#define GXxor 0x6
#define GXor 0x7
#define GXnor 0x8
#define GXequiv 0x9
#define GXinvert 0xa
#define GXorReverse 0xb
#define GXcopyInverted 0xc
#define GXorInverted 0xd
#define GXnand 0xe
#define GXset 0xf

#define LineSolid 0
#define LineOnOffDash 1
#define LineDoubleDash 2
#define CapNotLast 0
#define CapButt 1
#define CapRound 2
#define CapProjecting 3
#define JoinMiter 0
#define JoinRound 1
#define JoinBevel 2
#define FillSolid 0
#define ArcChord 0
#define ArcPieSlice 1

#define Complex 0
#define Nonconvex 1
#define Convex 2
#define CoordModeOrigin 0
#define CoordModePrevious 1

#define Unsorted 0
#define YSorted 1
#define YXSorted 2
#define YXBanded 3

#define GCFunction (1L << 0)
#define GCPlaneMask (1L << 1)
#define GCForeground (1L << 2)
#define GCBackground (1L << 3)
#define GCLineWidth (1L << 4)
#define GCLineStyle (1L << 5)
#define GCCapStyle (1L << 6)
#define GCJoinStyle (1L << 7)
#define GCFillStyle (1L << 8)
#define GCFillRule (1L << 9)
#define GCTile (1L << 10)
#define GCStipple (1L << 11)
#define GCTileStipXOrigin (1L << 12)
#define GCTileStipYOrigin (1L << 13)
#define GCFont (1L << 14)
#define GCSubwindowMode (1L << 15)
#define GCGraphicsExposures (1L << 16)
#define GCClipXOrigin (1L << 17)
#define GCClipYOrigin (1L << 18)
#define GCClipMask (1L << 19)
#define GCDashOffset (1L << 20)
#define GCDashList (1L << 21)
#define GCArcMode (1L << 22)

struct XGCValues {
    int function;
    unsigned long plane_mask;
    unsigned long foreground;
    unsigned long background;
    int line_width;
    int line_style;
    int cap_style;
    int join_style;
    int fill_style;
    int fill_rule;
    int arc_mode;
    Pixmap tile;
    Pixmap stipple;
    int ts_x_origin;
    int ts_y_origin;
    Font font;
    int subwindow_mode;
    Bool graphics_exposures;
    int clip_x_origin;
    int clip_y_origin;
    Pixmap clip_mask;
    int dash_offset;
    char dashes;
};

// ---- Images ----------------------------------------------------------------

#define XYBitmap 0
#define XYPixmap 1
#define ZPixmap 2
#define LSBFirst 0
#define MSBFirst 1

// The function table of Xlib's record is left null: XGetPixel, XPutPixel and
// XDestroyImage are plain functions here.
struct XImage {
    int width, height;
    int xoffset;
    int format;
    char* data;
    int byte_order;
    int bitmap_unit;
    int bitmap_bit_order;
    int bitmap_pad;
    int depth;
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    XPointer obdata;
    struct funcs {
        XImage* (*create_image)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int, int);
        int (*destroy_image)(XImage*);
        unsigned long (*get_pixel)(XImage*, int, int);
        int (*put_pixel)(XImage*, int, int, unsigned long);
        XImage* (*sub_image)(XImage*, int, int, unsigned, unsigned);
        int (*add_pixel)(XImage*, long);
    } f;
};

// ---- Fonts -------------------------------------------------------------------

// Xlib's records, without the extension-data pointer and with 32-bit ints for
// the character metrics.
struct XCharStruct {
    int lbearing;
    int rbearing;
    int width;
    int ascent;
    int descent;
    int attributes;
};

struct XFontProp {
    Atom name;
    unsigned long card32;
};

// A character of a two-byte font: byte1 is the row, byte2 the column; for the
// ISO 10646 fonts together the UCS-2 code.
struct XChar2b {
    unsigned char byte1;
    unsigned char byte2;
};

struct XFontStruct {
    Font fid;
    unsigned direction;
    unsigned min_char_or_byte2;
    unsigned max_char_or_byte2;
    unsigned min_byte1;
    unsigned max_byte1;
    Bool all_chars_exist;
    unsigned default_char;
    int n_properties;
    XFontProp* properties;
    XCharStruct min_bounds;
    XCharStruct max_bounds;
    XCharStruct* per_char;
    int ascent;
    int descent;
};

// ---- Colours -----------------------------------------------------------------

#define DoRed (1 << 0)
#define DoGreen (1 << 1)
#define DoBlue (1 << 2)

struct XColor {
    unsigned long pixel;
    unsigned short red, green, blue;
    char flags;
    char pad;
};

// ---- Keyboard ----------------------------------------------------------------

struct XComposeStatus {
    XPointer compose_ptr;
    int chars_matched;
};

// ---- Errors ------------------------------------------------------------------

typedef int (*XErrorHandler)(Display*, XErrorEvent*);

#define Success 0
#define BadRequest 1
#define BadValue 2
#define BadWindow 3
#define BadPixmap 4
#define BadAtom 5
#define BadMatch 8
#define BadDrawable 9
#define BadAlloc 11

// ---- Display and connection --------------------------------------------------

// Returns 1; the module lock always exists.
int XInitThreads(void);
// The one display, created on first use; the name is ignored.
Display* XOpenDisplay(const char* name);
// Destroys every window, buffer, font and graphics context; atoms survive.
int XCloseDisplay(Display* display);
// The one recursive module lock: a holder may call any other function.
int XLockDisplay(Display* display);
int XUnlockDisplay(Display* display);
// Presents every mapped window's back buffer.
int XFlush(Display* display);
// Pumps window messages, drops the queue when discard is true, then XFlush.
int XSync(Display* display, Bool discard);
unsigned long XNextRequest(Display* display);
// No extension exists: zeros and 0.
Bool XQueryExtension(Display* display, const char* name, int* major_opcode, int* first_event, int* first_error);
int XFree(void* data);
// Stores the handler and returns the previous one; no call here reports
// protocol errors, so it is never called.
XErrorHandler XSetErrorHandler(XErrorHandler handler);

// ---- Screen accessors (Xlib's macros) ----------------------------------------

int QLXDefaultScreen(Display* display);
Window QLXRootWindow(Display* display, int screen);
Window QLXDefaultRootWindow(Display* display);
unsigned long QLXBlackPixel(Display* display, int screen);
unsigned long QLXWhitePixel(Display* display, int screen);
int QLXDefaultDepth(Display* display, int screen);
Visual* QLXDefaultVisual(Display* display, int screen);
GC QLXDefaultGC(Display* display, int screen);
Colormap QLXDefaultColormap(Display* display, int screen);
int QLXDisplayWidth(Display* display, int screen);
int QLXDisplayHeight(Display* display, int screen);

#define DefaultScreen(d) QLXDefaultScreen(d)
#define RootWindow(d, s) QLXRootWindow(d, s)
#define DefaultRootWindow(d) QLXDefaultRootWindow(d)
#define BlackPixel(d, s) QLXBlackPixel(d, s)
#define WhitePixel(d, s) QLXWhitePixel(d, s)
#define DefaultDepth(d, s) QLXDefaultDepth(d, s)
#define DefaultVisual(d, s) QLXDefaultVisual(d, s)
#define DefaultGC(d, s) QLXDefaultGC(d, s)
#define DefaultColormap(d, s) QLXDefaultColormap(d, s)
#define DisplayWidth(d, s) QLXDisplayWidth(d, s)
#define DisplayHeight(d, s) QLXDisplayHeight(d, s)

// ---- Windows -----------------------------------------------------------------

// A top-level window without an X border whose client area is width x height;
// parent, border_width and border are ignored. 0 on failure.
Window XCreateSimpleWindow(Display* display, Window parent, int x, int y, unsigned width, unsigned height,
                           unsigned border_width, unsigned long border, unsigned long background);
// The identifier stays a drawing target and pixel source afterwards.
int XDestroyWindow(Display* display, Window w);
int XMapWindow(Display* display, Window w);
int XMapRaised(Display* display, Window w);
int XUnmapWindow(Display* display, Window w);
int XRaiseWindow(Display* display, Window w);
int XMoveWindow(Display* display, Window w, int x, int y);
// The back buffer takes the client size the frame allowed (the size hints and
// the frame's own minimum may hold it), as ConfigureNotify reports it.
int XResizeWindow(Display* display, Window w, unsigned width, unsigned height);
int XMoveResizeWindow(Display* display, Window w, int x, int y, unsigned width, unsigned height);
int XStoreName(Display* display, Window w, const char* name);
int XSelectInput(Display* display, Window w, long event_mask);
Status XSetWMProtocols(Display* display, Window w, Atom* protocols, int count);
// PMinSize and PMaxSize limit the frame, for the program's resizing and the
// user's; the other hints mean nothing to a Win32 frame.
void XSetWMNormalHints(Display* display, Window w, XSizeHints* hints);
int XSetWindowBackground(Display* display, Window w, unsigned long pixel);
Status XGetWindowAttributes(Display* display, Window w, XWindowAttributes* out);
Status XGetGeometry(Display* display, Drawable d, Window* root, int* x, int* y, unsigned* width,
                    unsigned* height, unsigned* border_width, unsigned* depth);
// Fill with the window's background; nothing is presented.
int XClearWindow(Display* display, Window w);
// Clears the part inside the buffer; with exposures an Expose carries the
// rectangle exactly as passed.
int XClearArea(Display* display, Window w, int x, int y, unsigned width, unsigned height, Bool exposures);

// ---- Atoms -------------------------------------------------------------------

// The predefined atoms of <X11/Xatom.h> keep X's values (1 to 68) for their
// names; every other name gets the next value from 100 on.
Atom XInternAtom(Display* display, const char* name, Bool only_if_exists);
// Each name's atom, as XInternAtom gives it; nonzero when every name has one.
Status XInternAtoms(Display* display, char** names, int count, Bool only_if_exists, Atom* atoms_return);
// A malloc copy for XFree, or null.
char* XGetAtomName(Display* display, Atom atom);

// ---- Properties and selections ------------------------------------------------

#define PropModeReplace 0
#define PropModePrepend 1
#define PropModeAppend 2
#define AnyPropertyType 0L
#define PropertyNewValue 0
#define PropertyDelete 1

// Properties of the process's own windows. Format 32 data is an array of long.
int XChangeProperty(Display* display, Window w, Atom property, Atom type, int format, int mode,
                    const unsigned char* data, int nelements);
// As Xlib: the data (from malloc, for XFree, with a zero byte after it) from
// long_offset on in 32-bit units; None as the type when there is no property.
int XGetWindowProperty(Display* display, Window w, Atom property, long long_offset, long long_length, Bool del,
                       Atom req_type, Atom* actual_type_return, int* actual_format_return, unsigned long* nitems_return,
                       unsigned long* bytes_after_return, unsigned char** prop_return);
int XDeleteProperty(Display* display, Window w, Atom property);

// The selection protocol between this process's windows. CLIPBOARD is also the
// Windows clipboard: its new owner is asked at once for UTF8_STRING on a window
// of the emulation's own, and the text it gives becomes CF_UNICODETEXT; while
// no window of the process owns it, XConvertSelection reads the Windows
// clipboard (targets TARGETS, UTF8_STRING and STRING).
int XSetSelectionOwner(Display* display, Atom selection, Window owner, Time time);
Window XGetSelectionOwner(Display* display, Atom selection);
int XConvertSelection(Display* display, Atom selection, Atom target, Atom property, Window requestor, Time time);
// Queues the event for a window of the process, marked as sent.
Status XSendEvent(Display* display, Window w, Bool propagate, long event_mask, XEvent* event);

// The pointer's position on the screen and in w, and the modifier and button state.
Bool XQueryPointer(Display* display, Window w, Window* root_return, Window* child_return, int* root_x_return,
                   int* root_y_return, int* win_x_return, int* win_y_return, unsigned* mask_return);

// ---- Events ------------------------------------------------------------------

// Blocks until an event is queued.
int XNextEvent(Display* display, XEvent* out);
int XPending(Display* display);
int XPeekEvent(Display* display, XEvent* out);
Bool XCheckTypedEvent(Display* display, int type, XEvent* out);
Bool XCheckMaskEvent(Display* display, long mask, XEvent* out);
Bool XCheckTypedWindowEvent(Display* display, Window w, int type, XEvent* out);
// Blocks until an event of w matching mask (as XCheckMaskEvent) is queued.
int XWindowEvent(Display* display, Window w, long mask, XEvent* out);

// ---- Pixmaps and graphics contexts --------------------------------------------

Pixmap XCreatePixmap(Display* display, Drawable d, unsigned width, unsigned height, unsigned depth);
// A depth-1 pixmap of 0 and 1 pixels, least significant bit first.
Pixmap XCreateBitmapFromData(Display* display, Drawable d, const char* data, unsigned width, unsigned height);
int XFreePixmap(Display* display, Pixmap p);

GC XCreateGC(Display* display, Drawable d, unsigned long valuemask, XGCValues* values);
int XChangeGC(Display* display, GC gc, unsigned long valuemask, XGCValues* values);
// The values of the fields in valuemask that the emulation keeps; fill style
// and plane mask are always solid and all planes.
int XGetGCValues(Display* display, GC gc, unsigned long valuemask, XGCValues* values);
int XFreeGC(Display* display, GC gc);
int XSetForeground(Display* display, GC gc, unsigned long pixel);
int XSetBackground(Display* display, GC gc, unsigned long pixel);
int XSetFont(Display* display, GC gc, Font font);
int XSetLineAttributes(Display* display, GC gc, unsigned width, int line_style, int cap_style, int join_style);
int XSetClipMask(Display* display, GC gc, Pixmap mask);
int XSetClipOrigin(Display* display, GC gc, int x, int y);
int XSetClipRectangles(Display* display, GC gc, int x, int y, XRectangle* rects, int n, int ordering);
int XSetFunction(Display* display, GC gc, int function);

// ---- Drawing (X's pixel conventions; a null GC means the default one) ----------

int XDrawPoint(Display* display, Drawable d, GC gc, int x, int y);
int XDrawPoints(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode);
int XDrawLine(Display* display, Drawable d, GC gc, int x1, int y1, int x2, int y2);
int XDrawLines(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode);
int XDrawRectangle(Display* display, Drawable d, GC gc, int x, int y, unsigned width, unsigned height);
int XDrawRectangles(Display* display, Drawable d, GC gc, XRectangle* rects, int n);
int XFillRectangle(Display* display, Drawable d, GC gc, int x, int y, unsigned width, unsigned height);
int XFillRectangles(Display* display, Drawable d, GC gc, XRectangle* rects, int n);
int XDrawArc(Display* display, Drawable d, GC gc, int x, int y, unsigned width, unsigned height, int angle1,
             int angle2);
int XFillArc(Display* display, Drawable d, GC gc, int x, int y, unsigned width, unsigned height, int angle1,
             int angle2);
int XFillPolygon(Display* display, Drawable d, GC gc, XPoint* points, int n, int shape, int mode);
int XCopyArea(Display* display, Drawable src, Drawable dest, GC gc, int src_x, int src_y, unsigned width,
              unsigned height, int dest_x, int dest_y);

// ---- Images --------------------------------------------------------------------

// Takes ownership of data, which must come from malloc (XDestroyImage frees it).
XImage* XCreateImage(Display* display, Visual* visual, unsigned depth, int format, int offset, char* data,
                     unsigned width, unsigned height, int bitmap_pad, int bytes_per_line);
int XDestroyImage(XImage* image);
unsigned long XGetPixel(XImage* image, int x, int y);
int XPutPixel(XImage* image, int x, int y, unsigned long pixel);
int XPutImage(Display* display, Drawable d, GC gc, XImage* image, int src_x, int src_y, int dest_x, int dest_y,
              unsigned width, unsigned height);
// A caller-owned copy of the area, 0 outside the drawable; null on failure.
XImage* XGetImage(Display* display, Drawable d, int x, int y, unsigned width, unsigned height,
                  unsigned long plane_mask, int format);

// ---- Fonts and text --------------------------------------------------------------

// "fixed", "courier" or "mono" give Consolas, anything else Tahoma; the pixel
// size is field 7 of an X logical font description, else 13. Null for "fixed".
XFontStruct* XLoadQueryFont(Display* display, const char* name);
int XFreeFont(Display* display, XFontStruct* font);
int XTextWidth(XFontStruct* font, const char* string, int count);
// (x, y) is the start of the baseline; the background is never filled.
int XDrawString(Display* display, Drawable d, GC gc, int x, int y, const char* string, int length);
int XDrawImageString(Display* display, Drawable d, GC gc, int x, int y, const char* string, int length);
// The two-byte forms draw and measure with the same fonts; XDrawImageString16
// fills the glyph cells with the background first, as Xlib does.
int XTextWidth16(XFontStruct* font, const XChar2b* string, int count);
int XDrawString16(Display* display, Drawable d, GC gc, int x, int y, const XChar2b* string, int length);
int XDrawImageString16(Display* display, Drawable d, GC gc, int x, int y, const XChar2b* string, int length);

// ---- Colours ----------------------------------------------------------------------

Status XAllocColor(Display* display, Colormap colormap, XColor* def);
int XQueryColor(Display* display, Colormap colormap, XColor* def);
// The twelve names of the module's table, exactly as spelled there.
Status XAllocNamedColor(Display* display, Colormap colormap, const char* name, XColor* screen_def,
                        XColor* exact_def);

// ---- Keyboard ------------------------------------------------------------------------

// The keysym and typed text recorded for the event when it was queued.
int XLookupString(XKeyEvent* event, char* buffer, int bytes_buffer, KeySym* keysym_return, XComposeStatus* status);
KeySym XLookupKeysym(XKeyEvent* event, int index);
// Points into a buffer of the calling thread, valid until its next call.
char* XKeysymToString(KeySym keysym);
KeySym XStringToKeysym(const char* name);

// ---- Child processes ------------------------------------------------------------------

// Records process under pid (the registry closes it once it reports the exit).
// The handle is a Win32 HANDLE, declared as void* to keep <windows.h> out.
void ql_win32_register_child(int pid, void* process);
// pid once the child has ended (status = exit code & 0xff), 0 while it runs, -1 otherwise.
int ql_win32_child_exited(int pid, int* status);
// 0 when the child was terminated (exit code 1), -1 otherwise.
int ql_win32_kill_child(int pid);
