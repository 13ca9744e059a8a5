// No scratch tree outlives the process: a stop signal at any moment of the
// window's launch (which builds, scans and removes the example data) or of a
// console example or self-test leaves no /tmp/hoardix-mock-* or
// /tmp/hoardix-test-* behind, with the sampler running or not.
#include <gtest/gtest.h>
#include <glob.h>
#include <unistd.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/live_proc.h"
#include "tests/support/window_app.h"
#include "tests/support/x_test_display.h"

namespace {

const int kGenerousMs = 60000;

std::set<std::string> scratch_trees() {
    std::set<std::string> found;
    for (const char* pattern : {"/tmp/hoardix-mock-*", "/tmp/hoardix-test-*"}) {
        glob_t g;
        if (glob(pattern, 0, nullptr, &g) == 0)
            for (size_t i = 0; i < g.gl_pathc; ++i) found.insert(g.gl_pathv[i]);
        globfree(&g);
    }
    return found;
}

// Trees of other tests running at the same time come and go within
// milliseconds; one left behind stays (and is then known, so that the next
// case is judged by its own).
void expect_none_left(std::set<std::string>& known) {
    std::set<std::string> left;
    bool gone = eventually([&] {
        left.clear();
        for (const std::string& t : scratch_trees())
            if (!known.count(t)) left.insert(t);
        return left.empty();
    });
    EXPECT_TRUE(gone) << left.size() << " left behind, such as " << *left.begin();
    known.insert(left.begin(), left.end());
}

struct Launch {
    const char* name;
    std::vector<std::string> args;
    bool window;
    const char* done;  // printed once the scratch tree is gone
};

class ScratchCleanup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(test_display_name().empty()); }

    std::vector<std::pair<std::string, std::string>> env(bool window) const {
        if (window) return {{"DISPLAY", test_display_name()}};
        return {{"DISPLAY", ""}};
    }

    // How long the program takes to get past its scratch tree.
    long long time_to_done(const Launch& l) {
        LiveProc p;
        long long start = monotonic_ms();
        if (!p.start(HOARDIX_BIN, l.args, env(l.window)) || !p.wait_for_output(l.done, kGenerousMs)) return -1;
        long long took = monotonic_ms() - start;
        p.signal(SIGTERM);
        p.finish(kGenerousMs);
        return took;
    }
};

TEST_F(ScratchCleanup, AStopSignalAtAnyMomentLeavesNoTree) {
    const std::string log = "/tmp/hoardix-scratch-cleanup-" + std::to_string(getpid()) + ".csv";
    const Launch launches[] = {
        {"window", {}, true, "example tree, "},
        {"window with the sampler", {"--logging", log, "--interval", "0.05"}, true, "example tree, "},
        {"console example", {"--logic", "mock"}, false, "example tree, "},
        {"console self-test", {"--logic", "selftest"}, false, "selftest: "},
    };
    std::random_device seed_source;
    const unsigned seed = seed_source();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::set<std::string> known = scratch_trees();
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.name);
        long long span = time_to_done(l);
        ASSERT_GT(span, 0) << "never got past its scratch tree";
        std::uniform_int_distribution<long long> moment(0, span + span / 2);
        for (int i = 0; i < 20; ++i) {
            LiveProc p;
            ASSERT_TRUE(p.start(HOARDIX_BIN, l.args, env(l.window)));
            std::this_thread::sleep_for(std::chrono::milliseconds(moment(rng)));
            p.signal(SIGTERM);
            int status = p.finish(kGenerousMs);
            // Ended by the signal, by the sampler after it (0), or on its own before it came (0).
            EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << status << ": " << p.err();
        }
        expect_none_left(known);
    }
    std::remove(log.c_str());
}

}  // namespace
