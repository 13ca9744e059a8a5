// --export FILE on real trees under the faults that once destroyed what was at
// FILE: a full disk, a stop signal at chosen moments, a scan that falls short,
// a device node, a planted link. Each leaves the old file byte for byte or
// puts the new one there whole, and leaves no part file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"

namespace {

const char kOld[] = "an earlier export, kept\n";

ProcOptions env() {
    ProcOptions o = threads_env("0");
    o.set_env.push_back({"SOURCE_DATE_EPOCH", "1000"});
    return o;
}

ProcOptions with_fault(const char* fault, const std::string& path, int sig, int at = 1) {
    ProcOptions o = env();
    // A sanitizer's runtime would come first in the list; the shim only passes calls on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = asan && *asan ? std::string(asan) + ":" : std::string();
    o.set_env.push_back({"ASAN_OPTIONS", options + "verify_asan_link_order=0"});
    o.set_env.push_back({"LD_PRELOAD", IO_FAULTS});
    o.set_env.push_back({"HOARDIX_FAULT", fault});
    o.set_env.push_back({"HOARDIX_FAULT_PATH", path});
    o.set_env.push_back({"HOARDIX_FAULT_SIGNAL", std::to_string(sig)});
    o.set_env.push_back({"HOARDIX_FAULT_AT", std::to_string(at)});
    return o;
}

std::vector<std::string> parts_in(const std::string& dir) {
    std::vector<std::string> parts;
    for (const std::string& n : names_in(dir))
        if (n.find(".part-") != std::string::npos) parts.push_back(n);
    return parts;
}

bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Two directories of a few files: an export of some 600 bytes.
class ExportPlace : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("tree/a/f", 5000);
        t_.file("tree/a/g", 10);
        t_.file("tree/b/h", 300);
        t_.dir("out");
        t_.text("out/e.json", kOld);
    }
    std::string tree() const { return t_.path("tree"); }
    std::string file() const { return t_.path("out/e.json"); }
    // What the export of the tree is when nothing goes wrong.
    std::string whole_export() {
        ProcOutput p = run_hoardix({"--logic", "run", tree(), "--export", "-"}, env());
        EXPECT_EQ(p.status, 0);
        return p.out;
    }
    TempTree t_;
};

TEST_F(ExportPlace, AWholeScanReplacesTheFileWithTheWholeExport) {
    const std::string want = whole_export();
    ProcOutput p = run_hoardix({"--logic", "run", tree(), "--export", file()}, env());
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(read_file_bytes(file()), want);
    EXPECT_EQ(parts_in(t_.path("out")), std::vector<std::string>{});
}

// A signal while the scan runs, just after the part file is made, and once
// every byte is written, just before the rename: each time the process ends
// by that signal, the old file is untouched and no part file stays.
TEST_F(ExportPlace, AStopSignalAtAnyMomentLeavesTheOldFileAndNoPart) {
    struct Moment {
        const char* name;
        const char* fault;
        std::string path;
        int at;
        int sig;
    };
    const Moment moments[] = {
        {"during the scan", "signal-open", "/tree/b", 1, SIGTERM},
        {"the part file just made", "signal-open", "/out/.e.json.part-", 2, SIGINT},
        {"every byte written, before the rename", "signal-fsync", "/out/.e.json.part-", 1, SIGHUP},
    };
    for (const Moment& m : moments) {
        for (bool old_there : {true, false}) {
            SCOPED_TRACE(std::string(m.name) + (old_there ? ", over an old file" : ", no file before"));
            if (old_there) t_.text("out/e.json", kOld);
            else unlink(file().c_str());
            ProcOutput p = run_hoardix({tree(), "--export", file()}, with_fault(m.fault, m.path, m.sig, m.at));
            EXPECT_EQ(p.status, 128 + m.sig) << p.err;
            if (old_there) EXPECT_EQ(read_file_bytes(file()), kOld);
            else EXPECT_FALSE(exists(file()));
            EXPECT_EQ(parts_in(t_.path("out")), std::vector<std::string>{});
        }
    }
}

// The export's part file is made after the scan, beside the file: inside the
// scanned tree it is not counted, and the export does not list it.
TEST_F(ExportPlace, TheExportsOwnFileIsNotCountedByTheScan) {
    ProcOutput plain = run_hoardix({tree(), "-n", "0"}, env());
    ASSERT_EQ(plain.out, "scanned " + tree() + ": 5310 bytes (5.2K) in 3 files, 3 dirs\n      SIZE    FILES  DIRECTORY\n");
    const std::string inside = t_.path("tree/e.json");
    ProcOutput p = run_hoardix({tree(), "-n", "0", "--export", inside}, env());
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, plain.out);
    const std::string saved = read_file_bytes(inside);
    EXPECT_EQ(saved.find("e.json"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"name\":\"h\""), std::string::npos) << saved;
}

