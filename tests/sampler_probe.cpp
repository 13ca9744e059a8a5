// A plain X window of its own with the framework's sampler started on it,
// for the sampler tests: they send it signals, close it, or let it capture.
//
//   sampler_probe [common options] [BACKGROUND [busy]]
//
// BACKGROUND is a hex colour (default 336699); 000000 gives a solid black
// window without the marker rectangle. "busy" makes the main thread use the
// display connection without pause while the sampler runs. The window is
// 200x150 unless --geometry says otherwise. "ready" on standard output once
// the window is mapped and drawn; a line "close" on standard input closes it,
// "close-slowly" closes the display and then waits three seconds before it ends.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/ql_log_values.h"
#include "framework/ql_options.h"
#include "framework/ql_sampler.h"
#include "tests/sampler_probe_pattern.h"

int main(int argc, char** argv) {
    XInitThreads();
    QlOptions opts;
    int parsed = ql_options_parse(argc, argv, "sampler_probe", "1", nullptr, {}, ql_log_value_names(), opts);
    if (parsed != 0) return parsed == 1 ? 0 : 2;
    ProbePattern pat;
    pat.width = opts.width ? opts.width : 200;
    pat.height = opts.height ? opts.height : 150;
    if (!opts.rest.empty()) pat.background = static_cast<unsigned long>(std::strtoul(opts.rest[0].c_str(), nullptr, 16));
    pat.marker = pat.background != 0;
    const bool busy = opts.rest.size() > 1 && opts.rest[1] == "busy";

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("sampler_probe: cannot open display\n", stderr);
        return 1;
    }
    int scr = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 0, 0, static_cast<unsigned>(pat.width),
                                     static_cast<unsigned>(pat.height), 0, BlackPixel(dpy, scr), pat.background);
    ql_start_common(dpy, win, opts, "hoardix");
    XSelectInput(dpy, win, ExposureMask);
    XMapWindow(dpy, win);
    GC gc = DefaultGC(dpy, scr);
    XSetForeground(dpy, gc, kProbeMarkerColour);

    bool announced = false;
    struct pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != Expose || ev.xexpose.count != 0) continue;
            if (pat.marker)
                XFillRectangle(dpy, win, gc, kProbeMarkerX, kProbeMarkerY, kProbeMarkerW, kProbeMarkerH);
            XSync(dpy, False);
            if (!announced) {
                std::printf("ready\n");
                std::fflush(stdout);
                announced = true;
            }
        }
        if (busy) XSync(dpy, False);
        if (poll(fds, 2, busy ? 0 : 50) <= 0 || !(fds[1].revents & (POLLIN | POLLHUP))) continue;
        char line[64];
        ssize_t n = read(0, line, sizeof line - 1);
        if (n <= 0) fds[1].fd = -1;  // no one to say "close": run until the sampler ends it
        if (n > 0 && std::strncmp(line, "close-slowly", 12) == 0) {
            // The display goes first and the process lives on past the capture's due time.
            ql_common_display_closing();
            XCloseDisplay(dpy);
            sleep(3);
            return 0;
        }
        if (n > 0 && std::strncmp(line, "close", 5) == 0) break;
    }
    // The way the window's loop ends: the exit handlers write the log's last row.
    XCloseDisplay(dpy);
    return 0;
}
