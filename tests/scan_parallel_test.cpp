// The parallel scan against the sequential scan: the same directories, names,
// counts and child order on trees of every shape, and the same reports.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "scan/scan_engine.h"
#include "scan/scan_parallel.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

// One line per directory in pre-order: its path, whether it was read, its
// own counts and how many subdirectories it listed.
std::vector<std::string> describe(const ScanTree& t) {
    std::vector<std::string> out;
    std::function<void(uint32_t, const std::string&)> visit = [&](uint32_t i, const std::string& path) {
        const ScanNode& n = t.nodes[i];
        out.push_back(path + (n.opened ? " read " : " unread ") + std::to_string(n.files) + " " +
                      std::to_string(n.bytes) + " " + std::to_string(n.nchildren));
        for (uint32_t c = 0; c < n.nchildren; ++c) visit(n.first_child + c, path + "/" + t.nodes[n.first_child + c].name);
    };
    visit(0, t.nodes[0].name);
    return out;
}

// Runs body in a forked child (where limits and identities may change) and
// returns its exit status; 77 by convention means it could not set itself up.
int status_in_child(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(body());
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Every node once, children contiguous and after their parent.
void expect_well_formed(const ScanTree& t) {
    std::vector<int> seen(t.nodes.size(), 0);
    seen[0] = 1;
    for (uint32_t i = 0; i < t.nodes.size(); ++i) {
        const ScanNode& n = t.nodes[i];
        for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c) {
            ASSERT_LT(c, t.nodes.size());
            EXPECT_GT(c, i);
            EXPECT_EQ(t.nodes[c].parent, i);
            ++seen[c];
        }
        if (!n.opened) {
            EXPECT_EQ(n.nchildren, 0u);
        }
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "node " << i;
}

void build_wide(const TempTree& t) {
    for (int i = 0; i < 400; ++i) {
        std::string d = "w" + std::to_string(i);
        t.dir(d);
        for (int f = 0; f < i % 4; ++f) t.file(d + "/f" + std::to_string(f), i * 7 + f);
    }
}

void build_huge_directory(const TempTree& t) {
    for (int i = 0; i < 3000; ++i) {
        t.dir("h/d" + std::to_string(i));
        t.file("h/f" + std::to_string(i), i % 10);
    }
    t.file("h/d7/inner/f", 5);
}

void build_deep(const TempTree& t) {
    std::string d = "top";
    for (int i = 0; i < 150; ++i) {
        t.file(d + "/f", i);
        if (i % 10 == 0) t.file(d + "/side" + std::to_string(i) + "/g", 1000 + i);
        d += "/d";
    }
    t.dir(d);
}

void build_empty(const TempTree& t) {
    for (int i = 0; i < 30; ++i) t.dir("e" + std::to_string(i % 5) + "/x" + std::to_string(i) + "/y/z");
}

void build_equal_sizes(const TempTree& t) {
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 3; ++j) t.file("s" + std::to_string(i) + "/t" + std::to_string(j) + "/f", 100);
}

void build_links(const TempTree& t) {
    t.file("a/b/c/f", 10);
    t.file("a/b/g", 20);
    t.file("other/h", 30);
    t.symlink("a/b/c/to_root", t.root());      // back to the root: a cycle
    t.symlink("a/b/c/up", "..");               // to its parent: a cycle
    t.symlink("a/self", ".");                  // to itself: a cycle
    t.symlink("a/b/to_other", "../../other");  // a second way in
    t.symlink("other/to_a", "../a");           // a second way into a, whose links then loop
    t.symlink("a/dangling", "nowhere");
    t.symlink("a/to_file", "b/g");
}

// A pseudo-random mix, with links to earlier directories that may or may not be ancestors.
void build_mixed(const TempTree& t, unsigned seed) {
    std::vector<std::string> made{""};
    for (int i = 0; i < 120; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::string& parent = made[(seed >> 8) % made.size()];
        std::string d = (parent.empty() ? "" : parent + "/") + "n" + std::to_string(i);
        t.dir(d);
        made.push_back(d);
        if (seed % 3 == 0) t.file(d + "/f", static_cast<long>((seed >> 4) % 5000));
        if (seed % 11 == 0) t.symlink(d + "/l", t.path(made[(seed >> 12) % made.size()]));
    }
}

