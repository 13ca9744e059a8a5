#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/child_process.h"
#include "archive/refuse.h"
#include "base/command_line_win32.h"
#include "base/utf16_win32.h"

namespace kelvowrap {

namespace {

constexpr int kSigInt = 2;  // what Ctrl-C and Ctrl-Break are reported as

std::atomic<int> g_signal{0};
bool g_scope_active = false;

// Runs on a thread of its own. The child shares the console and gets the same
// event, so it only has to be waited for.
BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    int none = 0;
    g_signal.compare_exchange_strong(none, kSigInt);
    return TRUE;
}

int cannot_exec(const std::string& program, const char* why) {
    return refuse(kRunCannotExec, "cannot run %s: %s", program.c_str(), why);
}

HANDLE open_child_stdout(const std::string& path) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileW(utf8_to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

InterruptScope::InterruptScope() {
    g_signal = 0;
    g_scope_active = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
}

InterruptScope::~InterruptScope() {
    if (g_scope_active) SetConsoleCtrlHandler(on_console_event, FALSE);
    g_scope_active = false;
}

int interrupt_signal() { return g_scope_active ? g_signal.load() : 0; }

int run_argv(const std::vector<std::string>& args, const RunOptions& opt) {
    if (args.empty()) return kRunNoChild;
    if (int sig = interrupt_signal()) return kRunSignalBase + sig;
    std::wstring line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += L' ';
        append_quoted_arg(line, utf8_to_wide(args[i]));
    }
    STARTUPINFOW si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    HANDLE out = INVALID_HANDLE_VALUE;
    if (!opt.stdout_path.empty()) {
        out = open_child_stdout(opt.stdout_path);
        if (out == INVALID_HANDLE_VALUE) return cannot_exec(args[0], "cannot create its output file");
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    // The program is searched for in this process's directory and PATH, never in opt.cwd.
    std::wstring cwd = utf8_to_wide(opt.cwd);
    PROCESS_INFORMATION pi;
    std::fflush(nullptr);
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, out != INVALID_HANDLE_VALUE, 0, nullptr,
                             cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    DWORD err = GetLastError();
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!ok) {
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_ACCESS_DENIED ||
            err == ERROR_BAD_EXE_FORMAT || err == ERROR_DIRECTORY)
            return cannot_exec(args[0], "the program cannot be started");
        errno = EAGAIN;
        std::perror("fork");
        return kRunNoChild;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (int sig = interrupt_signal()) return kRunSignalBase + sig;
    return static_cast<int>(code);
}

}  // namespace kelvowrap
