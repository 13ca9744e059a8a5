// Report paths under the root "/": its children are "/usr", never "//usr",
// in the table, in the lines the window opens and in the paths that
// patterns match; a scan of "/" saved by ncdu reads back the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_command.h"
#include "scan/json_import.h"
#include "scan/scan_tree.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/file_bytes.h"
#endif

namespace {

// ncdu 1.18's export of a machine's "/", written by hand: /home/ann/notes
// (3000 bytes), /tmp/x (100), /vmlinuz (50).
const char* const kNcduRoot =
    "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1767225600},\n"
    "[{\"name\":\"/\",\"asize\":4096,\"dsize\":4096,\"dev\":2049,\"ino\":2},\n"
    "[{\"name\":\"home\",\"asize\":4096,\"dsize\":4096,\"ino\":3},\n"
    "[{\"name\":\"ann\",\"asize\":4096,\"dsize\":4096,\"ino\":4},\n"
    "{\"name\":\"notes\",\"asize\":3000,\"dsize\":4096,\"ino\":5}]],\n"
    "[{\"name\":\"tmp\",\"asize\":4096,\"dsize\":4096,\"ino\":6},\n"
    "{\"name\":\"x\",\"asize\":100,\"dsize\":4096,\"ino\":7}],\n"
    "{\"name\":\"vmlinuz\",\"asize\":50,\"dsize\":4096,\"ino\":8}]]\n";

ProcOptions console_env() {
    ProcOptions o;
    o.unset_env = {"DISPLAY", "QUILLET_THEME"};
    return o;
}

TEST(RootPaths, AnNcduExportOfTheRootImportsAsSlashHome) {
    TempTree t;
    t.text("root.json", kNcduRoot);
    ProcOutput p = run_hoardix({"--import", t.path("root.json"), "-n", "4"}, console_env());
    EXPECT_EQ(p.out,
              "scanned /: 3150 bytes (3.1K) in 3 files, 4 dirs\n"
              "      SIZE    FILES  DIRECTORY\n"
              "      3.1K        3  /\n"
              "      2.9K        1  /home\n"
              "      2.9K        1  /home/ann\n"
              "      100B        1  /tmp\n");
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.status, 0);
}

TEST(RootPaths, TheWindowsLinesLeadToSlashHomeAndBack) {
    ScanTree t;
    ImportError e;
    const std::string text = kNcduRoot;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, e)) << e.reason;
    scan_tree_totals(t);
    RunOptions o;
    o.fill_dir_list = false;
    o.tree = 1;
    Result r;
    ReportLines lines;
    run_report(r, t, 0, "/", o, &lines);
    EXPECT_EQ(r.out, (std::vector<std::string>{"3.1K  / (3 files)", "  2.9K  home/", "    2.9K  ann/", "  100B  tmp/"}));
    EXPECT_EQ(lines.paths, (std::vector<std::string>{"/", "/home", "/home/ann", "/tmp"}));
    // Each line's path names its directory again, as opening a line does.
    const int64_t bytes[] = {3150, 3000, 3000, 100};
    for (size_t i = 0; i < lines.paths.size(); ++i) {
        const int64_t at = scan_tree_find(t, lines.paths[i]);
        ASSERT_GE(at, 0) << lines.paths[i];
        EXPECT_EQ(t.nodes[static_cast<size_t>(at)].bytes, bytes[i]) << lines.paths[i];
        EXPECT_EQ(scan_tree_path(t, static_cast<uint32_t>(at), 0, "/"), lines.paths[i]);
    }
    EXPECT_EQ(scan_tree_find(t, "//home"), -1);
    EXPECT_EQ(scan_tree_find(t, "/"), 0);
    // Up from each, as the window goes.
    const int64_t ann = scan_tree_find(t, "/home/ann");
    ASSERT_GT(ann, 0);
    EXPECT_EQ(scan_tree_parent_path(t, static_cast<uint32_t>(ann), "/home/ann"), "/home");
    EXPECT_EQ(scan_tree_parent_path(t, t.nodes[static_cast<size_t>(ann)].parent, "/home"), "/");
}

TEST(RootPaths, TheTableUnderTheRootThroughTheListAndFromTheTree) {
    ScanTree t;
    ImportError e;
    const std::string text = kNcduRoot;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, e)) << e.reason;
    scan_tree_totals(t);
    for (bool listed : {true, false}) {
        RunOptions o;
        o.fill_dir_list = listed;
        o.top = 4;
        Result r;
        run_report(r, t, 0, "/", o);
        EXPECT_EQ(r.out, (std::vector<std::string>{"scanned /: 3150 bytes (3.1K) in 3 files, 4 dirs",
                                                   "      SIZE    FILES  DIRECTORY", "      3.1K        3  /",
                                                   "      2.9K        1  /home", "      2.9K        1  /home/ann",
                                                   "      100B        1  /tmp"}))
            << listed;
    }
}

