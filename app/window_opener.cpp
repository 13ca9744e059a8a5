#include "app/window_opener.h"

#include <mutex>
#include <thread>
#include <vector>

#include "app/file_manager.h"
#include "archive/child_process.h"
#include "archive/path_text.h"

namespace {

std::mutex g_mu;
bool g_closed = false;  // under g_mu

Atom ended_atom(Display* d) { return XInternAtom(d, "HOARDIX_OPENER_ENDED", False); }

}  // namespace

void opener_start(Display* display, Window window, const std::string& dir) {
    // An opener takes a leading "-" for an option of its own.
    std::string arg = kelvowrap::operand_path(dir);
    const Atom ended = ended_atom(display);
    std::thread([display, window, ended, arg] {
        // Whatever the opener prints would land in the report's echo.
        kelvowrap::RunOptions opt;
        opt.output_to_null = true;
        opt.who = "hoardix";
        int status = kelvowrap::run_argv({file_manager_program(), arg}, opt);
        std::lock_guard<std::mutex> lk(g_mu);
        if (g_closed) return;
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = ended;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = status;
        XSendEvent(display, window, False, NoEventMask, &ev);
        XFlush(display);
    }).detach();
}

bool opener_ended(const XClientMessageEvent& ev, int& status) {
    if (ev.message_type != ended_atom(ev.display)) return false;
    status = static_cast<int>(ev.data.l[0]);
    return true;
}

// The flag is never cleared: openers started later stay silent too.
void opener_display_closing() {
    std::lock_guard<std::mutex> lk(g_mu);
    g_closed = true;
}
