// A registry of child processes: non-blocking exit checks in the manner of
// waitpid(WNOHANG) and termination in the manner of kill, keyed by process id.
#include "win32/x11_state_win32.h"

void ql_win32_register_child(int pid, void* process) {
    Lock lock(g_mu);
    g_children[pid] = static_cast<HANDLE>(process);  // a handle it replaces stays open
}

int ql_win32_child_exited(int pid, int* status) {
    Lock lock(g_mu);
    auto it = g_children.find(pid);
    if (it == g_children.end()) return -1;
    DWORD code = 0;
    if (!GetExitCodeProcess(it->second, &code)) return -1;
    if (code == STILL_ACTIVE) return 0;
    if (status) *status = static_cast<int>(code & 0xff);
    CloseHandle(it->second);
    g_children.erase(it);
    return pid;
}

int ql_win32_kill_child(int pid) {
    Lock lock(g_mu);
    auto it = g_children.find(pid);
    if (it != g_children.end()) return TerminateProcess(it->second, 1) ? 0 : -1;  // the exit is collected later
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!h) return -1;
    BOOL ok = TerminateProcess(h, 1);
    CloseHandle(h);
    return ok ? 0 : -1;
}
