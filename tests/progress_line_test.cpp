// The progress line of a console scan: shown on a terminal and erased before
// the report, never written into a pipe, and the report unchanged either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal.h"

namespace {

std::string run_on_terminal(const std::vector<std::string>& args, const char* threads) {
    // A small tree is scanned too fast to wait for.
    return ::run_on_terminal(args, {{"HOARDIX_PROGRESS_AFTER_MS", "0"}, {"HOARDIX_THREADS", threads}});
}

struct Case {
    const char* name;
    std::vector<std::string> args;  // after the tree's path is appended
};

std::vector<Case> cases(const std::string& root) {
    return {
        {"console table", {root, "-n", "5"}},
        {"console tree", {root, "--tree"}},
        {"scripted run", {"--logic", "run", root}},
    };
}

void make_tree(const TempTree& t) {
    for (int i = 0; i < 20; ++i) t.file("d" + std::to_string(i) + "/sub/f", 1000 * (i + 1));
}

TEST(ProgressLine, ShownOnATerminalAndErasedBeforeTheReport) {
    TempTree t;
    make_tree(t);
    for (const Case& c : cases(t.root())) {
        for (const char* threads : {"1", "4"}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + threads);
            ProcOutput piped = run_hoardix(c.args);
            ASSERT_EQ(piped.status, 0);
            std::string report = as_on_terminal(piped.out);
            std::string seen = run_on_terminal(c.args, threads);
            ASSERT_GT(seen.size(), report.size());
            EXPECT_EQ(seen.substr(seen.size() - report.size()), report);
            std::string progress = seen.substr(0, seen.size() - report.size());
            // The final figures: every directory and every byte of the tree.
            std::string line = "hoardix: scanning: 41 dirs, 205.1K so far";
            EXPECT_EQ(progress.rfind("\rhoardix: scanning: ", 0), 0u) << progress;
            EXPECT_NE(progress.find("\r" + line), std::string::npos) << progress;
            // Erased with blanks over its whole width, the cursor back at the start.
            std::string erase = "\r" + std::string(line.size(), ' ') + "\r";
            ASSERT_GE(progress.size(), erase.size());
            EXPECT_EQ(progress.substr(progress.size() - erase.size()), erase);
        }
    }
}

TEST(ProgressLine, AbsentOnAPipe) {
    TempTree t;
    make_tree(t);
    for (const Case& c : cases(t.root())) {
        SCOPED_TRACE(c.name);
        ProcOptions opt;
        opt.set_env = {{"HOARDIX_PROGRESS_AFTER_MS", "0"}};
        opt.unset_env = {"DISPLAY"};
        ProcOutput r = run_hoardix(c.args, opt);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find("scanning"), std::string::npos);
        EXPECT_EQ(r.out.find('\r'), std::string::npos);
    }
}

}  // namespace
