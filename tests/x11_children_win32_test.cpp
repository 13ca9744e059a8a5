// The child-process registry of the Windows module, with real child processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/utf16_win32.h"

#include <X11/Xlib.h>

namespace {

struct Child {
    int pid = 0;
    HANDLE process = nullptr;
};

// Starts the helper with the given arguments; the caller owns the handle.
Child start_child(const std::string& args) {
    wchar_t path[MAX_PATH];
    GetFullPathNameW(utf8_to_wide(std::string(CHILD_HELPER)).c_str(), MAX_PATH, path, nullptr);
    std::wstring cmd = L"\"" + std::wstring(path) + L"\" " + utf8_to_wide(args);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return Child{};
    CloseHandle(pi.hThread);
    return Child{static_cast<int>(pi.dwProcessId), pi.hProcess};
}

// Waits for the child's end without asking the registry (generous bound).
void wait_for_end(HANDLE process) { ASSERT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0); }

HANDLE duplicate(HANDLE h) {
    HANDLE d = nullptr;
    DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &d, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return d;
}

struct ExitCase {
    int code;
    int status;  // the low byte of the code
};

TEST(X11Win32Children, ExitedChildrenReportTheLowByteOfTheirCodeOnce) {
    const ExitCase cases[] = {{0, 0}, {3, 3}, {255, 255}, {256, 0}, {513, 1}};
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.code);
        Child child = start_child("exit " + std::to_string(c.code));
        ASSERT_NE(child.pid, 0);
        HANDLE watch = duplicate(child.process);
        ql_win32_register_child(child.pid, child.process);
        wait_for_end(watch);
        int status = -7;
        EXPECT_EQ(ql_win32_child_exited(child.pid, &status), child.pid);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ql_win32_child_exited(child.pid, &status), -1);  // collected: no longer registered
        CloseHandle(watch);
    }
}

TEST(X11Win32Children, ARunningChildIsZeroUntilKilledThenStatusOne) {
    Child child = start_child("wait");
    ASSERT_NE(child.pid, 0);
    HANDLE watch = duplicate(child.process);
    ql_win32_register_child(child.pid, child.process);
    int status = -7;
    EXPECT_EQ(ql_win32_child_exited(child.pid, &status), 0);
    EXPECT_EQ(status, -7);  // untouched while it runs
    EXPECT_EQ(ql_win32_kill_child(child.pid), 0);
    wait_for_end(watch);
    EXPECT_EQ(ql_win32_child_exited(child.pid, nullptr), child.pid);  // a null status is fine
    EXPECT_EQ(ql_win32_child_exited(child.pid, &status), -1);
    CloseHandle(watch);
}

TEST(X11Win32Children, UnregisteredProcessesCanBeKilledButNotPolled) {
    Child child = start_child("wait");
    ASSERT_NE(child.pid, 0);
    int status = -7;
    EXPECT_EQ(ql_win32_child_exited(child.pid, &status), -1);
    EXPECT_EQ(ql_win32_kill_child(child.pid), 0);
    wait_for_end(child.process);
    DWORD code = 0;
    GetExitCodeProcess(child.process, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(child.process);
    // A process id that names nothing: the first one past the ones in use is unknown to Windows.
    EXPECT_EQ(ql_win32_kill_child(0x7ffffff0), -1);
    EXPECT_EQ(ql_win32_child_exited(0x7ffffff0, &status), -1);
}

TEST(X11Win32Children, ReRegisteringAPidTakesTheNewHandle) {
    Child running = start_child("wait");
    Child done = start_child("exit 7");
    ASSERT_NE(running.pid, 0);
    ASSERT_NE(done.pid, 0);
    wait_for_end(done.process);
    ql_win32_register_child(running.pid, duplicate(running.process));
    EXPECT_EQ(ql_win32_child_exited(running.pid, nullptr), 0);
    ql_win32_register_child(running.pid, duplicate(done.process));  // now the ended one's handle
    int status = 0;
    EXPECT_EQ(ql_win32_child_exited(running.pid, &status), running.pid);
    EXPECT_EQ(status, 7);
    TerminateProcess(running.process, 0);
    CloseHandle(running.process);
    CloseHandle(done.process);
}

// The registry shares the display lock and outlives the display.
TEST(X11Win32Children, TheRegistryWorksUnderTheDisplayLockAndAfterClose) {
    Display* dpy = XOpenDisplay(nullptr);
    Child child = start_child("exit 5");
    ASSERT_NE(child.pid, 0);
    HANDLE watch = duplicate(child.process);
    XLockDisplay(dpy);
    ql_win32_register_child(child.pid, child.process);
    XUnlockDisplay(dpy);
    XCloseDisplay(dpy);
    wait_for_end(watch);
    int status = 0;
    EXPECT_EQ(ql_win32_child_exited(child.pid, &status), child.pid);
    EXPECT_EQ(status, 5);
    CloseHandle(watch);
}

}  // namespace
