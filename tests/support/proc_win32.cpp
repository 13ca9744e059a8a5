#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <thread>

#include "base/command_line_win32.h"
#include "base/utf16_win32.h"
#include "tests/support/proc.h"

namespace {

bool same_name(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return towupper(x) == towupper(y); });
}

// This process's environment with the changes applied, as CreateProcessW takes it.
std::wstring child_environment(const ProcOptions& opt) {
    std::vector<std::wstring> vars;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) vars.emplace_back(p);
    FreeEnvironmentStringsW(block);
    auto drop = [&](const std::wstring& name) {
        vars.erase(std::remove_if(vars.begin(), vars.end(),
                                  [&](const std::wstring& v) {
                                      size_t eq = v.find(L'=', 1);  // "=C:=C:\x" names start with '='
                                      return eq != std::wstring::npos && same_name(v.substr(0, eq), name);
                                  }),
                   vars.end());
    };
    for (const std::string& k : opt.unset_env) drop(utf8_to_wide(k));
    for (const auto& kv : opt.set_env) {
        drop(utf8_to_wide(kv.first));
        vars.push_back(utf8_to_wide(kv.first) + L"=" + utf8_to_wide(kv.second));
    }
    std::wstring env;
    for (const std::wstring& v : vars) env += v + L'\0';
    env += L'\0';
    return env;
}

// One pipe whose child end is inheritable and whose parent end is not.
bool make_pipe(HANDLE& parent_end, HANDLE& child_end, bool child_reads) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE r, w;
    if (!CreatePipe(&r, &w, &sa, 0)) return false;
    parent_end = child_reads ? w : r;
    child_end = child_reads ? r : w;
    SetHandleInformation(parent_end, HANDLE_FLAG_INHERIT, 0);
    return true;
}

void drain(HANDLE h, std::string* sink) {
    char buf[65536];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) sink->append(buf, n);
}

// The child's C runtime writes text mode, "\r\n" per line; the tests compare lines.
void text_to_lines(std::string& s) {
    size_t w = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) s[w++] = s[i];
    s.resize(w);
}

}  // namespace

ProcOutput run_program(const std::string& program, const std::vector<std::string>& args, const ProcOptions& opt) {
    HANDLE out_r, out_w, err_r, err_w, in_r, in_w;
    if (!make_pipe(out_r, out_w, false) || !make_pipe(err_r, err_w, false) || !make_pipe(in_w, in_r, true))
        return ProcOutput{};

    // A path names the program (relative to this process, "/x" on the current
    // drive); a bare name is searched for as Windows does.
    std::wstring app;
    if (program.find_first_of("/\\") != std::string::npos) {
        wchar_t full[32768];
        DWORD n = GetFullPathNameW(utf8_to_wide(program).c_str(), 32768, full, nullptr);
        if (n > 0 && n < 32768) app.assign(full, n);
    }
    std::wstring cmd;
    append_quoted_arg(cmd, app.empty() ? utf8_to_wide(program) : app);
    for (const std::string& a : args) {
        cmd += L' ';
        append_quoted_arg(cmd, utf8_to_wide(a));
    }
    std::wstring env = child_environment(opt);
    std::wstring cwd = utf8_to_wide(opt.cwd);

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_r;
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessW(app.empty() ? nullptr : app.c_str(), &cmd[0], nullptr, nullptr, TRUE,
                                  CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &env[0],
                                  cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    CloseHandle(out_w);
    CloseHandle(err_w);
    CloseHandle(in_r);

    ProcOutput r;
    if (!started) {
        // Say why, so that a child that could not start is told from one that printed nothing.
        r.err = "run_program: CreateProcessW failed with error " + std::to_string(GetLastError()) + "\n";
        CloseHandle(out_r);
        CloseHandle(err_r);
        CloseHandle(in_w);
        r.status = 127;  // as a failed exec reports on POSIX
        return r;
    }
    // Both pipes are read at once so that a child filling one never blocks.
    std::thread err_reader(drain, err_r, &r.err);
    std::thread writer([&] {
        DWORD written;
        if (!opt.input.empty()) WriteFile(in_w, opt.input.data(), static_cast<DWORD>(opt.input.size()), &written, nullptr);
        CloseHandle(in_w);
    });
    drain(out_r, &r.out);
    err_reader.join();
    writer.join();
    CloseHandle(out_r);
    CloseHandle(err_r);
    text_to_lines(r.out);
    text_to_lines(r.err);

    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    r.status = static_cast<int>(code);
    return r;
}
