// The Xlib emulation's display connection, on a real Win32.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Last: Xlib's None, True and False are macros.
#include <X11/Xlib.h>

namespace {

TEST(X11Win32Display, ThreadsNeedNoSetUp) { EXPECT_EQ(XInitThreads(), 1); }

TEST(X11Win32Display, OneConnectionWhateverTheName) {
    Display* a = XOpenDisplay(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(XOpenDisplay(":0"), a);
    EXPECT_EQ(XOpenDisplay(nullptr), a);
    EXPECT_EQ(XCloseDisplay(a), 0);
}

TEST(X11Win32Display, ReopensAfterClose) {
    for (int round = 0; round < 3; ++round) {
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr) << "round " << round;
        EXPECT_EQ(XCloseDisplay(d), 0);
    }
}

// The module lock makes concurrent first opens agree on one display.
TEST(X11Win32Display, ConcurrentOpensShareOneDisplay) {
    const int kThreads = 8;
    std::vector<Display*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&got, i] { got[i] = XOpenDisplay(nullptr); });
    for (std::thread& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (Display* d : got) EXPECT_EQ(d, got[0]);
    XCloseDisplay(got[0]);
}

}  // namespace
