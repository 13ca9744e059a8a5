// The floor of a window's start-up: open the display, map a window of the
// scan window's size, draw one string once it is shown, and wait to be
// ended. The window bench times it against the real program.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    int scr = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 20, 20, 760, 600, 1, BlackPixel(dpy, scr),
                                     WhitePixel(dpy, scr));
    XStoreName(dpy, win, "bare window");
    XSelectInput(dpy, win, ExposureMask);
    XMapWindow(dpy, win);
    XEvent ev;
    XWindowEvent(dpy, win, ExposureMask, &ev);
    const char* text = "bare window";
    XDrawString(dpy, win, DefaultGC(dpy, scr), 20, 30, text, static_cast<int>(std::strlen(text)));
    XSync(dpy, False);
    pause();
    return 0;
}
