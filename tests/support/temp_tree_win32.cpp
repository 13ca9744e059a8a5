#include <windows.h>

#include <stdexcept>
#include <string>

#include "base/dir_ops.h"
#include "base/long_path_win32.h"
#include "base/utf16_win32.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

// Tests build trees deeper than 260 characters: every call goes through \\?\.
std::wstring long_path(const std::string& path) {
    // An empty result is treated as a path that could not be converted.
    std::wstring p = extended_path(path);
    if (p.empty()) throw std::runtime_error("bad path " + path);
    return p;
}

// With data null the file is filled with 'x'. Either way it goes out in blocks of at most 4096
// bytes, so 5000 bytes take writes of 4096 and 904.
void write_file(const TempTree& t, const std::string& rel, const char* data, size_t size) {
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) t.dir(rel.substr(0, slash));
    HANDLE h = CreateFileW(long_path(t.path(rel)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + rel);
    std::string block(4096, 'x');
    for (size_t done = 0; done < size;) {
        DWORD n = static_cast<DWORD>(size - done < 4096 ? size - done : 4096);
        DWORD written = 0;
        bool ok = WriteFile(h, data ? data + done : block.data(), n, &written, nullptr) && written == n;
        if (!ok) {
            // The handle is a plain value that no destructor closes, and an open file would get in
            // the way of removing the tree.
            CloseHandle(h);
            throw std::runtime_error("cannot write " + rel);
        }
        done += n;
    }
    CloseHandle(h);
}

// wine's CreateSymbolicLinkW reports success and makes nothing; there the host
// makes the link, which wine then shows as a reparse point like Windows does.
void host_symlink(const std::wstring& link, const std::string& absolute_target, const std::string& target) {
    typedef char*(CDECL * UnixName)(const wchar_t*);
    UnixName unix_name = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    // Only wine's kernel32 exports this function, so on Windows itself the missing link is
    // reported as a failure here.
    if (!unix_name) throw std::runtime_error("symlink failed");
    auto host_path = [&](const std::wstring& p) {
        char* s = unix_name(p.c_str());
        if (!s) throw std::runtime_error("symlink failed");
        std::string r = s;
        // wine allocates the returned name on the process heap and leaves freeing it to the
        // caller.
        HeapFree(GetProcessHeap(), 0, s);
        return r;
    };
    // An absolute target has to be translated into the host's naming. A relative one is passed as
    // the test wrote it, with its forward slashes, because ln stores the text unchanged.
    std::string to = absolute_target.empty() ? target : host_path(long_path(absolute_target));
    ProcOutput r = run_program("/bin/ln", {"-s", to, host_path(link)});
    if (r.status != 0) throw std::runtime_error("symlink failed: " + r.err);
}

}  // namespace

TempTree::TempTree() {
    wchar_t base[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, base);
    // When the buffer is too small the call returns the size it needs, which is more than
    // MAX_PATH.
    if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
    std::wstring dir(base, n);
    if (dir.back() == L'\\') dir.pop_back();
    // The process id keeps parallel test processes apart, and the tick count plus k separates the
    // trees of one process. Only a name already taken is worth another try; any other error ends
    // the loop.
    for (unsigned k = 0; k < 1000; ++k) {
        std::wstring candidate = dir + L"\\hoardix-tt-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount() + k);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            root_ = wide_to_utf8(candidate);
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot create a scratch directory");
}

TempTree::~TempTree() { remove_tree(root_); }

void TempTree::dir(const std::string& rel) const {
    size_t start = 0;
    // Each pass creates a longer prefix: "a/b" makes a, then a/b. Failures are ignored, since a
    // level may exist already.
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos) slash = rel.size();
        CreateDirectoryW(long_path(path(rel.substr(0, slash))).c_str(), nullptr);
        start = slash + 1;
    }
}

void TempTree::file(const std::string& rel, long size) const {
    write_file(*this, rel, nullptr, static_cast<size_t>(size));
}

void TempTree::text(const std::string& rel, const std::string& content) const {
    write_file(*this, rel, content.data(), content.size());
}

// Needs the privilege to create links (or developer mode); tests that rely on
// links skip when this throws.
void TempTree::symlink(const std::string& rel, const std::string& target) const {
    std::wstring link = long_path(path(rel));
    std::wstring to = utf8_to_wide(target);
    // Windows does not convert slashes in a link's stored target, so the link would not resolve
    // with forward ones.
    for (wchar_t& c : to)
        if (c == L'/') c = L'\\';
    // The flag must say whether the target is a directory, seen from the link's own folder.
    size_t slash = rel.rfind('/');
    std::string folder = slash == std::string::npos ? root_ : path(rel.substr(0, slash));
    bool absolute = target.size() > 1 && (target[1] == ':' || target[0] == '/' || target[0] == '\\');
    // A target that does not exist yet has no attributes and so gets a file link; create a
    // directory before linking to it.
    DWORD a = GetFileAttributesW(long_path(absolute ? target : folder + "/" + target).c_str());
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (!CreateSymbolicLinkW(link.c_str(), to.c_str(), flags)) throw std::runtime_error("symlink failed");
    // This asks about the link itself, not its target, so a dangling link still counts as made.
    if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) host_symlink(link, absolute ? target : "", target);
}

void TempTree::hard_link(const std::string& rel, const std::string& existing) const {
    if (!CreateHardLinkW(long_path(path(rel)).c_str(), long_path(path(existing)).c_str(), nullptr))
        throw std::runtime_error("cannot link " + rel + ": error " + std::to_string(GetLastError()));
}