#ifndef _WIN32
// Runs the binary with "/" being a small tmpfs of its own: a private mount
// namespace where a chroot leads into it. Its libraries and the binary come
// from other file systems mounted at /lib64 and /bin, which -x leaves out,
// so that only the tmpfs is counted:
//   /usr/lib/big 3000 bytes, /usr/share/f 200, /tmp/t 50.
class ScratchRoot : public ::testing::Test {
protected:
    TempTree dir;  // the tmpfs is mounted here, in the child's namespace only
    TempTree io;

    ProcOutput run_at_root(const std::vector<std::string>& args, const char* threads) {
        const std::string out = io.path("out"), err = io.path("err");
        pid_t pid = fork();
        if (pid == 0) child(args, threads, out, err);
        int st = 0;
        waitpid(pid, &st, 0);
        ProcOutput p;
        p.out = read_file_bytes(out);
        p.err = read_file_bytes(err);
        p.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return p;
    }

private:
    [[noreturn]] void child(const std::vector<std::string>& args, const char* threads, const std::string& out,
                            const std::string& err) {
        const std::string r = dir.root();
        const std::string bin = HOARDIX_BIN;
        const std::string bin_dir = bin.substr(0, bin.rfind('/'));
        const std::string bin_name = bin.substr(bin.rfind('/') + 1);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        auto step = [&](bool ok, const char* what) {
            if (ok) return;
            dprintf(e, "scratch root: %s failed\n", what);
            _exit(97);
        };
        step(o >= 0 && e >= 0, "open");
        step(unshare(CLONE_NEWNS) == 0, "unshare");
        step(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "private mounts");
        step(mount("scratch", r.c_str(), "tmpfs", 0, "size=1m") == 0, "tmpfs");
        for (const char* d : {"/usr", "/usr/lib", "/usr/share", "/tmp", "/lib64", "/bin", "/proc"})
            step(mkdir((r + d).c_str(), 0755) == 0, "mkdir");
        for (const auto& f : {std::make_pair("/usr/lib/big", 3000), std::make_pair("/usr/share/f", 200),
                              std::make_pair("/tmp/t", 50)}) {
            int fd = open((r + f.first).c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string bytes(static_cast<size_t>(f.second), 'x');
            step(fd >= 0 && write(fd, bytes.data(), bytes.size()) == f.second, "file");
            close(fd);
        }
        step(mount("/usr/lib/x86_64-linux-gnu", (r + "/lib64").c_str(), nullptr, MS_BIND, nullptr) == 0, "libs");
        step(mount(bin_dir.c_str(), (r + "/bin").c_str(), nullptr, MS_BIND, nullptr) == 0, "bin");
        step(mount("/proc", (r + "/proc").c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0, "proc");
        step(chroot(r.c_str()) == 0 && chdir("/") == 0, "chroot");
        dup2(o, 1);
        dup2(e, 2);
        std::vector<std::string> argv_s = {bin_name};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_s) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env_s = {"LD_LIBRARY_PATH=/lib64", std::string("HOARDIX_THREADS=") + threads};
        for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char* v = std::getenv(kept)) env_s.push_back(std::string(kept) + "=" + v);
        std::vector<char*> env;
        for (std::string& v : env_s) env.push_back(&v[0]);
        env.push_back(nullptr);
        execve(("/bin/" + bin_name).c_str(), argv.data(), env.data());
        dprintf(2, "scratch root: exec failed\n");
        _exit(98);
    }
};

TEST_F(ScratchRoot, RowsUnderTheRootBeginWithOneSlash) {
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        ProcOutput p = run_at_root({"/", "-x", "-n", "3"}, threads);
        EXPECT_EQ(p.out,
                  "scanned /: 3250 bytes (3.2K) in 3 files, 5 dirs\n"
                  "      SIZE    FILES  DIRECTORY\n"
                  "      3.2K        3  /\n"
                  "      3.1K        2  /usr\n"
                  "      2.9K        1  /usr/lib\n");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.status, 0);
    }
}

TEST_F(ScratchRoot, APathPatternUnderTheRootLeavesItsDirectoryOut) {
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        ProcOutput p = run_at_root({"/", "-x", "-n", "5", "--exclude", "/usr/lib"}, threads);
        EXPECT_EQ(p.out,
                  "scanned /: 250 bytes (250B) in 2 files, 4 dirs\n"
                  "      SIZE    FILES  DIRECTORY\n"
                  "      250B        2  /\n"
                  "      200B        1  /usr\n"
                  "      200B        1  /usr/share\n"
                  "       50B        1  /tmp\n");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.status, 0);
        // An entry of the root itself, and a file's path with a wildcard, the same way.
        ProcOutput q = run_at_root({"/", "-x", "-n", "1", "--exclude", "/tmp", "--exclude", "/usr/*/f"}, threads);
        EXPECT_EQ(q.out,
                  "scanned /: 3000 bytes (2.9K) in 1 files, 4 dirs\n"
                  "      SIZE    FILES  DIRECTORY\n"
                  "      2.9K        1  /\n");
    }
}
#endif

}  // namespace
