// The real hoardix.exe window under a real Win32 (wine in CI): the capture
// and its colours, the CSV log, and a scan typed into the form. Every test
// here shows a window, so they take turns on the one desktop.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/command_line_win32.h"
#include "base/utf16_win32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/png_decode.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/win_clipboard_win32.h"
#include "tests/support/win_pointer_win32.h"

namespace {

const wchar_t* const kTitle = L"hoardix - util_formdeck";
const std::string kHeader = "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes";
const int kWidth = 760, kHeight = 600;
const int kBound = 30000;  // ms: generous for one step on a loaded machine

// On the clock, not by counting sleeps: a slow predicate must not stretch the bound.
bool wait_until(const std::function<bool()>& pred, int timeout_ms = kBound) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
    while (GetTickCount64() < end) {
        if (pred()) return true;
        Sleep(20);
    }
    return pred();
}

std::string crlf_to_lf(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// The program started with its window, read while it runs.
// This process's environment without DISPLAY, as a Windows desktop gives it.
std::wstring environment_without_display() {
    std::wstring env;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
        if (_wcsnicmp(p, L"DISPLAY=", 8) != 0) env += std::wstring(p) + L'\0';
    FreeEnvironmentStringsW(block);
    return env + L'\0';
}

// How the program is started: by default with its output in a pipe the test
// reads; or as a double click starts it (a console of its own, nothing
// redirected); or attached to a console the test made, writing to its screen.
enum class Start { kPipe, kDoubleClick, kConsole };

class WindowProc {
public:
    WindowProc(const std::vector<std::string>& args, const std::string& cwd, bool with_display = true,
               Start how = Start::kPipe) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE out_r, out_w;
        if (!CreatePipe(&out_r, &out_w, &sa, 0)) return;
        SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
        std::wstring cmd;
        append_quoted_arg(cmd, utf8_to_wide(HOARDIX_BIN));
        for (const std::string& a : args) {
            cmd += L' ';
            append_quoted_arg(cmd, utf8_to_wide(a));
        }
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out_w;
        si.hStdError = out_w;
        HANDLE console = INVALID_HANDLE_VALUE;
        if (how == Start::kConsole) {
            console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                  OPEN_EXISTING, 0, nullptr);
            si.hStdOutput = si.hStdError = console;
            si.hStdInput = nullptr;
        }
        if (how == Start::kDoubleClick) si.dwFlags = 0;
        std::wstring wcwd = utf8_to_wide(cwd);
        std::wstring env = environment_without_display();
        BOOL ok = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, how != Start::kDoubleClick,
                                 CREATE_UNICODE_ENVIRONMENT | (how == Start::kDoubleClick ? CREATE_NEW_CONSOLE : 0),
                                 with_display ? nullptr : &env[0], wcwd.empty() ? nullptr : wcwd.c_str(), &si, &pi_);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        if (ok) {
            reader_ = std::thread([this, out_r] { read_until_exit(out_r); });
        } else {
            CloseHandle(out_r);
        }
        CloseHandle(out_w);
    }
    ~WindowProc() {
        if (pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
        if (reader_.joinable()) reader_.join();
        if (pi_.hProcess) CloseHandle(pi_.hProcess);
        if (pi_.hThread) CloseHandle(pi_.hThread);
    }
    bool started() const { return pi_.hProcess != nullptr; }
    DWORD pid() const { return pi_.dwProcessId; }

    // Standard output and error together, lines ending in "\n".
    std::string out() {
        std::lock_guard<std::mutex> lock(mu_);
        return crlf_to_lf(out_);
    }

    // The program's own top-level window, once it is there.
    HWND window() {
        HWND found = nullptr;
        wait_until([&] {
            for (HWND h = FindWindowExW(nullptr, nullptr, nullptr, kTitle); h; h = FindWindowExW(nullptr, h, nullptr, kTitle)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                if (pid == pi_.dwProcessId) found = h;
            }
            return found != nullptr;
        });
        return found;
    }

    // The exit status, or -1 when it has not ended within the bound.
    int wait_exit() {
        if (WaitForSingleObject(pi_.hProcess, kBound) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        if (reader_.joinable()) reader_.join();
        return static_cast<int>(code);
    }

private:
    // Polls rather than reading to the end: the desktop process that the
    // first window on a display brings up may inherit the pipe and keep it
    // open long after the program has ended.
    void read_until_exit(HANDLE pipe) {
        for (bool ended = false;;) {
            DWORD avail = 0;
            if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &avail, nullptr)) break;
            if (avail == 0) {
                if (ended) break;
                ended = WaitForSingleObject(pi_.hProcess, 10) == WAIT_OBJECT_0;  // one more look after the exit
                continue;
            }
            std::string buf(avail, '\0');
            DWORD n = 0;
            if (!ReadFile(pipe, &buf[0], avail, &n, nullptr)) break;
            std::lock_guard<std::mutex> lock(mu_);
            out_.append(buf, 0, n);
        }
        CloseHandle(pipe);
    }

    PROCESS_INFORMATION pi_ = {};
    std::thread reader_;
    std::mutex mu_;
    std::string out_;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb pixel(const DecodedPng& d, int x, int y) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)) * 3;
    return Rgb{d.rgb[i], d.rgb[i + 1], d.rgb[i + 2]};
}

