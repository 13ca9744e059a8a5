#include "framework/ql_screenshot.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/ql_png.h"

namespace {

// A window that is gone or not viewable makes the requests fail (BadWindow,
// BadMatch); Xlib's default handler would end the process in its own words.
// While capturing they are ignored: every request used is a round trip whose
// failure shows in its result.
int ignore_error(Display*, XErrorEvent*) { return 0; }

struct QuietErrors {
    XErrorHandler previous = XSetErrorHandler(ignore_error);
    ~QuietErrors() { XSetErrorHandler(previous); }
};

// One capture into rgb; false when the image could not be read.
bool capture(Display* display, Window window, int width, int height, std::vector<uint8_t>& rgb) {
    rgb.clear();
    if (width <= 0 || height <= 0) return true;  // nothing to read: counts as solid black
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    XImage* img = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
    if (!img) return false;
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            rgb[i++] = static_cast<uint8_t>(p >> 16);
            rgb[i++] = static_cast<uint8_t>(p >> 8);
            rgb[i++] = static_cast<uint8_t>(p);
        }
    }
    XDestroyImage(img);
    return true;
}

bool solid_black(const std::vector<uint8_t>& rgb) {
    for (uint8_t c : rgb)
        if (c != 0) return false;
    return true;
}

}  // namespace

bool ql_capture_window_rgb(Display* display, Window window, int& width, int& height, std::vector<uint8_t>& rgb,
                           std::string& err) {
    QuietErrors quiet;
    XWindowAttributes attr;
    if (XGetWindowAttributes(display, window, &attr)) {
        width = attr.width;
        height = attr.height;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Let the server finish what was drawn, and the window settle.
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!capture(display, window, width, height, rgb)) {
            err = "XGetImage failed";
            return false;
        }
        if (!solid_black(rgb)) break;
    }
    if (solid_black(rgb)) {
        err = "screenshot is solid black after retries";
        return false;
    }
    return true;
}

bool ql_screenshot_window(Display* display, Window window, int width, int height, const std::string& path,
                          std::string& err) {
    std::vector<uint8_t> rgb;
    return ql_capture_window_rgb(display, window, width, height, rgb, err) &&
           ql_write_png_rgb(path, width, height, rgb, err);
}