// Branches that link into each other's subtrees, so that readers working on
// later branches reach many directories before the sequential scan's first meeting does.
void build_cross_links(const TempTree& t) {
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 4; ++j) t.file("b" + std::to_string(i) + "/c" + std::to_string(j) + "/d/e/f", i * 10 + j);
    for (int i = 0; i < 40; ++i) {
        std::string from = "b" + std::to_string(i) + "/c" + std::to_string(i % 4);
        t.symlink(from + "/to", "../../b" + std::to_string(39 - i) + "/c" + std::to_string((i + 1) % 4));
        t.symlink(from + "/d/up", "../../../b" + std::to_string((i * 7) % 40));
    }
}

struct Shape {
    const char* name;
    std::function<void(const TempTree&)> build;
};

const Shape kShapes[] = {
    {"wide", build_wide},
    {"huge directory", build_huge_directory},
    {"deep", build_deep},
    {"empty directories", build_empty},
    {"equal sizes", build_equal_sizes},
    {"symbolic links and loops", build_links},
    {"mixed 1", [](const TempTree& t) { build_mixed(t, 1); }},
    {"mixed 2", [](const TempTree& t) { build_mixed(t, 77); }},
    {"mixed 3", [](const TempTree& t) { build_mixed(t, 4242); }},
    {"cross links", build_cross_links},
};

TEST(ParallelScan, MatchesSequentialOnEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        TempTree t;
        shape.build(t);
        std::vector<std::string> want = describe(scan_sequential(t.root().c_str()));
        ASSERT_GT(want.size(), 1u);
        for (int threads : {2, 3, 8}) {
            for (int budget : {256, 6}) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", descriptors " + std::to_string(budget));
                ScanOptions opt;
                opt.max_open_dirs = budget;
                for (int round = 0; round < 3; ++round) {
                    ScanTree got = scan_parallel(t.root().c_str(), threads, opt);
                    expect_well_formed(got);
                    EXPECT_EQ(describe(got), want);
                }
            }
        }
    }
}

// Five directories, many ways into them: each is read once, and the files
// (one of them also reached through a link to it) are counted once per entry.
TEST(ParallelScan, EachDirectoryIsReadOnce) {
    TempTree t;
    build_links(t);
    for (int threads : {1, 2, 4}) {
        ScanTree tree = scan_parallel(t.root().c_str(), threads);
        std::vector<std::string> d = describe(tree);
        long read = std::count_if(d.begin(), d.end(), [](const std::string& l) { return l.find(" read ") != std::string::npos; });
        EXPECT_EQ(read, 5) << threads << " threads";
        scan_tree_totals(tree);
        EXPECT_EQ(tree.nodes[0].bytes, 10 + 20 + 30 + 20) << threads << " threads";
        EXPECT_EQ(tree.nodes[0].files, 4) << threads << " threads";
    }
}

TEST(ParallelScan, UnopenableRootIsTheOnlyNode) {
    TempTree t;
    t.file("plain", 5);
    for (const std::string& root : {t.path("missing"), t.path("plain")}) {
        ScanTree got = scan_parallel(root.c_str(), 4);
        ASSERT_EQ(got.nodes.size(), 1u);
        EXPECT_FALSE(got.nodes[0].opened);
        EXPECT_EQ(got.nodes[0].name, root);
    }
}

TEST(ParallelScan, ProgressIsReportedWithFinalFigures) {
    TempTree t;
    build_wide(t);
    for (int threads : {1, 4}) {
        ScanOptions opt;
        ScanProgress last;
        std::thread::id caller = std::this_thread::get_id();
        opt.progress = [&](const ScanProgress& p) {
            EXPECT_GE(p.dirs, last.dirs);
            EXPECT_EQ(std::this_thread::get_id(), caller) << "progress is called on the scanning thread only";
            last = p;
        };
        ScanTree tree = scan_parallel(t.root().c_str(), threads, opt);
        scan_tree_totals(tree);
        EXPECT_EQ(last.dirs, 401);
        EXPECT_EQ(last.bytes, tree.nodes[0].bytes);
    }
}