::std::ostream& operator<<(::std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Within a few steps of the colour: the controls are shaded, so their fill
// runs a little to either side of the theme's own value.
bool close_to(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12; }

// The bands of rows inside [x0,x1)x[y0,y1) that hold a pixel of the colour:
// one per line of text. A glyph may leave a row or two without ink (the gap
// above a descender), lines are further apart.
int text_bands(const DecodedPng& d, Rgb ink, int x0, int y0, int x1, int y1) {
    int bands = 0, blank = 3;
    for (int y = y0; y < y1; ++y) {
        bool inked = false;
        for (int x = x0; x < x1 && !inked; ++x) inked = pixel(d, x, y) == ink;
        if (inked && blank >= 3) ++bands;
        blank = inked ? 0 : blank + 1;
    }
    return bands;
}

// A theme's background, field (surface) and text colours, as its table gives them.
struct ThemeCase {
    const char* name;
    Rgb background, surface, text;
};

const ThemeCase kThemes[] = {
    {"github-dark", {0x0d, 0x11, 0x17}, {0x16, 0x1b, 0x22}, {0xe6, 0xed, 0xf3}},
    {"github-light", {0xff, 0xff, 0xff}, {0xf6, 0xf8, 0xfa}, {0x1f, 0x23, 0x28}},
};

TEST(WindowsWindow, ScreenshotShowsTheExampleReportInTheThemesColours) {
    for (const ThemeCase& c : kThemes) {
        SCOPED_TRACE(c.name);
        TempTree t;
        std::string png = t.path("shots/window.png");
        WindowProc app({"--theme", c.name, "--screenshot", png}, t.root());
        ASSERT_TRUE(app.started()) << GetLastError();
        ASSERT_EQ(app.wait_exit(), 0) << app.out();
        EXPECT_NE(app.out().find("screenshot written to " + png + "\n"), std::string::npos) << app.out();
        DecodedPng d = decode_png_independently(png);
        ASSERT_TRUE(d.ok) << d.error;
        ASSERT_EQ(d.width, kWidth);
        ASSERT_EQ(d.height, kHeight);
        EXPECT_TRUE(std::any_of(d.rgb.begin(), d.rgb.end(), [](uint8_t v) { return v != 0; })) << "solid black";

        EXPECT_EQ(pixel(d, 5, 5), c.background);        // the window's own background
        EXPECT_EQ(pixel(d, 10, 400), c.background);     // left of the report view
        EXPECT_PRED2(close_to, pixel(d, 730, 28), c.surface);   // inside the Directory field, right of its hint
        EXPECT_PRED2(close_to, pixel(d, 730, 540), c.surface);  // inside the report view, below its text
        // The example report: its 8 lines in the view, and the status and summary lines.
        EXPECT_EQ(text_bands(d, c.text, 22, 316, 738, 550), 8);
        EXPECT_EQ(text_bands(d, c.text, 20, 286, 740, 308), 1);
        EXPECT_EQ(text_bands(d, c.text, 20, 560, 740, 582), 1);
    }
}

// Rows of a log, each checked whole: the header, then stamped rows.
struct LogRows {
    std::vector<std::string> events;
    std::vector<unsigned long long> free_bytes;
    bool header_first = false;
};

LogRows log_rows(const std::string& path) {
    LogRows r;
    std::vector<std::string> lines = split_lines(crlf_to_lf(read_file_bytes(path)));
    r.header_first = !lines.empty() && lines[0] == kHeader;
    const std::regex row(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ,hoardix,(sample,(\d+),(\d+)|shutdown,,))");
    for (size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, row)) {
            ADD_FAILURE() << "not a whole row: " << lines[i];
            continue;
        }
        r.events.push_back(m[2].matched ? "sample" : "shutdown");
        if (m[2].matched) r.free_bytes.push_back(std::stoull(m[2].str()));
    }
    return r;
}

// The free bytes of the drive the program runs on, in whole 4096-byte blocks.
unsigned long long free_blocks_bytes(const std::string& dir) {
    ULARGE_INTEGER avail, total, free_bytes;
    std::wstring root = utf8_to_wide(dir.substr(0, 3));
    if (!GetDiskFreeSpaceExW(root.c_str(), &avail, &total, &free_bytes)) return 0;
    return avail.QuadPart / 4096 * 4096;
}