TEST_F(ExportPlace, AFullDiskLeavesTheOldFile) {
    SmallTmpfs small;
    std::string why;
    t_.dir("small");
    if (!small.mount(t_.path("small"), 64 * 1024, why)) GTEST_SKIP() << why;
    const std::string at = t_.path("small/e.json");
    t_.text("small/e.json", kOld);
    // An export of more pages than the old file holds: written in its place it would not fit either.
    for (int i = 0; i < 200; ++i) t_.file("many/a-file-with-a-long-name-" + std::to_string(i), i);
    small.fill(0);
    ProcOutput p = run_hoardix({t_.path("many"), "-n", "0", "--export", at}, env());
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "hoardix: error: cannot write --export " + at + ": No space left on device\n");
    EXPECT_EQ(read_file_bytes(at), kOld);
    EXPECT_EQ(parts_in(t_.path("small")), std::vector<std::string>{});
    small.unfill();
}

// One free descriptor and those the export holds during the scan: the
// program starts and opens the root, and the scan cannot go on below it.
ProcOutput run_starved(const std::vector<std::string>& args, int held) {
    std::vector<std::string> sh = {"-c",
                                   "i=3; while [ -e /proc/$$/fd/$i ]; do i=$((i+1)); done; ulimit -n $((i+1+" +
                                       std::to_string(held) + ")) && exec \"$0\" \"$@\"",
                                   HOARDIX_BIN};
    sh.insert(sh.end(), args.begin(), args.end());
    return run_program("/bin/sh", sh, env());
}

// A scan that falls short is not saved, and what was at the place stays
// there, whatever it is: nothing, a file, a link with its target, a device.
TEST_F(ExportPlace, AScanThatFallsShortLeavesThePlaceAsItWas) {
    t_.text("target", kOld);
    const std::string device = t_.path("out/dev");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);  // the null device
    struct Place {
        const char* name;
        std::string path;
        int held;  // a device is open while the scan runs
    };
    t_.symlink("out/link", "../target");
    const Place places[] = {{"no file", t_.path("out/none.json"), 0},
                            {"a file", file(), 0},
                            {"a link", t_.path("out/link"), 0},
                            {"a device", device, 1}};
    for (const Place& pl : places) {
        SCOPED_TRACE(pl.name);
        ProcOutput p = run_starved({tree(), "--export", pl.path}, pl.held);
        EXPECT_EQ(p.status, 2) << p.err;
        EXPECT_EQ(p.out, "");
        EXPECT_FALSE(exists(t_.path("out/none.json")));
        EXPECT_EQ(read_file_bytes(file()), kOld);
        EXPECT_EQ(read_file_bytes(t_.path("target")), kOld);
        struct stat st;
        ASSERT_EQ(lstat(t_.path("out/link").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(lstat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(parts_in(t_.path("out")), std::vector<std::string>{});
    }
}

// A device is written into as it is and stays a device.
TEST_F(ExportPlace, ADeviceIsWrittenDirectlyAndKept) {
    const std::string device = t_.path("out/dev");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    ProcOutput p = run_hoardix({tree(), "-n", "0", "--export", device}, env());
    EXPECT_EQ(p.status, 0) << p.err;
    struct stat st;
    ASSERT_EQ(lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(parts_in(t_.path("out")), std::vector<std::string>{});
    // A full device of the test's own: should it ever be taken for a file, no system device is replaced.
    const std::string full = t_.path("out/full");
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    p = run_hoardix({tree(), "-n", "0", "--export", full}, env());
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "hoardix: error: cannot write --export " + full + ": No space left on device\n");
    ASSERT_EQ(lstat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A link planted at the place, by root itself or by another user in a
// world-writable sticky directory, is replaced; its target is never written.
TEST_F(ExportPlace, APlantedLinkIsReplacedAndItsTargetKept) {
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's link takes root";
    const std::string want = whole_export();
    t_.text("secret", kOld);
    t_.dir("sticky");
    ASSERT_EQ(chmod(t_.path("sticky").c_str(), 01777), 0);
    for (bool other_user : {false, true}) {
        SCOPED_TRACE(other_user ? "another user's link" : "root's own link");
        const std::string at = t_.path("sticky/e.json");
        unlink(at.c_str());
        t_.symlink("sticky/e.json", t_.path("secret"));
        if (other_user) {
            ASSERT_EQ(lchown(at.c_str(), 65534, 65534), 0);
        }
        ProcOutput p = run_hoardix({"--logic", "run", tree(), "--export", at}, env());
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(read_file_bytes(t_.path("secret")), kOld);
        struct stat st;
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(read_file_bytes(at), want);
        EXPECT_EQ(parts_in(t_.path("sticky")), std::vector<std::string>{});
    }
}

TEST_F(ExportPlace, APlaceThatCannotBeWrittenIsSaidBeforeAnyScan) {
    const std::string in_dir = t_.path("out");
    ProcOutput p = run_hoardix({tree(), "--export", in_dir}, env());
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: error: cannot write --export " + in_dir + ": Is a directory\n");
    EXPECT_EQ(parts_in(in_dir), std::vector<std::string>{});
}

}  // namespace