// A reader leaves the path of the directory it enters only when a snapshot
// has asked for one since the last: the first entered after the asking, not
// the latest, so that the readers build no path the progress does not show.
TEST(ParallelScan, ProgressNamesADirectoryEnteredSinceTheLastSnapshot) {
    ScanCounters c;
    c.entering("/r");
    c.entering("/r/a");
    EXPECT_EQ(c.snapshot().reading, "/r");
    EXPECT_EQ(c.snapshot().reading, "/r");  // none entered since: the last one stays
    c.entering("/r/b");
    c.entering("/r/c");
    EXPECT_EQ(c.snapshot().reading, "/r/b");
    // In a scan, on one reader or several, each path given is one of the tree's directories.
    TempTree t;
    build_wide(t);
    t.dir("w7/deeper/still");
    for (int threads : {1, 4}) {
        std::vector<std::string> seen;
        ScanOptions opt;
        opt.progress = [&](const ScanProgress& p) { seen.push_back(p.reading); };
        ScanTree tree = scan_parallel(t.root().c_str(), threads, opt);
        std::vector<std::string> dirs;
        for (uint32_t i = 0; i < tree.nodes.size(); ++i) dirs.push_back(scan_tree_path(tree, i, 0, t.root()));
        ASSERT_FALSE(seen.empty());
        for (const std::string& r : seen) EXPECT_NE(std::find(dirs.begin(), dirs.end(), r), dirs.end()) << r;
    }
}

