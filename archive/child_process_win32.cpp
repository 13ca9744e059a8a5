// <windows.h> first: it uses Xlib's macro names as plain identifiers. Xlib
// brings the child registry, which the display shares.
#include <windows.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/child_process.h"
#include "base/command_line_win32.h"
#include "base/utf16_win32.h"

namespace kelvowrap {

namespace {

constexpr int kSigInt = 2;  // what Ctrl-C and Ctrl-Break are reported as

std::atomic<int> g_signal{0};
std::atomic<int> g_running_pid{0};  // the child being waited for, 0 between children
bool g_scope_active = false;

// Runs on a thread of its own. The child shares the console and gets the
// same event, so after the first it only has to be waited for; a second one
// ends it.
BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    int none = 0;
    if (!g_signal.compare_exchange_strong(none, kSigInt)) {
        if (int pid = g_running_pid.load()) ql_win32_kill_child(pid);
    }
    return TRUE;
}

// The words the C runtime has for the error, so that the message reads as it
// does where exec fails.
int cannot_exec(const char* who, const std::string& program, DWORD err) {
    int e = err == ERROR_ACCESS_DENIED ? EACCES : err == ERROR_BAD_EXE_FORMAT ? ENOEXEC : ENOENT;
    std::fprintf(stderr, "%s: cannot run %s: %s\n", who, program.c_str(), std::strerror(e));
    return kRunCannotExec;
}

// A registered child's status once it has ended. The registry keeps only the
// low byte, as a POSIX status does; a code whose low byte is 0 is still a failure.
int wait_for_child(int pid, HANDLE process) {
    g_running_pid = pid;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    int status = 1;
    ql_win32_child_exited(pid, &status);  // closes the handle
    g_running_pid = 0;
    return status == 0 && code != 0 ? kExitFailure : status;
}

// The full path of a program named with a directory, resolved in this
// process's directory; empty for a bare name.
std::wstring program_file(const std::string& name) {
    if (name.find_first_of("/\\:") == std::string::npos) return std::wstring();
    std::wstring wide = utf8_to_wide(name);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return wide;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    full.resize(n);
    return full;
}

HANDLE open_child_stdout(const std::string& path) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileW(utf8_to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE open_null_device() {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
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
    if (!opt.stdout_path.empty() || opt.output_to_null) {
        out = opt.output_to_null ? open_null_device() : open_child_stdout(opt.stdout_path);
        if (out == INVALID_HANDLE_VALUE) return cannot_exec(opt.who, args[0], GetLastError());
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out;
        si.hStdError = opt.output_to_null ? out : GetStdHandle(STD_ERROR_HANDLE);
    }
    // A bare name is searched for in this process's directory and PATH, never in
    // opt.cwd. A name with a directory runs as that very file: given only the
    // command line, Windows would add ".exe" to a name without an extension.
    std::wstring program = program_file(args[0]);
    std::wstring cwd = utf8_to_wide(opt.cwd);
    PROCESS_INFORMATION pi;
    std::fflush(nullptr);
    BOOL ok = CreateProcessW(program.empty() ? nullptr : program.c_str(), &line[0], nullptr, nullptr,
                             out != INVALID_HANDLE_VALUE, 0, nullptr, cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    DWORD err = GetLastError();
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!ok) {
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_ACCESS_DENIED ||
            err == ERROR_BAD_EXE_FORMAT || err == ERROR_DIRECTORY)
            return cannot_exec(opt.who, args[0], err);
        errno = EAGAIN;
        std::perror("fork");
        return kRunNoChild;
    }
    CloseHandle(pi.hThread);
    int pid = static_cast<int>(pi.dwProcessId);
    ql_win32_register_child(pid, pi.hProcess);
    int status = wait_for_child(pid, pi.hProcess);
    if (int sig = interrupt_signal()) return kRunSignalBase + sig;
    return status;
}

}  // namespace kelvowrap