TEST(WindowsWindow, LogAndScreenshotWriteASampleThenTheShutdownRow) {
    TempTree t;
    WindowProc app({"--logging", "run.csv", "--screenshot", "shot.png"}, t.root());
    ASSERT_EQ(app.wait_exit(), 0) << app.out();
    LogRows rows = log_rows(t.path("run.csv"));
    EXPECT_TRUE(rows.header_first);
    EXPECT_EQ(rows.events, (std::vector<std::string>{"sample", "shutdown"}));
    ASSERT_EQ(rows.free_bytes.size(), 1u);
    unsigned long long now = free_blocks_bytes(t.root());
    EXPECT_EQ(rows.free_bytes[0] % 4096, 0u);
    // The drive's free space moves a little while tests write files.
    EXPECT_LT(rows.free_bytes[0] > now ? rows.free_bytes[0] - now : now - rows.free_bytes[0], 1ull << 30);
    EXPECT_TRUE(decode_png_independently(t.path("shot.png")).ok);
}

TEST(WindowsWindow, LogSamplesUntilTheWindowIsClosed) {
    TempTree t;
    WindowProc app({"--logging", "run.csv", "--interval", "1"}, t.root());
    ASSERT_TRUE(app.started());
    HWND h = app.window();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(wait_until([&] { return log_rows(t.path("run.csv")).events.size() >= 3; }));
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0);
    LogRows rows = log_rows(t.path("run.csv"));
    EXPECT_TRUE(rows.header_first);
    ASSERT_GE(rows.events.size(), 4u);
    EXPECT_EQ(std::count(rows.events.begin(), rows.events.end(), "shutdown"), 1);
    EXPECT_EQ(rows.events.back(), "shutdown");
}

// Unshifted keys only: a posted message carries no shift state.
void type(HWND h, const std::string& text) {
    for (char c : text) {
        WPARAM vk = c >= 'a' && c <= 'z' ? static_cast<WPARAM>(c - 'a' + 'A') : c == '-' ? VK_OEM_MINUS : static_cast<WPARAM>(c);
        PostMessageW(h, WM_KEYDOWN, vk, 1);
        PostMessageW(h, WM_KEYUP, vk, 1 | (3u << 30));
    }
}

void click(HWND h, int x, int y) {
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST(WindowsWindow, ScanRunsOnWhatIsTypedIntoTheForm) {
    TempTree t;
    t.file("big/a.bin", 50000);
    t.file("small/b.bin", 100);
    t.file("mid/c.bin", 3000);
    const std::string parent = t.root().substr(0, t.root().find_last_of("\\/"));
    const std::string name = t.root().substr(parent.size() + 1);
    ProcOptions opt;
    opt.cwd = parent;
    ProcOutput mock = run_hoardix({"--logic", "mock"}, opt);
    ASSERT_EQ(mock.status, 0) << mock.err;
    ProcOutput console = run_hoardix({name, "-n", "2", "--min-size", "0", "--depth", "2"}, opt);
    ASSERT_EQ(console.status, 0) << console.err;
    ASSERT_EQ(split_lines(console.out).size(), 4u) << console.out;  // two rows below the header

    WindowProc app({}, parent);
    ASSERT_TRUE(app.started());
    HWND h = app.window();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(wait_until([&] { return app.out() == mock.out; })) << app.out() << "--- not ---\n" << mock.out;
    click(h, 400, 66);  // the Top N field
    type(h, "2");
    click(h, 400, 28);  // the Directory field
    type(h, name);
    PostMessageW(h, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(h, WM_KEYUP, VK_RETURN, 1 | (3u << 30));
    EXPECT_TRUE(wait_until([&] { return app.out() == mock.out + console.out; })) << app.out();

    click(h, 95, 258);  // Scan again, with the button
    EXPECT_TRUE(wait_until([&] { return app.out() == mock.out + console.out + console.out; })) << app.out();
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0);
}

// A Windows desktop names no display: a bare command line opens the window
// all the same, with the example report, echoed as on Linux.
TEST(WindowsWindow, NoArgumentWithoutDisplayOpensTheWindowWithTheExampleReport) {
    TempTree t;
    ProcOutput mock = run_hoardix({"--logic", "mock"});
    ASSERT_EQ(mock.status, 0) << mock.err;
    {
        WindowProc app({}, t.root(), false);
        ASSERT_TRUE(app.started());
        HWND h = app.window();
        ASSERT_NE(h, nullptr) << app.out();
        ASSERT_TRUE(wait_until([&] { return app.out() == mock.out; })) << app.out();
        PostMessageW(h, WM_CLOSE, 0, 0);
        EXPECT_EQ(app.wait_exit(), 0);
    }
    // Common options still leave the command line bare.
    const std::string png = t.path("shot.png");
    WindowProc shot({"--theme", kThemes[0].name, "--screenshot", png}, t.root(), false);
    ASSERT_EQ(shot.wait_exit(), 0) << shot.out();
    DecodedPng d = decode_png_independently(png);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(text_bands(d, kThemes[0].text, 22, 316, 738, 550), 8);
}

// Started by a double click the program gets a console of its own, which it
// gives back: no empty console window stays behind the window.
TEST(WindowsWindow, ADoubleClickLeavesNoConsoleBehind) {
    TempTree t;
    WindowProc app({}, t.root(), false, Start::kDoubleClick);
    ASSERT_TRUE(app.started());
    HWND h = app.window();
    ASSERT_NE(h, nullptr);
    FreeConsole();
    EXPECT_FALSE(AttachConsole(app.pid()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));  // the process has no console
    FreeConsole();
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0);
}