// Run as an unprivileged user in a child process, so that permissions bite.
TEST(ParallelScan, UnreadableSubtreesMatchSequential) {
    TempTree t;
    chmod(t.root().c_str(), 0755);
    t.file("open/a/f", 10);
    t.file("locked/inner/f", 20);   // cannot be read at all
    t.file("listonly/sub/f", 30);   // names readable, entries cannot be examined
    t.file("searchonly/sub/f", 40); // can be passed through, not listed
    t.file("open/b/deeper/f", 50);
    chmod(t.path("locked").c_str(), 0000);
    chmod(t.path("listonly").c_str(), 0644);
    chmod(t.path("searchonly").c_str(), 0311);
    int status = status_in_child([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 77;
        std::vector<std::string> want = describe(scan_sequential(t.root().c_str()));
        bool locked_unread = std::find(want.begin(), want.end(), t.path("locked") + " unread 0 0 0") != want.end();
        bool same = true;
        for (int threads : {2, 5})
            for (int round = 0; round < 3; ++round) same = same && describe(scan_parallel(t.root().c_str(), threads)) == want;
        return !locked_unread ? 3 : same ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_NE(status, 3) << "the locked directory was read: privileges were not dropped";
    EXPECT_EQ(status, 0) << "parallel and sequential scans differ";
}

// Many readers on a deep and wide tree under a tight descriptor limit: the
// budget is shared by all of them, so none runs out.
TEST(ParallelScan, StaysWithinItsDescriptorBudget) {
    TempTree t;
    build_deep(t);
    build_wide(t);
    std::vector<std::string> want = describe(scan_sequential(t.root().c_str()));
    int status = status_in_child([&] {
        struct rlimit lim = {64, 64};
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return 77;
        ScanOptions opt;
        opt.max_open_dirs = 40;
        bool same = true;
        for (int round = 0; round < 3; ++round) same = same && describe(scan_parallel(t.root().c_str(), 8, opt)) == want;
        return same ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "cannot lower the descriptor limit";
    EXPECT_EQ(status, 0) << "the scan under a descriptor limit differs";
}

// Unset or not a positive number: the cores this process may run on, at most
// 16. A child held to fewer cores shows that the count follows its affinity.
TEST(ParallelScan, ThreadCountComesFromTheEnvironment) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int cores = CPU_COUNT(&all);
    const int fallback = std::min(cores, 16);
    const struct {
        const char* value;  // null: unset
        int expected;
    } cases[] = {{"1", 1}, {"3", 3}, {"64", 64}, {"1000", 64}, {"0", fallback}, {"-2", fallback}, {"many", fallback},
                 {nullptr, fallback}};
    for (const auto& c : cases) {
        if (c.value) {
            setenv("HOARDIX_THREADS", c.value, 1);
        } else {
            unsetenv("HOARDIX_THREADS");
        }
        EXPECT_EQ(scan_thread_count(), c.expected) << (c.value ? c.value : "unset");
    }
    unsetenv("HOARDIX_THREADS");
    if (cores < 2) return;
    int status = status_in_child([&] {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, n = 0; n < 2; ++cpu)
            if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++n;
        if (sched_setaffinity(0, sizeof two, &two) != 0) return 77;
        return scan_thread_count() == 2 ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "cannot change the affinity";
    EXPECT_EQ(status, 0) << "held to two cores, the default is not 2";
}

// Links back to an ancestor are opened to be recognised, and must be closed
// again: 150 of them under a limit of 40 descriptors.
TEST(ParallelScan, LinksToAnAncestorLeaveNoDescriptorOpen) {
    TempTree t;
    for (int i = 0; i < 30; ++i) {
        t.dir("d" + std::to_string(i));
        for (int j = 0; j < 5; ++j) t.symlink("d" + std::to_string(i) + "/u" + std::to_string(j), "..");
    }
    int status = status_in_child([&] {
        struct rlimit lim = {40, 40};
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return 77;
        ScanOptions opt;
        opt.max_open_dirs = 16;
        for (int threads : {1, 4}) {
            int before = open("/dev/null", O_RDONLY);
            close(before);
            std::vector<std::string> d = describe(scan_parallel(t.root().c_str(), threads, opt));
            long read = std::count_if(d.begin(), d.end(), [](const std::string& l) { return l.find(" read ") != std::string::npos; });
            int after = open("/dev/null", O_RDONLY);
            close(after);
            if (d.size() != 1 + 30 + 150 || read != 31) return 1;
            if (after != before) return 2;
        }
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "cannot lower the descriptor limit";
    EXPECT_NE(status, 1) << "directories were not read: descriptors ran out";
    EXPECT_EQ(status, 0) << "a descriptor was left open";
}

// The reports through the real program: the same bytes, equal sizes included.
TEST(ParallelScan, ReportsMatchTheSequentialScan) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        TempTree t;
        shape.build(t);
        std::vector<std::string> tree_args{"--logic", "run", t.root(), "--tree", "--depth", "1000"};
        std::vector<std::string> table_args{"--logic", "run", t.root(), "-n", "100000"};
        ProcOutput seq_tree = run_hoardix(tree_args, threads_env("1"));
        ProcOutput seq_table = run_hoardix(table_args, threads_env("1"));
        ASSERT_EQ(seq_tree.status, 0);
        for (const char* threads : {"4", "0"}) {
            ProcOutput par_tree = run_hoardix(tree_args, threads_env(threads));
            EXPECT_EQ(par_tree.out, seq_tree.out);
            EXPECT_EQ(par_tree.err, "");
            ProcOutput par_table = run_hoardix(table_args, threads_env(threads));
            EXPECT_EQ(par_table.out, seq_table.out);
        }
    }
}

// Path patterns see each directory's path as the report writes it, whichever
// reader reads it and however it was handed over: many readers, many rounds,
// one report. Together the patterns leave something out of every tree tried.
TEST(ParallelScan, PathPatternsLeaveOutWhatTheSequentialScanDoes) {
    const char* const shapes[] = {"symbolic links and loops", "mixed 1", "mixed 2", "mixed 3", "cross links", "wide"};
    for (const Shape& shape : kShapes) {
        if (std::find_if(std::begin(shapes), std::end(shapes), [&](const char* n) { return shape.name == std::string(n); }) ==
            std::end(shapes))
            continue;
        SCOPED_TRACE(shape.name);
        TempTree t;
        shape.build(t);
        std::vector<std::string> args{"--logic", "run", t.root(), "--tree", "--depth", "1000"};
        ProcOutput whole = run_hoardix(args, threads_env("1"));
        for (const char* p : {"*/n1*/*", "*/b[0-9]/c[13]", "*/b/c", "/w1*"}) args.insert(args.end(), {"--exclude", t.root() + p});
        ProcOutput seq = run_hoardix(args, threads_env("1"));
        ASSERT_EQ(seq.status, 0) << seq.err;
        ASSERT_TRUE(seq.out != whole.out) << "the patterns leave nothing out here";
        for (int round = 0; round < 12; ++round) {
            ProcOutput par = run_hoardix(args, threads_env("16"));
            ASSERT_TRUE(par.out == seq.out) << "round " << round;
            EXPECT_EQ(par.err, "");
        }
    }
}

TEST(ParallelScan, SelftestAndExampleDataUseIt) {
    ProcOutput seq = run_hoardix({"--logic", "mock"}, threads_env("1"));
    ProcOutput par = run_hoardix({"--logic", "mock"}, threads_env("6"));
    EXPECT_EQ(par.status, 0);
    EXPECT_EQ(par.out, seq.out);
    EXPECT_EQ(run_hoardix({"--logic", "selftest"}, threads_env("6")).status, 0);
}

}  // namespace
