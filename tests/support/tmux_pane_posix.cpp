#include "tests/support/tmux_pane.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/proc.h"

namespace {

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> trimmed(std::vector<std::string> lines) {
    for (std::string& l : lines) l = rstrip(l);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

bool TmuxPane::wait_for_row(size_t row, const std::string& line, std::vector<std::string>* last) const {
    return wait_for(
        [&](const std::vector<std::string>& s) {
            const auto t = trimmed(s);
            return row < s.size() && (row < t.size() ? t[row] : std::string()) == line;
        },
        last);
}

TmuxPane::TmuxPane(int width, int height, const std::string& command) {
    static int serial = 0;
    socket_ = "/tmp/hoardix-tmux-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height),
          "sh", "-c", command});
    tmux({"set-option", "-g", "remain-on-exit", "on"});
}

TmuxPane::~TmuxPane() {
    tmux({"kill-server"});
    unlink(socket_.c_str());
}

std::string TmuxPane::tmux(const std::vector<std::string>& args) const {
    std::vector<std::string> full = {"-u", "-S", socket_};
    full.insert(full.end(), args.begin(), args.end());
    ProcOptions o;
    o.set_env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    o.unset_env = {"TMUX", "DISPLAY"};
    return run_program("tmux", full, o).out;
}

std::vector<std::string> TmuxPane::screen() const { return split_lines(tmux({"capture-pane", "-p", "-t", "0"})); }

std::vector<std::string> TmuxPane::styled_screen() const {
    return split_lines(tmux({"capture-pane", "-e", "-p", "-t", "0"}));
}

bool TmuxPane::wait_for(const std::function<bool(const std::vector<std::string>&)>& done,
                        std::vector<std::string>* last) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        std::vector<std::string> s = screen();
        if (done(s)) return true;
        if (std::chrono::steady_clock::now() > until) {
            if (last) *last = s;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool TmuxPane::wait_for_screen(const std::vector<std::string>& lines, std::vector<std::string>* last) const {
    const std::vector<std::string> want = trimmed(lines);
    return wait_for([&](const std::vector<std::string>& s) { return trimmed(s) == want; }, last);
}

void TmuxPane::keys(const std::vector<std::string>& names, bool literal) const {
    std::vector<std::string> a = {"send-keys", "-t", "0"};
    if (literal) a.push_back("-l");
    a.insert(a.end(), names.begin(), names.end());
    tmux(a);
}

std::string TmuxPane::format(const std::string& f) const {
    std::string s = tmux({"display-message", "-p", "-t", "0", f});
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

void TmuxPane::resize(int width, int height) const {
    tmux({"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
}

void TmuxPane::kill() const { tmux({"kill-pane", "-t", "0"}); }

int TmuxPane::child_pid() const {
    const std::string shell = format("#{pane_pid}");
    std::ifstream in("/proc/" + shell + "/task/" + shell + "/children");
    int pid = 0;
    in >> pid;
    return pid;
}