// The text of a console's screen, row after row, blanks at the ends dropped.
std::string console_text() {
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    std::string text;
    if (out != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(out, &info)) {
        std::vector<wchar_t> row(static_cast<size_t>(info.dwSize.X));
        for (SHORT y = 0; y < info.dwSize.Y; ++y) {
            DWORD n = 0;
            ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &n);
            std::string line = wide_to_utf8(std::wstring(row.data(), n));
            line.erase(line.find_last_not_of(' ') + 1);
            text += line + "\n";
        }
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return text;
}

// Started from a console (the test's own, as a prompt's would be), the window
// leaves it in place and echoes each report onto its screen.
TEST(WindowsWindow, StartedFromAConsoleTheEchoReachesThatConsole) {
    TempTree t;
    ProcOutput mock = run_hoardix({"--logic", "mock"});
    ASSERT_EQ(mock.status, 0) << mock.err;
    std::vector<std::string> lines = split_lines(crlf_to_lf(mock.out));
    ASSERT_GE(lines.size(), 3u);
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    WindowProc app({}, t.root(), false, Start::kConsole);
    ASSERT_TRUE(app.started());
    HWND h = app.window();
    EXPECT_NE(h, nullptr);
    std::string expected;
    for (const std::string& l : lines) expected += l + "\n";
    EXPECT_TRUE(wait_until([&] { return console_text().find(expected) == 0; })) << console_text();
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0);
    FreeConsole();
}

// Real key presses on wine's desktop: Alt+F4 closes as the close button does.
TEST(WindowsWindow, AltF4ClosesTheWindowWithStatus0AndTheShutdownRow) {
    TempTree t;
    WindowProc app({"--logging", "run.csv"}, t.root(), false);
    ASSERT_TRUE(app.started());
    HWND h = app.window();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(wait_until([&] { return !log_rows(t.path("run.csv")).events.empty(); }));
    ASSERT_TRUE(wait_until([&] {
        SetForegroundWindow(h);
        return GetForegroundWindow() == h;
    }));
    INPUT in[4] = {};
    const WORD keys[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(SendInput(4, in, sizeof(INPUT)), 4u);
    EXPECT_EQ(app.wait_exit(), 0);
    LogRows rows = log_rows(t.path("run.csv"));
    ASSERT_FALSE(rows.events.empty());
    EXPECT_EQ(rows.events.back(), "shutdown");
    EXPECT_EQ(std::count(rows.events.begin(), rows.events.end(), "shutdown"), 1);
}

// ---- The window as an explorer, driven by real input ------------------------
// SendInput on wine's desktop: the pointer moves onto the window and presses,
// the wheel turns, keys go to the foreground window, as a user's would. What
// the window shows is read back from the screen through the window's DC.

// The report view, the status line and where a report line lies, as the form
// draws them: the emulation's font makes rows of 19 pixels.
const RECT kViewBox = {20, 314, 740, 552}, kStatusBox = {20, 286, 740, 308};
const POINT kTopN = {300, 66}, kScanButton = {95, 259}, kUpButton = {640, 259};
int line_y(int k) { return 328 + 19 * k; }
// The middle of a listing's first row, under its header.
const int kListRow0 = 358;

using Pixels = std::vector<uint32_t>;

// The box of the window's client area as it is on the screen now.
Pixels screen_pixels(HWND h, const RECT& box) {
    const int w = box.right - box.left, ht = box.bottom - box.top;
    Pixels p(static_cast<size_t>(w) * static_cast<size_t>(ht));
    HDC dc = GetDC(h);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, ht);
    HGDIOBJ old = SelectObject(mem, bmp);
    bool ok = BitBlt(mem, 0, 0, w, ht, dc, box.left, box.top, SRCCOPY);
    SelectObject(mem, old);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -ht;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    if (!ok || GetDIBits(mem, bmp, 0, static_cast<UINT>(ht), p.data(), &bi, DIB_RGB_COLORS) != ht) p.clear();
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(h, dc);
    return p;
}

