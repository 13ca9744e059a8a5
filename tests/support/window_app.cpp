// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include "tests/support/window_app.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/x_test_display.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The name is built in a writable string because mkstemp replaces the six X characters in place.
// The file then exists and is empty; its descriptor is closed at once, since the child process
// opens the file again by name.
std::string scratch_file(const char* what) {
    std::string t = std::string("/tmp/hoardix-window-") + what + "-XXXXXX";
    int fd = mkstemp(&t[0]);
    if (fd >= 0) close(fd);
    return t;
}

}  // namespace

bool eventually(const std::function<bool()>& pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last try after the deadline: a condition that came true during the final 20 ms sleep, or
    // while a slow pred ran past the bound, still counts.
    return pred();
}

WindowApp::WindowApp(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd)
    : out_path_(scratch_file("out")), err_path_(scratch_file("err")) {
    // Fetched before the fork, because the first call may start the X server. Started in the
    // child, the server would belong to the wrong process and the test itself would know nothing
    // of it.
    const std::string display = test_display_name();
    pid_ = fork();
    if (pid_ == 0) {
        // No O_CREAT is needed: scratch_file has already made both files.
        int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC), err = open(err_path_.c_str(), O_WRONLY | O_TRUNC);
        dup2(out, 1);
        dup2(err, 2);
        setenv("DISPLAY", display.c_str(), 1);
        // Applied after DISPLAY, so an entry for DISPLAY in env overrides the test display.
        for (const auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        // _exit skips the exit handlers inherited from the test process, one of which stops the
        // shared X server. A directory that cannot be entered shows up in wait_exit as 126, a
        // program that cannot be executed as 127.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

WindowApp::~WindowApp() {
    // A negative status_ means that the child has not been reaped yet. Once wait_exit has reaped
    // it, the system may give the same pid to another process, so no signal may be sent then.
    // SIGKILL cannot be caught, so the waitpid that follows does not hang on a stubborn program.
    if (status_ < 0 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
}

// Looks only at the direct children of the root window, which is where top-level windows sit when
// no window manager reparents them. The title must match as a whole, and a window that is created
// but not yet viewable does not count, so callers get one that can be drawn on and clicked.
static Window child_titled(Display* dpy, const std::string& title) {
    Window root_ret, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_ret, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(dpy, kids[i], &name) && name) {
            XWindowAttributes wa;
            if (title == name && XGetWindowAttributes(dpy, kids[i], &wa) && wa.map_state == IsViewable)
                found = kids[i];
            XFree(name);
        }
    }
    if (kids) XFree(kids);
    return found;
}

Window WindowApp::find_window(Display* dpy, const std::string& title) {
    Window w = 0;
    if (!eventually([&] { return (w = child_titled(dpy, title)) != 0; }))
        ADD_FAILURE() << "no window titled " << title << "; stderr: " << err();
    return w;
}

std::string WindowApp::out() const { return read_all(out_path_); }
std::string WindowApp::err() const { return read_all(err_path_); }

// A WM_PROTOCOLS message to win, as a window manager sends it.
static void send_protocol(Display* dpy, Window win, const char* protocol, long l1, long l2) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, protocol, False));
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client has selected.
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    XSync(dpy, False);
}

void WindowApp::close_window(Display* dpy, Window win) { send_protocol(dpy, win, "WM_DELETE_WINDOW", CurrentTime, 0); }

bool WindowApp::caught_up(Display* dpy, Window win) {
    // Shared by all calls, so each ping has its own number. If ping 1 times out and its answer
    // arrives during ping 2, the numbers differ and the late answer is dropped.
    static long pings = 0;
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);  // where the answer goes
    send_protocol(dpy, win, "_NET_WM_PING", ++pings, static_cast<long>(win));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        XEvent got;
        // Takes every queued client message off the root before waiting again; those that do not
        // match both number and window are discarded.
        while (XCheckTypedWindowEvent(dpy, root, ClientMessage, &got))
            if (got.xclient.data.l[1] == pings && static_cast<Window>(got.xclient.data.l[2]) == win) return true;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, 20);
    }
    return false;
}

int WindowApp::wait_exit() {
    // A child can be reaped only once, so later calls return the stored status.
    if (status_ >= 0) return status_;
    int st = 0;
    bool ended = eventually([&] { return waitpid(pid_, &st, WNOHANG) == pid_; });
    if (!ended) {
        ADD_FAILURE() << "the program did not end";
        return -1;
    }
    // A program that exits with 2 gives 2; one ended by SIGKILL, signal 9, gives 137.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
}
