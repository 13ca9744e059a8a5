// A real terminal for a test: a tmux pane on a private server, driven with
// send-keys and read back with capture-pane, as a user's terminal would be.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TmuxPane {
public:
    // Runs command (through sh) in a new width x height pane, the server's
    // socket and LANG=C.UTF-8 its own.
    TmuxPane(int width, int height, const std::string& command);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // The pane's text, a line a row, trailing blanks left off (as capture-pane gives it).
    std::vector<std::string> screen() const;
    // The same with the escape sequences of its colours and attributes (capture-pane -e).
    std::vector<std::string> styled_screen() const;
    // Waits until done(screen()) holds: true, or false after 30 seconds (the
    // screen then last read in *last). The waiting is only a bound, never the check.
    bool wait_for(const std::function<bool(const std::vector<std::string>&)>& done,
                  std::vector<std::string>* last = nullptr) const;
    // Waits until row (from 0) reads line, trailing blanks aside, as wait_for does.
    bool wait_for_row(size_t row, const std::string& line, std::vector<std::string>* last = nullptr) const;
    // Waits until the screen is exactly lines (trailing blanks of each, and blank rows at the end, aside).
    bool wait_for_screen(const std::vector<std::string>& lines, std::vector<std::string>* last = nullptr) const;
    // tmux key names ("Down", "Enter", "C-c") or literal text with literal set.
    void keys(const std::vector<std::string>& names, bool literal = false) const;
    // A tmux format for the pane, e.g. "#{alternate_on}".
    std::string format(const std::string& f) const;
    void resize(int width, int height) const;
    void kill() const;
    // The pid of the pane's shell's one child (the program under test), 0 when there is none.
    int child_pid() const;

private:
    std::string tmux(const std::vector<std::string>& args) const;
    std::string socket_;
};

// lines without trailing blanks, nor blank lines at the end.
std::vector<std::string> trimmed(std::vector<std::string> lines);
// The lines one after the other, each ended by a newline: a screen as a failure shows it.
std::string joined(const std::vector<std::string>& lines);