bool uniform(const Pixels& p) { return std::all_of(p.begin(), p.end(), [&](uint32_t v) { return v == p.front(); }); }

void send(std::vector<INPUT> in) {
    ASSERT_EQ(SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)), in.size());
}

INPUT key_input(WORD vk, bool up) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_UP || vk == VK_LEFT || vk == VK_RIGHT) i.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return i;
}

// The program's window on top with the keys, as after a click on its frame.
class RealInput {
public:
    explicit RealInput(HWND h) : h_(h) {}
    bool to_front() {
        return wait_until([&] {
            SetForegroundWindow(h_);
            return GetForegroundWindow() == h_;
        });
    }
    // Where at, in the window, is on the screen.
    POINT on_screen(POINT at) const {
        ClientToScreen(h_, &at);
        return at;
    }
    // A click lands on whatever window is on top there: ours is brought up first.
    void click(POINT at, int times = 1) {
        ASSERT_TRUE(to_front());
        std::vector<INPUT> in;
        for (int i = 0; i < times; ++i) {
            in.push_back(pointer_input(on_screen(at), MOUSEEVENTF_LEFTDOWN));
            in.push_back(pointer_input(on_screen(at), MOUSEEVENTF_LEFTUP));
        }
        send(in);
    }
    void right_click(POINT at) {
        ASSERT_TRUE(to_front());
        send({pointer_input(on_screen(at), MOUSEEVENTF_RIGHTDOWN), pointer_input(on_screen(at), MOUSEEVENTF_RIGHTUP)});
    }
    void wheel(POINT at, int delta) {
        ASSERT_TRUE(to_front());
        send({pointer_input(on_screen(at), MOUSEEVENTF_WHEEL, delta)});
    }
    // Presses the keys in order and lets them go in reverse: a chord.
    // Another test's window may have taken the foreground meanwhile: keys go there.
    void chord(std::vector<WORD> keys) {
        ASSERT_TRUE(to_front());
        std::vector<INPUT> in;
        for (WORD k : keys) in.push_back(key_input(k, false));
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) in.push_back(key_input(*k, true));
        send(in);
    }
    // Each character as the layout types it, Shift held where it needs it.
    void type(const std::string& ascii) {
        for (char c : ascii) {
            SHORT vk = VkKeyScanW(static_cast<wchar_t>(c));
            ASSERT_NE(vk, -1) << c;
            if (vk & 0x100)
                chord({VK_SHIFT, static_cast<WORD>(vk & 0xff)});
            else
                chord({static_cast<WORD>(vk & 0xff)});
        }
    }

private:
    HWND h_;
};

// The Windows clipboard's text, as any program reads it.
std::string clipboard_text() { return wide_to_utf8(clipboard_wide_text()); }

void set_clipboard_text(const std::wstring& text) { ASSERT_TRUE(put_clipboard_text(text.c_str())); }

// A window started beside a hand-built tree, with a scan of the tree typed
// into Directory, and the echo so far. The tree is named from its parent, as
// a user in that folder would: a summary line short enough not to wrap, so
// that report line k is row k of the view.
class WindowsExplorer : public ::testing::Test {
protected:
    TempTree t;
    const std::string parent = t.root().substr(0, t.root().find_last_of("\\/"));
    const std::string root = t.root().substr(parent.size() + 1);
    std::unique_ptr<WindowProc> app;
    HWND h = nullptr;
    std::unique_ptr<RealInput> input;
    std::string echo;

    // A directory of the tree as the report names it.
    std::string in_root(const std::string& rel) const { return root + "/" + rel; }

    void start_on_root() {
        echo = console_report({"--logic", "mock"});
        app.reset(new WindowProc({}, parent));
        ASSERT_TRUE(app->started());
        h = app->window();
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(wait_until([&] { return app->out() == echo; })) << app->out();
        input.reset(new RealInput(h));
        ASSERT_TRUE(input->to_front());
        input->type(root);  // Directory has the keys at launch
        input->chord({VK_RETURN});
        echo += console_report({root});
        ASSERT_TRUE(wait_until([&] { return app->out() == echo; })) << app->out() << "--- not ---\n" << echo;
    }
    void TearDown() override {
        if (h) PostMessageW(h, WM_CLOSE, 0, 0);
        if (app) {
            EXPECT_EQ(app->wait_exit(), 0);
        }
    }

    // The console report of the same arguments, from the console path.
    std::string console_report(const std::vector<std::string>& args) {
        ProcOptions opt;
        opt.cwd = parent;
        ProcOutput p = run_hoardix(args, opt);
        EXPECT_EQ(p.status, 0) << p.err;
        return crlf_to_lf(p.out);
    }

