// The real program with its window on the test server, as a user would see
// it: started in the background, its window found by its title, its console
// output collected, and closed the way a window manager closes windows.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class WindowApp {
public:
    // Starts program with args and the test display in DISPLAY, in cwd
    // (the test's own when empty).
    WindowApp(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd);
    ~WindowApp();  // kills the program if it still runs

    // The program's top-level window with this title; 0 (and a test
    // failure) when none shows up in time.
    Window find_window(Display* dpy, const std::string& title);

    // What the program has written so far.
    std::string out() const;
    std::string err() const;

    // Sends WM_DELETE_WINDOW to win, as a window manager does on close.
    void close_window(Display* dpy, Window win);
    // Pings win (_NET_WM_PING) and waits for its answer: the program has
    // then handled the input sent before and the server has drawn what it
    // changed. False when no answer comes in time.
    bool caught_up(Display* dpy, Window win);
    // The exit status, 128 + signal when killed; -1 (and a test failure)
    // when the program has not ended in time.
    int wait_exit();
    // The program's process, for signals.
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string out_path_, err_path_;
    int status_ = -1;
};

// Polls until pred holds, within a generous bound; false when it never did.
bool eventually(const std::function<bool()>& pred);
