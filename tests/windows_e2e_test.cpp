// The real hoardix.exe on real trees, under a real Win32 (wine in CI).
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "base/utf16_win32.h"
#include "tests/kelvo_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

std::string backslashes(std::string p) {
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string forward_slashes(std::string p) {
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string parent_of(const std::string& p) { return p.substr(0, p.find_last_of("\\/")); }
std::string name_of(const std::string& p) { return p.substr(p.find_last_of("\\/") + 1); }

struct SmallTree {
    TempTree t;
    SmallTree() {
        t.file("big/a.bin", 50000);
        t.file("small/b.bin", 100);
    }
};

// How the user may name the root, and the name the report then shows.
struct RootForm {
    const char* label;
    std::string (*arg)(const TempTree&);
    std::string (*cwd)(const TempTree&);
};

const RootForm kRootForms[] = {
    {"absolute with backslashes", [](const TempTree& t) { return backslashes(t.root()); },
     [](const TempTree&) { return std::string(); }},
    {"absolute with forward slashes", [](const TempTree& t) { return forward_slashes(t.root()); },
     [](const TempTree&) { return std::string(); }},
    {"the current directory", [](const TempTree&) { return std::string("."); },
     [](const TempTree& t) { return t.root(); }},
    {"relative to the current directory", [](const TempTree& t) { return name_of(t.root()); },
     [](const TempTree& t) { return parent_of(t.root()); }},
};

TEST(WindowsE2E, TopReportForEveryFormOfTheRoot) {
    SmallTree s;
    for (const RootForm& f : kRootForms) {
        SCOPED_TRACE(f.label);
        std::string root = f.arg(s.t);
        ProcOptions opt;
        opt.cwd = f.cwd(s.t);
        ProcOutput r = run_hoardix({root}, opt);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::vector<std::string> want = {
            "scanned " + root + ": 50100 bytes (48.9K) in 2 files, 3 dirs",
            "      SIZE    FILES  DIRECTORY",
            "     48.9K        2  " + root,
            "     48.8K        1  " + root + "/big",
            "      100B        1  " + root + "/small",
        };
        EXPECT_EQ(split_lines(r.out), want);
    }
}

TEST(WindowsE2E, TreeReport) {
    SmallTree s;
    ProcOutput r = run_hoardix({s.t.root(), "--tree", "--depth", "2"});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "48.9K  " + s.t.root() + " (2 files)");
    EXPECT_EQ(lines[1], "  48.8K  big/");
    EXPECT_EQ(lines[2], "  100B  small/");
}

// The export replaces what was at its place with a whole new file, made
// beside it after the scan and so not counted, and leaves no part file.
TEST(WindowsE2E, ExportReplacesTheFileWholeAndLeavesNoPart) {
    SmallTree s;
    s.t.text("out/e.json", "an earlier export\n");
    const std::string at = s.t.path("out/e.json");
    ProcOutput r = run_hoardix({s.t.path("big"), "-n", "0", "--export", at});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "scanned " + s.t.path("big") + ": 50000 bytes (48.8K) in 1 files, 1 dirs\n      SIZE    FILES  DIRECTORY\n");
    ProcOutput back = run_hoardix({"--import", at, "-n", "0"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, r.out);
    WIN32_FIND_DATAW found;
    int entries = 0;
    HANDLE h = FindFirstFileW(utf8_to_wide(s.t.path("out") + "/*").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++entries;
    } while (FindNextFileW(h, &found));
    FindClose(h);
    EXPECT_EQ(entries, 1) << "a part file was left";
    // Inside the scanned tree the export's own file is not counted.
    r = run_hoardix({s.t.path("big"), "-n", "0", "--export", s.t.path("big/e.json")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "scanned " + s.t.path("big") + ": 50000 bytes (48.8K) in 1 files, 1 dirs\n      SIZE    FILES  DIRECTORY\n");
    r = run_hoardix({s.t.path("big"), "--export", s.t.path("none/e.json")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

TEST(WindowsE2E, SelftestPasses) {
    ProcOutput r = run_hoardix({"--logic", "selftest"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    // A real Windows machine has no \\tmp: the tree goes to the system's temporary folder.
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    ASSERT_GT(n, 0u);
    std::string temp = wide_to_utf8(std::wstring(buf, n));
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(selftest: PASS \(total=50100, top=(.*)hoardix-test-[0-9]{6}/big\))")))
        << lines[0];
    EXPECT_EQ(lines[0].find("top=" + temp + "hoardix-test-"), std::string("selftest: PASS (total=50100, ").size())
        << lines[0] << " in " << temp;
}

// Far past the 260 characters of a classic Windows path, both below the root
// and as the root itself.
TEST(WindowsE2E, TreeDeeperThan300CharactersIsScannedCompletely) {
    TempTree t;
    const int kLevels = 30;
    t.file("r.bin", 1000);
    std::string rel;
    std::vector<std::string> dirs;
    for (int k = 0; k < kLevels; ++k) {
        rel += (k ? "/" : "") + std::string("nested-level-") + (k < 10 ? "0" : "") + std::to_string(k);
        dirs.push_back(rel);
        t.file(rel + "/f.bin", 1000);
    }
    ASSERT_GT(t.path(rel).size(), 300u);

    ProcOutput r = run_hoardix({t.root(), "-n", "100"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 2u + 1 + kLevels) << r.out;
    EXPECT_EQ(lines[0], "scanned " + t.root() + ": 31000 bytes (30.3K) in 31 files, 31 dirs");
    // Largest first: the root, then each level holding one file fewer than its parent.
    EXPECT_EQ(lines[2], "     30.3K       31  " + t.root());
    EXPECT_EQ(lines.back(), "     1000B        1  " + t.root() + "/" + dirs.back());

    ProcOutput deep = run_hoardix({t.path(dirs[20])});
    EXPECT_EQ(deep.status, 0) << deep.err;
    ASSERT_GT(t.path(dirs[20]).size(), 300u);
    std::vector<std::string> dl = split_lines(deep.out);
    ASSERT_FALSE(dl.empty());
    EXPECT_EQ(dl[0], "scanned " + t.path(dirs[20]) + ": 10000 bytes (9.8K) in 10 files, 10 dirs");
}

// Below the root the names come from the listing; the root itself comes
// through the command line.
TEST(WindowsE2E, NamesAreUtf8BelowAndAsTheRoot) {
    TempTree t;
    const std::string name = "donn\xc3\xa9" "es-\xe6\x97\xa5\xe6\x9c\xac";  // "données-日本"
    t.file(name + "/x.bin", 2048);
    ProcOutput r = run_hoardix({t.root()});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[3], "      2.0K        1  " + t.root() + "/" + name);

    ProcOutput as_root = run_hoardix({t.path(name)});
    EXPECT_EQ(as_root.status, 0);
    lines = split_lines(as_root.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "scanned " + t.path(name) + ": 2048 bytes (2.0K) in 1 files, 1 dirs");
}

TEST(WindowsE2E, LinksLeadIntoEachDirectoryOnce) {
    TempTree t;
    t.file("a/b/f.bin", 300);
    try {
        t.symlink("a/b/up", "..");
    } catch (const std::exception&) {
        GTEST_SKIP() << "creating symbolic links needs a privilege this account lacks";
    }
    t.file("a/link-target/g.bin", 70);
    t.symlink("a/b/side", "../link-target");
    ProcOutput r = run_hoardix({t.root(), "-n", "100"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_FALSE(lines.empty());
    // link-target is entered once, through whichever way the walk meets first; "up" is cut.
    EXPECT_EQ(lines[0], "scanned " + t.root() + ": 370 bytes (370B) in 2 files, 4 dirs") << r.out;
}

// The archive front end runs its tools as child processes. Wine has no tar:
// the command names the program it could not run, with exec's words.
TEST(WindowsE2E, KelvoConvertWithoutTarSaysWhichProgramCouldNotRun) {
    TempTree t;
    t.file("in.tar", 10);
    wchar_t sys[MAX_PATH];
    UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    ASSERT_GT(n, 0u);
    ProcOptions opt;
    opt.set_env = {{"KELVO_BIN", wide_to_utf8(std::wstring(sys, n)) + "\\cmd.exe"}};
    ProcOutput r = run_hoardix({"--kelvo", "convert", backslashes(t.path("in.tar")), backslashes(t.path("out.kelvo"))}, opt);
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.err, "kelvo-wrap: cannot run tar: No such file or directory\n");
}

// Every argument reaches the archiver as one, whatever its spaces, quotes
// of the shell, trailing backslashes or letters.
TEST(WindowsE2E, KelvoArgumentsReachTheArchiverUnchanged) {
    TempTree t;
    const std::string archive = backslashes(t.path("my & 50% d\xc3\xa9j\xc3\xa0.kelvo"));
    t.text("my & 50% d\xc3\xa9j\xc3\xa0.kelvo", archive_header(5) + archive_end());
    const std::string dest = backslashes(t.path("out dir")) + "\\";
    ProcOptions opt;
    opt.set_env = {{"KELVO_BIN", backslashes(ARGV_ECHO)}};
    ProcOutput r = run_hoardix({"--kelvo", "extract", archive, dest}, opt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(split_lines(r.out), (std::vector<std::string>{"[-d]", "[-y]", "[" + archive + "]", "[" + dest + "]",
                                                            "extracted " + archive + " -> " + dest}));
}

// A stand-in for the archiver: the argument printer, copied in under a name.
void install_standin(const TempTree& t, const std::string& rel) {
    t.dir(rel.substr(0, rel.find_last_of('/')));
    ASSERT_TRUE(CopyFileW(utf8_to_wide(backslashes(ARGV_ECHO)).c_str(), utf8_to_wide(backslashes(t.path(rel))).c_str(),
                          FALSE))
        << GetLastError();
}

std::string system_dir() {
    wchar_t sys[MAX_PATH];
    UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    return wide_to_utf8(std::wstring(sys, n));
}

// Where the archiver is installed, with which PATHEXT, and what runs.
struct FindCase {
    const char* label;
    std::vector<std::string> files;  // below the tree; "bin/..." is on PATH, "cwd/..." the current folder
    const char* pathext;             // null: unset
};

TEST(WindowsE2E, KelvoIsFoundUnderEachExtensionOfPathextInPathAndTheCurrentFolder) {
    const FindCase cases[] = {
        {"kelvo.exe in a PATH folder", {"bin/kelvo.exe"}, nullptr},
        {"kelvo.exe in the current folder", {"cwd/kelvo.exe"}, nullptr},
        {"kelvo-bin.exe in the current folder", {"cwd/kelvo-bin.exe"}, nullptr},
        {"kelvo.com in a PATH folder", {"bin/kelvo.com"}, nullptr},
        {"the bare name in a PATH folder", {"bin/kelvo"}, nullptr},
        {"an extension PATHEXT names in lower case", {"bin/kelvo.run"}, ".exe;.run"},
        {"past a batch file earlier in PATHEXT", {"bin/kelvo.bat", "bin/kelvo.exe"}, ".BAT;.EXE"},
        {"past a batch file in an earlier PATH folder", {"first/kelvo.cmd", "bin/kelvo.exe"}, nullptr},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempTree t;
        t.dir("cwd");
        for (const std::string& f : c.files) {
            if (f.find(".bat") != std::string::npos || f.find(".cmd") != std::string::npos)
                t.text(f, "@echo ran > \"%~dp0ran.txt\"\r\n");
            else
                install_standin(t, f);
        }
        const std::string archive = backslashes(t.path("cwd/my \"odd\" & 50% archive .kelvo"));
        ProcOptions opt;
        opt.cwd = t.path("cwd");
        opt.unset_env = {"KELVO_BIN"};
        opt.set_env = {{"PATH", backslashes(t.path("first")) + ";" + backslashes(t.path("bin")) + ";" + system_dir()}};
        if (c.pathext)
            opt.set_env.push_back({"PATHEXT", c.pathext});
        else
            opt.unset_env.push_back("PATHEXT");
        ProcOutput r = run_hoardix({"--kelvo", "list", archive}, opt);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(split_lines(r.out), (std::vector<std::string>{"[-l]", "[" + archive + "]"}));
        EXPECT_EQ(GetFileAttributesW(utf8_to_wide(backslashes(t.path("bin/ran.txt"))).c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesW(utf8_to_wide(backslashes(t.path("first/ran.txt"))).c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// cmd.exe would read the arguments of a batch file again by its own rules:
// one is never run, and the message says which was passed over.
TEST(WindowsE2E, AKelvoBatchFileIsNeverRun) {
    for (const char* name : {"bin/kelvo.bat", "bin/kelvo.CMD", "cwd/kelvo.bat"}) {
        SCOPED_TRACE(name);
        TempTree t;
        t.dir("cwd");
        t.text(name, "@echo ran > \"%~dp0ran.txt\"\r\n");
        ProcOptions opt;
        opt.cwd = t.path("cwd");
        opt.unset_env = {"KELVO_BIN", "PATHEXT"};
        opt.set_env = {{"PATH", backslashes(t.path("bin")) + ";" + system_dir()}};
        ProcOutput r = run_hoardix({"--kelvo", "list", "x&calc.kelvo"}, opt);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The name as PATHEXT spells the extension.
        std::string ext = name + 9;
        for (char& ch : ext) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        std::string shown = (std::string(name).find("cwd/") == 0 ? std::string(".") : backslashes(t.path("bin"))) + "/kelvo" + ext;
        const std::string refusal = "kelvo-wrap: " + shown + " not used: a batch file would get its arguments through cmd.exe\n";
        EXPECT_EQ(r.err.substr(0, refusal.size()), refusal) << r.err;
        EXPECT_NE(r.err.find("kelvo-wrap: no kelvo binary found"), std::string::npos) << r.err;
        EXPECT_EQ(GetFileAttributesW(utf8_to_wide(backslashes(t.path("bin/ran.txt"))).c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesW(utf8_to_wide(backslashes(t.path("cwd/ran.txt"))).c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// Without DISPLAY (a Windows desktop never has one) arguments still mean a console report.
TEST(WindowsE2E, ArgumentsGiveTheConsoleReportWithoutDisplay) {
    SmallTree s;
    ProcOptions opt;
    opt.unset_env = {"DISPLAY"};
    ProcOutput r = run_hoardix({s.t.root(), "-n", "1"}, opt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(split_lines(r.out), (std::vector<std::string>{"scanned " + s.t.root() + ": 50100 bytes (48.9K) in 2 files, 3 dirs",
                                                            "      SIZE    FILES  DIRECTORY", "     48.9K        2  " + s.t.root()}));
}

}  // namespace