    // The box when two looks 40 ms apart agree and it is not blank (a full
    // redraw clears the window first); empty otherwise.
    Pixels steady(const RECT& box) {
        Pixels p = screen_pixels(h, box);
        Sleep(40);
        return !p.empty() && !uniform(p) && screen_pixels(h, box) == p ? p : Pixels();
    }
    // Waits, within one bound, for the box to hold still in a state ok accepts.
    bool box_until(const RECT& box, const std::function<bool(const Pixels&)>& ok) {
        return wait_until([&] {
            Pixels p = steady(box);
            return !p.empty() && ok(p);
        });
    }
    // The box once it holds still.
    Pixels settled(const RECT& box) {
        Pixels p;
        box_until(box, [&](const Pixels& now) {
            p = now;
            return true;
        });
        return p;
    }
    // The view with the keys elsewhere (Top N), so that its focus ring and
    // current line do not count.
    Pixels view_now() {
        input->click(kTopN);
        return settled(kViewBox);
    }
    bool view_is(const Pixels& p) {
        input->click(kTopN);
        return box_until(kViewBox, [&](const Pixels& now) { return now == p; });
    }
    bool view_changes_from(const Pixels& p) {
        input->click(kTopN);
        return box_until(kViewBox, [&](const Pixels& now) { return now != p; });
    }
    bool echo_is(const std::string& expected) {
        return wait_until([&] { return app->out() == expected; });
    }
};

// Rows of the root's report: the summary, the column heads, the root, big,
// café, big/inner, small.
class WindowsExplorerTree : public WindowsExplorer {
protected:
    void SetUp() override {
        t.file("big/a.bin", 50000);
        t.file("big/inner/b.bin", 3000);
        t.file("caf\xc3\xa9/c.bin", 20000);
        t.file("small/d.bin", 100);
    }
};

TEST_F(WindowsExplorerTree, ADoubleClickOrReturnOpensALineAndUpComesBackWithoutTheDisk) {
    start_on_root();
    const std::string cafe = in_root("caf\xc3\xa9"), big = in_root("big");
    const Pixels view_root = view_now(), status_root = settled(kStatusBox);

    input->click({300, line_y(4)}, 2);  // café: its listing
    ASSERT_TRUE(view_changes_from(view_root));
    EXPECT_TRUE(box_until(kStatusBox, [&](const Pixels& now) { return now != status_root; }));  // where the listing is
    const Pixels list_cafe = view_now();
    EXPECT_EQ(app->out(), echo);  // opened from the tree: not echoed
    input->chord({VK_CONTROL, 'L'});  // and its report
    ASSERT_TRUE(view_changes_from(list_cafe));
    const Pixels view_cafe = view_now();
    // Directory now names café: a scan of it echoes the console's report, and shows what the tree showed.
    input->click(kScanButton);
    echo += console_report({cafe});
    ASSERT_TRUE(echo_is(echo)) << app->out() << "--- not ---\n" << echo;
    ASSERT_TRUE(view_is(view_cafe));

    t.file("big/new.bin", 7000);  // the disk changes; the tree in memory does not
    input->click(kUpButton);  // the root's listing, café selected
    ASSERT_TRUE(view_changes_from(view_cafe));
    const Pixels list_root = view_now();
    input->click({300, kListRow0});  // big, the largest, then Return on it
    input->chord({VK_RETURN});
    ASSERT_TRUE(view_changes_from(list_root));
    const Pixels list_big = view_now();
    input->click({300, kListRow0});
    input->chord({VK_BACK});  // up, from the list: the root with big selected
    ASSERT_TRUE(view_changes_from(list_big));
    const Pixels list_root_at_big = view_now();
    EXPECT_NE(list_root_at_big, list_root);
    input->chord({VK_MENU, VK_LEFT});  // back to big
    ASSERT_TRUE(view_is(list_big));
    input->chord({VK_MENU, VK_UP});
    ASSERT_TRUE(view_is(list_root_at_big));
    EXPECT_EQ(app->out(), echo);
    // The disk's big, scanned afresh, differs from the tree's.
    input->chord({VK_MENU, VK_LEFT});
    ASSERT_TRUE(view_is(list_big));
    input->chord({VK_CONTROL, 'L'});
    ASSERT_TRUE(view_changes_from(list_big));
    const Pixels view_big = view_now();
    input->click(kScanButton);
    echo += console_report({big});
    ASSERT_TRUE(echo_is(echo)) << app->out();
    ASSERT_TRUE(view_changes_from(view_big));
}

// The path of the line under the cursor reaches the Windows clipboard, a name
// beyond ASCII as the same characters, from Ctrl+C or the view's menu.
TEST_F(WindowsExplorerTree, CtrlCAndTheMenuPutTheLinesPathOnTheClipboard) {
    start_on_root();
    set_clipboard_text(L"before");
    input->click({300, line_y(4)});
    input->chord({VK_CONTROL, 'C'});
    const std::string cafe = in_root("caf\xc3\xa9");
    EXPECT_TRUE(wait_until([&] { return clipboard_text() == cafe; })) << clipboard_text();

    input->right_click({300, line_y(3)});  // big, through the right button's menu: its first item
    input->chord({VK_DOWN});
    input->chord({VK_RETURN});
    EXPECT_TRUE(wait_until([&] { return clipboard_text() == in_root("big"); })) << clipboard_text();
    EXPECT_EQ(app->out(), echo);
}

// Ctrl+V pastes the Windows clipboard's text into a field, its first line and
// a name beyond ASCII as the same characters, whoever put it there: another
// program, or the window itself through Ctrl+C. Alt's chords type nothing.
TEST_F(WindowsExplorerTree, CtrlVPastesTheClipboardIntoAField) {
    start_on_root();
    const RECT directory = {145, 12, 741, 45};
    input->click({300, line_y(3)});  // big
    input->chord({VK_CONTROL, 'C'});
    ASSERT_TRUE(wait_until([&] { return clipboard_text() == in_root("big"); })) << clipboard_text();
    input->click({300, 28});  // Directory, which holds the root
    input->chord({VK_CONTROL, 'A'});
    Pixels field = settled(directory);
    input->chord({VK_CONTROL, 'V'});
    // The text comes after the key, as a selection's does under X.
    ASSERT_TRUE(box_until(directory, [&](const Pixels& now) { return now != field; }));
    input->chord({VK_RETURN});
    echo += console_report({in_root("big")});
    ASSERT_TRUE(echo_is(echo)) << app->out() << "--- not ---\n" << echo;

    set_clipboard_text(utf8_to_wide(in_root("caf\xc3\xa9")) + L"\r\nsecond line");
    input->chord({VK_CONTROL, 'A'});
    field = settled(directory);
    input->chord({VK_CONTROL, 'V'});
    ASSERT_TRUE(box_until(directory, [&](const Pixels& now) { return now != field; }));
    input->chord({VK_MENU, 'B'});
    input->chord({VK_RETURN});
    echo += console_report({in_root("caf\xc3\xa9")});
    EXPECT_TRUE(echo_is(echo)) << app->out() << "--- not ---\n" << echo;
}

// A report longer than the view: the wheel scrolls it down, and back up to where it was.
TEST_F(WindowsExplorer, TheWheelScrollsALongReportAndBack) {
    for (int i = 0; i < 40; ++i) t.file("many/d" + std::to_string(i) + "/f", 1000 + i);
    start_on_root();
    input->click(kTopN);
    input->type("60");
    input->click(kScanButton);
    echo += console_report({root, "-n", "60"});
    ASSERT_TRUE(echo_is(echo)) << app->out();
    const Pixels top = view_now();
    input->wheel({300, 400}, -WHEEL_DELTA);
    ASSERT_TRUE(box_until(kViewBox, [&](const Pixels& now) { return now != top; }));
    const Pixels down = settled(kViewBox);
    input->wheel({300, 400}, WHEEL_DELTA);
    ASSERT_TRUE(box_until(kViewBox, [&](const Pixels& now) { return now == top; }));
    input->wheel({300, 400}, -WHEEL_DELTA);
    EXPECT_TRUE(box_until(kViewBox, [&](const Pixels& now) { return now == down; }));
}

// The visible top-level windows with their titles.
std::vector<std::pair<HWND, std::string>> top_windows() {
    std::vector<std::pair<HWND, std::string>> found;
    EnumWindows(
        [](HWND w, LPARAM to) -> BOOL {
            wchar_t title[512];
            if (IsWindowVisible(w) && GetWindowTextW(w, title, 512) > 0)
                reinterpret_cast<std::vector<std::pair<HWND, std::string>>*>(to)->push_back({w, wide_to_utf8(title)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Ctrl+O opens the directory of the line under the cursor in the Windows
// folder's explorer.exe, a window of its own that shows that directory.
TEST_F(WindowsExplorerTree, CtrlOOpensTheLinesDirectoryInTheWindowsExplorer) {
    start_on_root();
    const std::vector<std::pair<HWND, std::string>> before = top_windows();
    input->click({300, line_y(4)});  // café
    input->chord({VK_CONTROL, 'O'});
    HWND shown = nullptr;
    std::string titles;
    EXPECT_TRUE(wait_until([&] {
        titles.clear();
        for (const auto& w : top_windows()) {
            titles += "[" + w.second + "] ";
            bool old = std::any_of(before.begin(), before.end(), [&](const auto& b) { return b.first == w.first; });
            if (!old && w.second.find("caf\xc3\xa9") != std::string::npos) shown = w.first;
        }
        return shown != nullptr;
    })) << titles;
    if (shown) PostMessageW(shown, WM_CLOSE, 0, 0);
    EXPECT_TRUE(wait_until([&] { return !shown || !IsWindow(shown); }));
    EXPECT_EQ(app->out(), echo);
}

// Above the scanned root Up scans the parent, here the shared Temp folder,
// whose report other programs change meanwhile: the view changes, the status
// line says so, and Directory then names the parent as the report did.
TEST_F(WindowsExplorerTree, AboveTheScannedRootUpScansTheParent) {
    start_on_root();
    const Pixels view_root = view_now(), status_root = settled(kStatusBox);
    input->click(kUpButton);
    ASSERT_TRUE(view_changes_from(view_root));
    EXPECT_TRUE(box_until(kStatusBox, [&](const Pixels& now) { return now != status_root; }));
    EXPECT_EQ(app->out(), echo);  // not echoed
    input->click(kScanButton);
    EXPECT_TRUE(wait_until([&] { return app->out().size() > echo.size(); }));
    const std::string scanned = app->out().substr(echo.size());
    EXPECT_EQ(scanned.compare(0, 11, "scanned .: "), 0) << scanned;
}

}  // namespace

namespace {

bool on_disk(const std::string& path) { return GetFileAttributesW(utf8_to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

const RECT kConfirmBox = {152, 200, 400, 280};  // where the confirmation's first items show

}  // namespace

// A permanent deletion from the listing by real input: Shift+Delete asks,
// Return answers No (the default) and the file stays; asked again, Down and
// Return answer Yes and it is gone from the disk.
TEST_F(WindowsExplorerTree, ShiftDeleteAsksAndDeletesOnlyWhenYesIsAnswered) {
    start_on_root();
    const Pixels view_root = view_now();
    input->click({300, line_y(6)}, 2);  // small: its listing, d.bin alone
    ASSERT_TRUE(view_changes_from(view_root));
    input->click({300, kListRow0});
    const Pixels before = settled(kConfirmBox);
    input->chord({VK_SHIFT, VK_DELETE});
    ASSERT_TRUE(box_until(kConfirmBox, [&](const Pixels& now) { return now != before; }));
    input->chord({VK_RETURN});
    ASSERT_TRUE(box_until(kConfirmBox, [&](const Pixels& now) { return now == before; }));
    EXPECT_TRUE(on_disk(t.path("small/d.bin")));
    input->chord({VK_SHIFT, VK_DELETE});
    ASSERT_TRUE(box_until(kConfirmBox, [&](const Pixels& now) { return now != before; }));
    input->chord({VK_DOWN});
    input->chord({VK_RETURN});
    EXPECT_TRUE(wait_until([&] { return !on_disk(t.path("small/d.bin")); }));
    EXPECT_TRUE(on_disk(t.path("big/a.bin")));
}

// Ctrl+T: the root's treemap, a.bin (the largest file, in big) in the first
// colour of the palette; a double click on it opens big, whose first entry
// (a.bin, a file) makes Ctrl+C copy big's path; Up comes back with big
// selected, whose path Ctrl+C copies again.
TEST_F(WindowsExplorerTree, CtrlTShowsTheTreemapAndADoubleClickOpensTheDirectoryOfARectangle) {
    start_on_root();
    const Pixels report = view_now();
    input->chord({VK_CONTROL, 'T'});
    ASSERT_TRUE(view_changes_from(report));
    const Pixels map = view_now();
    const uint32_t blue = 0x4E79A7;  // the treemap's first colour, of .bin here
    long n = 0, sx = 0, sy = 0;
    const int w = kViewBox.right - kViewBox.left;
    for (size_t i = 0; i < map.size(); ++i)
        if ((map[i] & 0xFFFFFF) == blue) {
            ++n;
            sx += static_cast<long>(i % static_cast<size_t>(w));
            sy += static_cast<long>(i / static_cast<size_t>(w));
        }
    ASSERT_GT(n, 1000) << "no rectangle in the first colour";
    const POINT on_a = {static_cast<LONG>(kViewBox.left + sx / n), static_cast<LONG>(kViewBox.top + sy / n)};
    input->click(on_a, 2);
    ASSERT_TRUE(view_changes_from(map));
    set_clipboard_text(L"before");
    input->chord({VK_CONTROL, 'C'});
    EXPECT_TRUE(wait_until([&] { return clipboard_text() == in_root("big"); })) << clipboard_text();
    input->chord({VK_MENU, VK_UP});
    ASSERT_TRUE(view_is(map));
    set_clipboard_text(L"before");
    input->chord({VK_CONTROL, 'C'});
    EXPECT_TRUE(wait_until([&] { return clipboard_text() == in_root("big"); })) << clipboard_text();
    EXPECT_EQ(app->out(), echo);
}
