// The create, list, test and extract subcommands, their argument checks and
// the search for the archiver, run against the stand-in archiver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <string>
#include <vector>

#include "tests/kelvo_bytes.h"
#include "tests/kelvo_fixture.h"
#include "tests/support/file_bytes.h"

namespace {

const std::string kUsage =
    "usage: --kelvo create <src> <archive.kelvo> [level 0-9] [ecc 0-7]\n"
    "       --kelvo list <archive.kelvo>\n"
    "       --kelvo extract <archive.kelvo> <destdir>\n"
    "       --kelvo test <archive.kelvo>\n"
    "       --kelvo ratio <archive.kelvo>\n"
    "       --kelvo convert <in> <out>   (.tar/.tar.gz/.tgz/.zip/.gz <-> .kelvo)\n";

const std::string kMissing = std::string(
                                 "kelvo-wrap: no kelvo binary found (set KELVO_BIN, put kelvo-bin\n"
                                 "  beside the app, or install kelvo on PATH).\n"
                                 "  Source: ") +
                             KELVO_SOURCE_URL + "\n  Release: " + KELVO_RELEASE_URL +
                             "\n  Runtime needs liblz.so.1 (Debian/Ubuntu: liblz1 package).\n";

// No archiver anywhere: KELVO_BIN unset, an empty working directory, a PATH without kelvo.
ProcOptions no_archiver(const TempTree& t) {
    // The search also tries kelvo-bin and kelvo in the working directory, so a test that uses
    // these options must not put either name in t's root.
    ProcOptions o;
    o.unset_env = {"KELVO_BIN"};
    o.set_env = {{"PATH", t.path("nothing")}};
    o.cwd = t.root();
    return o;
}

// Replaces each key, searching again from the start after every replacement, so value must not
// contain key or the loop would not end. With key "{a}" and value "/t/a", "{a}:{b}" becomes
// "/t/a:{b}".
std::string fill(std::string s, const std::string& key, const std::string& value) {
    for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
    return s;
}

struct ArgCase {
    const char* name;
    Argv args;
    std::string err;
    int status;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// ArgCase; failures then show the case's name in place of its raw bytes.
void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.name; }

class ArgumentChecks : public testing::TestWithParam<ArgCase> {};

// With no archiver installed, so a check that looked for it would print the "not found" message instead.
TEST_P(ArgumentChecks, RefuseBeforeLookingForTheArchiver) {
    const ArgCase& c = GetParam();
    TempTree t;
    t.dir("src");
    t.text("notes.txt", "my notes\n");
    // A second name for the source: creating onto it would overwrite notes.txt, though the two
    // paths differ.
    t.symlink("notes.kelvo", "notes.txt");
    // Opening a fifo for reading blocks until a writer comes, so the archive path must be turned
    // down by its type before it is opened.
    ASSERT_EQ(mkfifo(t.path("pipe.kelvo").c_str(), 0600), 0);
    Argv args = {"--kelvo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcOutput r = run_hoardix(args, no_archiver(t));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // The refusals for writing onto the source must come before the output is touched.
    EXPECT_EQ(read_file(t.path("notes.txt")), "my notes\n");
}

const char* kLevelMsg = "kelvo-wrap: level must be 0-9, ecc 0-7\n";

// Rows with a faulty argument expect that argument's message although no archiver can be found,
// which shows the order of the checks. In list_without_archiver a.kelvo does not exist either, yet
// the message is about the archiver: the file check turns down what exists and is not a file, and
// does not stop at an absent archive. A missing source for create or convert is refused at once.
// Level and ecc are single digits, so "10" and "" fail like a letter.
INSTANTIATE_TEST_SUITE_P(
    Kelvo, ArgumentChecks,
    testing::Values(ArgCase{"no_subcommand", {}, kUsage, 2}, ArgCase{"unknown_subcommand", {"pack"}, kUsage, 2},
                    ArgCase{"create_one_argument", {"create", "src"}, kUsage, 2},
                    ArgCase{"create_five_arguments", {"create", "src", "a.kelvo", "6", "4", "x"}, kUsage, 2},
                    ArgCase{"list_no_argument", {"list"}, kUsage, 2},
                    ArgCase{"list_two_arguments", {"list", "a", "b"}, kUsage, 2},
                    ArgCase{"test_no_argument", {"test"}, kUsage, 2},
                    ArgCase{"extract_one_argument", {"extract", "a.kelvo"}, kUsage, 2},
                    ArgCase{"ratio_two_arguments", {"ratio", "a", "b"}, kUsage, 2},
                    ArgCase{"convert_one_argument", {"convert", "a.tar"}, kUsage, 2},
                    ArgCase{"subcommand_case_matters", {"LIST", "a.kelvo"}, kUsage, 2},
                    ArgCase{"level_10", {"create", "src", "a.kelvo", "10"}, kLevelMsg, 2},
                    ArgCase{"level_letter", {"create", "src", "a.kelvo", "a"}, kLevelMsg, 2},
                    ArgCase{"level_empty", {"create", "src", "a.kelvo", ""}, kLevelMsg, 2},
                    ArgCase{"ecc_8", {"create", "src", "a.kelvo", "6", "8"}, kLevelMsg, 2},
                    ArgCase{"create_missing_source",
                            {"create", "gone", "a.kelvo"},
                            "kelvo-wrap: create source gone does not exist\n",
                            2},
                    ArgCase{"list_without_archiver", {"list", "a.kelvo"}, kMissing, 2},
                    ArgCase{"create_without_archiver", {"create", "src", "a.kelvo"}, kMissing, 2},
                    ArgCase{"convert_input_missing", {"convert", "src/../in.tar", "a.kelvo"},
                            "kelvo-wrap: convert input src/../in.tar is not a file\n", 2},
                    ArgCase{"create_over_its_source", {"create", "notes.txt", "notes.txt"},
                            "kelvo-wrap: create output notes.txt is the source file\n", 2},
                    ArgCase{"create_over_its_source_through_a_link", {"create", "notes.txt", "notes.kelvo"},
                            "kelvo-wrap: create output notes.kelvo is the source file\n", 2},
                    ArgCase{"list_a_fifo", {"list", "pipe.kelvo"}, "kelvo-wrap: pipe.kelvo is not a file\n", 2},
                    ArgCase{"test_a_fifo", {"test", "pipe.kelvo"}, "kelvo-wrap: pipe.kelvo is not a file\n", 2},
                    ArgCase{"extract_a_directory", {"extract", "src", "out"}, "kelvo-wrap: src is not a file\n", 2},
                    ArgCase{"ratio_a_fifo", {"ratio", "pipe.kelvo"}, "kelvo-wrap: pipe.kelvo is not a file\n", 2}),
    [](const testing::TestParamInfo<ArgCase>& i) { return std::string(i.param.name); });

struct Workspace {
    ToolSpy spy;
    Workspace() {
        spy.tree().text("src/a.txt", "alpha\n");
        // The length is given because the text begins with a NUL byte, where a plain C string
        // would end.
        spy.tree().text("src/sub/b.bin", std::string("\0\1\2\3binary", 10));
        spy.tree().text("src/sub/empty", "");
    }
    ProcOutput run(const Argv& args, const std::vector<std::pair<std::string, std::string>>& env = {}) const {
        ProcOptions o = spy.options(env);
        o.cwd = spy.tree().root();
        Argv full = {"--kelvo"};
        full.insert(full.end(), args.begin(), args.end());
        return run_hoardix(full, o);
    }
};

TEST(KelvoCreate, DefaultsReachTheArchiverAndTheRatioReportFollows) {
    Workspace w;
    ProcOutput r = w.run({"create", "src", "a.kelvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With no level or ecc given, 6 and 4 are filled in. This is the only command in the log, so
    // the report that follows is made without running the archiver a second time.
    EXPECT_EQ(w.spy.commands(), (std::vector<Argv>{{"kelvo_standin", "-c", "-6", "-e", "4", "-y", "src", "a.kelvo"}}));
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 12u) << r.out;
    long long size = static_cast<long long>(read_file(w.spy.path("a.kelvo")).size());
    EXPECT_EQ(lines[0], "created a.kelvo (" + std::to_string(size) + " bytes) from src (level 6, ecc 4)");
    // With ecc 4 each file's stored size is its length plus 32: 6 becomes 38, and 38 / 6 is
    // 633.3%. The empty file has no size to divide by and shows "-" as its ratio, and so do
    // directories, which carry no parity.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
              (std::vector<std::string>{ratio_columns(), ratio_row("src", 0, 0, 0, "-", 6, "-"),
                                        ratio_row("src/a.txt", 6, 6, 38, "633.3%", 6, "BCH"),
                                        ratio_row("src/sub", 0, 0, 0, "-", 6, "-"),
                                        ratio_row("src/sub/b.bin", 10, 10, 42, "420.0%", 6, "BCH"),
                                        ratio_row("src/sub/empty", 0, 0, 32, "-", 6, "BCH")}));
    EXPECT_EQ(lines[7], "5 entries (3 files)");
    EXPECT_EQ(lines[8], "total original 16, blob 16, stored 112, archive file " + std::to_string(size) + " bytes");
    // Stored 38 + 42 + 32 = 112, less 16 bytes of blob, leaves 96 bytes of parity, and 96 / 16 is
    // 600%.
    EXPECT_EQ(lines[11], "BCH parity overhead: 96 bytes (600.000% of blob)");
    EXPECT_EQ(r.err, "");
}

TEST(KelvoCreate, LevelAndEccArePassedUnchanged) {
    Workspace w;
    ProcOutput r = w.run({"create", "src/a.txt", "a.kelvo", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(w.spy.commands(),
              (std::vector<Argv>{{"kelvo_standin", "-c", "-0", "-e", "0", "-y", "src/a.txt", "a.kelvo"}}));
    std::vector<std::string> lines = split_lines(r.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("(level 0, ecc 0)"), std::string::npos);
    // A single file as the source is stored under its base name, without src/. Without parity the
    // 6 bytes stay 6, which is 100.0%.
    EXPECT_EQ(lines[2], ratio_row("a.txt", 6, 6, 6, "100.0%", 0, "-"));  // level 0, no parity
}

TEST(KelvoCreate, PathsThatLookLikeOptionsStayOperands) {
    Workspace w;
    w.spy.tree().text("-src/f", "x");
    ProcOutput r = w.run({"create", "-src", "-a.kelvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A leading dash gets "./" in front, so the archiver cannot read the path as an option.
    // Messages keep the name as the user typed it.
    EXPECT_EQ(w.spy.commands(),
              (std::vector<Argv>{{"kelvo_standin", "-c", "-6", "-e", "4", "-y", "./-src", "./-a.kelvo"}}));
    EXPECT_EQ(split_lines(r.out)[0].substr(0, 17), "created -a.kelvo ");
}

struct FailCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::string err_part;  // "{standin}" stands for the stand-in's path
    int status;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class CreateFailures : public testing::TestWithParam<FailCase> {};

TEST_P(CreateFailures, AreReportedWithTheirStatus) {
    const FailCase& c = GetParam();
    Workspace w;
    ProcOutput r = w.run({"create", "src", "a.kelvo"}, c.env);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(fill(c.err_part, "{standin}", standin_path())), std::string::npos) << r.err;
    EXPECT_EQ(r.status, c.status);
}

// An archiver that fails passes its own status on. Its success is not enough: the front end also
// looks for the magic in the new archive and gives 3 when it is wrong. Death by a signal becomes
// 128 plus the signal, here 137.
INSTANTIATE_TEST_SUITE_P(
    Kelvo, CreateFailures,
    testing::Values(FailCase{"archiver_status_passed_on", {{"KELVO_STANDIN_FAIL", "5"}}, "failing as told", 5},
                    FailCase{"bad_magic", {{"KELVO_STANDIN_BAD_MAGIC", "1"}},
                             "kelvo-wrap: a.kelvo lacks KLVO v5 magic after create\n", 3},
                    FailCase{"killed_by_a_signal", {{"KELVO_STANDIN_KILL", "1"}},
                             "kelvo-wrap: {standin} was killed by signal 9\n", 128 + 9}),
    [](const testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

TEST(KelvoRunner, ProgramThatCannotStartHasItsOwnStatus) {
    Workspace w;
    // The file exists and is executable, so the search accepts it; only starting it fails, because
    // the interpreter named in its first line is absent. That gives 127, not the 2 used when no
    // archiver is found.
    w.spy.tree().text("broken", "#!/nonexistent/interpreter\n");
    chmod(w.spy.path("broken").c_str(), 0755);
    ProcOutput r = w.run({"list", "a.kelvo"}, {{"KELVO_BIN", w.spy.path("broken")}});
    EXPECT_EQ(r.err, "kelvo-wrap: cannot run " + w.spy.path("broken") + ": No such file or directory\n");
    EXPECT_EQ(r.status, 127);
}

TEST(KelvoTest, SuccessPrintsOneLineAndFailurePrintsNothingOfItsOwn) {
    Workspace w;
    ASSERT_EQ(w.run({"create", "src", "a.kelvo"}).status, 0);
    ProcOutput ok = w.run({"test", "a.kelvo"});
    EXPECT_EQ(ok.out, "test OK: a.kelvo\n");
    EXPECT_EQ(ok.status, 0);

    ProcOutput told = w.run({"test", "a.kelvo"}, {{"KELVO_STANDIN_FAIL", "4"}});
    EXPECT_EQ(told.out, "");
    EXPECT_EQ(told.status, 4);

    std::string bytes = read_file(w.spy.path("a.kelvo"));
    size_t at = bytes.find("alpha");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'A';
    w.spy.tree().text("damaged.kelvo", bytes);
    ProcOutput bad = w.run({"test", "damaged.kelvo"});
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("damaged entry src/a.txt"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.status, 1);
}

TEST(KelvoList, TheArchiverPrintsTheListing) {
    Workspace w;
    ASSERT_EQ(w.run({"create", "src", "a.kelvo"}).status, 0);
    ProcOutput r = w.run({"list", "a.kelvo"});
    EXPECT_EQ(r.out, "src/ 0\nsrc/a.txt 6\nsrc/sub/ 0\nsrc/sub/b.bin 10\nsrc/sub/empty 0\n");
    EXPECT_EQ(r.status, 0);
}

TEST(KelvoExtract, IntoANewAndIntoAnExistingDirectory) {
    Workspace w;
    ASSERT_EQ(w.run({"create", "src", "a.kelvo"}).status, 0);
    // The same name twice: the first round creates the directory, the second extracts over what
    // the first one left.
    for (const char* dest : {"fresh", "fresh"}) {
        ProcOutput r = w.run({"extract", "a.kelvo", dest});
        EXPECT_EQ(r.out, std::string("extracted a.kelvo -> ") + dest + "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(tree_contents(w.spy.path(std::string(dest) + "/src")), tree_contents(w.spy.path("src")));
    }
}

TEST(KelvoExtract, FailureReturnsTheArchiverStatus) {
    Workspace w;
    w.spy.tree().text("junk.kelvo", "not an archive");
    ProcOutput r = w.run({"extract", "junk.kelvo", "out"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
}

struct FindCase {
    const char* name;
    // A word is taken as a path in the temporary tree, so "gone" names nothing there; "none"
    // instead sets the variable to an empty string.
    std::string kelvo_bin;           // "" unset; "plain" a non-executable file; "good" an executable;
                                     // "adir" a directory; "=VALUE" the value itself
    std::vector<std::string> local;  // "kelvo-bin", "kelvo", "mykelvo" made in the working directory;
                                     // "NAME/" a directory of that name
    std::string path;                // with {a} and {b} for two directories, {b} holding kelvo
    std::string expect;              // program the archiver ran as; "" for none found
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class Discovery : public testing::TestWithParam<FindCase> {};

TEST_P(Discovery, FirstRunnableCandidateWins) {
    const FindCase& c = GetParam();
    TempTree t;
    t.dir("work");
    t.dir("a");
    t.dir("b");
    t.symlink("b/kelvo", standin_path());
    t.symlink("b/mykelvo", standin_path());  // the same program: only argument 0 tells which one ran
    t.symlink("good", standin_path());
    t.text("plain", "");
    t.dir("adir");
    for (const std::string& name : c.local) {
        if (name.back() == '/') t.dir("work/" + name);
        else t.symlink("work/" + name, standin_path());
    }
    ProcOptions o;
    o.cwd = t.path("work");
    o.set_env = {{"KELVO_STANDIN_LOG", t.path("log")}, {"PATH", fill(fill(c.path, "{a}", t.path("a")), "{b}", t.path("b"))}};
    if (c.kelvo_bin.empty()) o.unset_env = {"KELVO_BIN"};
    else if (c.kelvo_bin[0] == '=') o.set_env.push_back({"KELVO_BIN", c.kelvo_bin.substr(1)});
    else o.set_env.push_back({"KELVO_BIN", c.kelvo_bin == "none" ? "" : t.path(c.kelvo_bin)});
    // Only the magic letters: the test looks at which program was started, not at its output or
    // status.
    t.text("work/a.kelvo", "KLVO");
    ProcOutput r = run_hoardix({"--kelvo", "list", "a.kelvo"}, o);
    std::string want = fill(c.expect, "{t}", t.root());
    if (want.empty()) {
        EXPECT_EQ(r.err, kMissing);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(exists(t.path("log")));
        return;
    }
    std::vector<std::string> log = split_lines(read_file(t.path("log")));
    // One line, so the front end does not try candidates by running them in turn.
    ASSERT_EQ(log.size(), 1u) << r.err;
    EXPECT_EQ(log[0], want + "\t-l\ta.kelvo");
}

// The order is KELVO_BIN, ./kelvo-bin, ./kelvo, then the PATH directories from left to right. A
// candidate that is missing, a directory or not executable is passed over, even when it comes from
// KELVO_BIN. The directory rows matter because a directory usually has its execute bits set, so
// permission alone does not tell a program.
INSTANTIATE_TEST_SUITE_P(
    Kelvo, Discovery,
    testing::Values(FindCase{"kelvo_bin_first", "good", {"kelvo-bin", "kelvo"}, "{b}", "{t}/good"},
                    FindCase{"kelvo_bin_not_executable", "plain", {"kelvo-bin"}, "{b}", "./kelvo-bin"},
                    FindCase{"kelvo_bin_missing", "gone", {"kelvo"}, "{b}", "./kelvo"},
                    FindCase{"kelvo_bin_empty", "none", {"kelvo-bin", "kelvo"}, "{b}", "./kelvo-bin"},
                    FindCase{"local_kelvo_bin_before_kelvo", "", {"kelvo-bin", "kelvo"}, "{b}", "./kelvo-bin"},
                    FindCase{"local_kelvo", "", {"kelvo"}, "{b}", "./kelvo"},
                    FindCase{"path_in_order", "", {}, "{a}:{b}", "{t}/b/kelvo"},
                    FindCase{"path_empty_elements_skipped", "", {}, ":{b}::", "{t}/b/kelvo"},
                    FindCase{"path_without_kelvo", "", {}, ":{a}::", ""},
                    FindCase{"nothing_at_all", "plain", {}, "", ""},
                    FindCase{"kelvo_bin_directory_passed_over", "adir", {"kelvo"}, "{b}", "./kelvo"},
                    FindCase{"kelvo_bin_root_directory_passed_over", "=/", {}, "{b}", "{t}/b/kelvo"},
                    FindCase{"local_kelvo_directory_passed_over", "", {"kelvo-bin/", "kelvo/"}, "{b}", "{t}/b/kelvo"},
                    // Checked in the working directory, so run from there, not looked up through PATH.
                    FindCase{"kelvo_bin_bare_name_runs_the_file_checked", "=mykelvo", {"mykelvo"}, "{b}", "./mykelvo"}),
    [](const testing::TestParamInfo<FindCase>& i) { return std::string(i.param.name); });

TEST(KelvoOperands, ArchiveAndDestinationNamesLikeOptionsStayOperands) {
    Workspace w;
    ASSERT_EQ(w.run({"create", "src", "-a.kelvo"}).status, 0);
    // Drops the create command from the log, so the list below starts with the first command of
    // interest.
    std::remove(w.spy.path("log").c_str());
    EXPECT_EQ(w.run({"list", "-a.kelvo"}).status, 0);
    EXPECT_EQ(w.run({"test", "-a.kelvo"}).out, "test OK: -a.kelvo\n");
    ProcOutput x = w.run({"extract", "-a.kelvo", "-dest"});
    EXPECT_EQ(x.out, "extracted -a.kelvo -> -dest\n");
    EXPECT_EQ(w.spy.commands(), (std::vector<Argv>{{"kelvo_standin", "-l", "./-a.kelvo"},
                                                   {"kelvo_standin", "-t", "./-a.kelvo"},
                                                   {"kelvo_standin", "-d", "-y", "./-a.kelvo", "./-dest"}}));
    EXPECT_EQ(tree_contents(w.spy.path("-dest/src")), tree_contents(w.spy.path("src")));
}

struct SignalCase {
    const char* name;
    Argv args;
    int sig;
    std::string output;  // what the command would have made; "" none
    bool staged;         // the tool runs in a staging directory
    bool holds_on;       // the tool survives the signal passed on; a second one is sent
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class Interrupted : public testing::TestWithParam<SignalCase> {};

// Ends a stand-in that a failed test left waiting, once it is sure the pid is still the stand-in's.
struct StandinReaper {
    std::string pause_file;
    ~StandinReaper() {
        if (!exists(pause_file)) return;
        std::string pid = split_lines(read_file(pause_file))[0];
        if (read_file("/proc/" + pid + "/cmdline").find("kelvo_standin") != std::string::npos)
            kill(std::stoi(pid), SIGKILL);
    }
};

// The stand-in does its work, then waits; only the front end is signalled, as
// kill(1) or a closing terminal's session leader would do it.
TEST_P(Interrupted, EndsTheToolRemovesTheStagingDirectoryAndExits128PlusTheSignal) {
    const SignalCase& c = GetParam();
    Workspace w;
    must_run("tar", {"-cf", w.spy.path("in.tar"), "-C", w.spy.path("src"), "."});
    ASSERT_EQ(w.run({"create", "src", "a.kelvo"}).status, 0);
    std::remove(w.spy.path("log").c_str());
    const std::string pause = w.spy.path("paused");
    std::vector<std::pair<std::string, std::string>> env = {{"KELVO_STANDIN_PAUSE", pause}};
    if (c.holds_on) env.push_back({"KELVO_STANDIN_HOLD_ON", "1"});
    ProcOptions o = w.spy.options(env);
    o.cwd = w.spy.tree().root();
    Argv args = {"--kelvo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Declared after w and before front, so it is destroyed between them: once the front end
    // object is gone, and while the tree with the pause file still exists.
    StandinReaper reaper{pause};
    Background front(args, o, w.spy.tree().root());
    ASSERT_TRUE(wait_for_path(pause)) << front.err();
    const int tool = std::stoi(read_file(pause));
    const std::string staging = w.spy.staging_dir();
    if (c.staged) {
        // The directory must be seen now, or its absence after the signal would prove nothing.
        ASSERT_FALSE(staging.empty());
        EXPECT_TRUE(exists(staging + "/stage") || exists(staging + "/pack"));
    }

    ASSERT_EQ(kill(front.pid(), c.sig), 0);
    if (c.holds_on) {
        ASSERT_TRUE(wait_for_path(pause + ".caught"));
        ASSERT_EQ(kill(front.pid(), c.sig), 0);
    }
    ASSERT_TRUE(front.ends()) << "the front end still waits";
    int status = -1;
    // False would mean the front end itself died from a signal. It has to exit in the normal way
    // with the status a shell would show: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
    EXPECT_TRUE(front.wait(status)) << "ended by signal " << status;
    EXPECT_EQ(status, 128 + c.sig);
    EXPECT_EQ(front.out(), "");
    EXPECT_EQ(front.err(), "");
    // Signal 0 sends nothing and only asks whether the pid exists; errno counts only after the
    // call has failed, hence the order of the two tests.
    EXPECT_TRUE(kill(tool, 0) != 0 && errno == ESRCH) << "the archiver still runs";
    if (c.staged) {
        EXPECT_FALSE(exists(staging));
    }
    if (!c.output.empty()) {
        EXPECT_FALSE(exists(w.spy.path(c.output)));
    }
}

// Only the convert rows work through a staging directory, so only they check for that directory
// and for the absent output. In the row where the tool holds on, the expected status is still 143,
// from the SIGTERM the front end got and not from whatever ended the tool.
INSTANTIATE_TEST_SUITE_P(
    Kelvo, Interrupted,
    testing::Values(SignalCase{"convert_to_archive_int", {"convert", "in.tar", "o.kelvo"}, SIGINT, "o.kelvo", true, false},
                    SignalCase{"convert_to_archive_term", {"convert", "in.tar", "o.kelvo"}, SIGTERM, "o.kelvo", true, false},
                    SignalCase{"convert_from_archive_hup", {"convert", "a.kelvo", "o.tar"}, SIGHUP, "o.tar", true, false},
                    SignalCase{"tool_that_holds_on_is_killed", {"convert", "in.tar", "o.kelvo"}, SIGTERM, "o.kelvo", true, true},
                    SignalCase{"create_term", {"create", "src", "b.kelvo"}, SIGTERM, "", false, false},
                    SignalCase{"list_int", {"list", "a.kelvo"}, SIGINT, "", false, false},
                    SignalCase{"test_hup", {"test", "a.kelvo"}, SIGHUP, "", false, false},
                    SignalCase{"extract_term", {"extract", "a.kelvo", "dest"}, SIGTERM, "", false, false}),
    [](const testing::TestParamInfo<SignalCase>& i) { return std::string(i.param.name); });

// Names in dir that start as the hidden file an output is first written under.
std::vector<std::string> parts_beside(const std::string& dir, const std::string& out) {
    std::vector<std::string> found;
    // For o.kelvo this is ".o.kelvo.part-"; what follows the dash is not compared.
    const std::string prefix = "." + out + ".part-";
    for (const std::string& name : names_in(dir))
        if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(name);
    return found;
}

// A convert whose archiver, once it has done its work, takes the SIGTERM passed
// on to it and ends well, as a tool that finishes what it started would.
struct FinishingTool {
    Workspace w;
    // A fatal assertion inside convert returns only from convert, and the test goes on; -1 then
    // fails its comparison with 143.
    int status = -1;
    std::string out, err;
    FinishingTool() {
        must_run("tar", {"-cf", w.spy.path("in.tar"), "-C", w.spy.path("src"), "."});
        EXPECT_EQ(w.run({"create", "src", "a.kelvo"}).status, 0);
        std::remove(w.spy.path("log").c_str());
    }
    void convert(const std::string& in, const std::string& to) {
        const std::string pause = w.spy.path("paused");
        ProcOptions o = w.spy.options({{"KELVO_STANDIN_PAUSE", pause}, {"KELVO_STANDIN_HOLD_ON", "finish"}});
        o.cwd = w.spy.tree().root();
        StandinReaper reaper{pause};
        Background front({"--kelvo", "convert", in, to}, o, w.spy.tree().root());
        ASSERT_TRUE(wait_for_path(pause)) << front.err();
        ASSERT_EQ(kill(front.pid(), SIGTERM), 0);
        ASSERT_TRUE(front.ends()) << "the front end still waits";
        EXPECT_TRUE(front.wait(status)) << "ended by signal " << status;
        EXPECT_TRUE(exists(pause + ".caught")) << "the signal never reached the archiver";
        out = front.out();
        err = front.err();
    }
};

TEST(KelvoInterruptedConvert, LeavesNoHiddenPartFileBesideTheOutput) {
    FinishingTool t;
    t.convert("in.tar", "o.kelvo");  // the archiver is the last tool
    // The archiver ended well after doing its work, yet the interruption decides: status 143 and
    // no output file, neither under its name nor under the hidden one.
    EXPECT_EQ(t.status, 143);
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(t.err, "");
    EXPECT_FALSE(exists(t.w.spy.path("o.kelvo")));
    EXPECT_EQ(parts_beside(t.w.spy.tree().root(), "o.kelvo"), std::vector<std::string>());
    // An empty name would make the next check pass without a directory having been looked for.
    ASSERT_FALSE(t.w.spy.staging_dir().empty());
    EXPECT_FALSE(exists(t.w.spy.staging_dir()));
}

TEST(KelvoInterruptedConvert, NeverStartsTheNextTool) {
    FinishingTool t;
    const std::string mark = t.w.spy.path("tar-ran");
    // The script leaves a mark when run and does not write to the spy's log, so a started tar
    // would show in the mark and not in the count of commands below.
    t.w.spy.tree().text("bin/tar", "#!/bin/sh\n: > '" + mark + "'\n");  // in place of the logging wrapper
    ASSERT_EQ(chmod(t.w.spy.path("bin/tar").c_str(), 0755), 0);
    t.convert("a.kelvo", "o.tar");  // the archiver unpacks first, tar would pack after it
    EXPECT_EQ(t.status, 143);
    EXPECT_EQ(t.err, "");
    EXPECT_FALSE(exists(mark)) << "tar was started after the signal";
    ASSERT_EQ(t.w.spy.commands().size(), 1u);
    EXPECT_EQ(t.w.spy.commands()[0][0], "kelvo_standin");
    EXPECT_FALSE(exists(t.w.spy.path("o.tar")));
    ASSERT_FALSE(t.w.spy.staging_dir().empty());
    EXPECT_FALSE(exists(t.w.spy.staging_dir()));
}

TEST(KelvoConvert, OntoAnExistingDirectoryLeavesNoHiddenPartFile) {
    Workspace w;
    must_run("tar", {"-cf", w.spy.path("in.tar"), "-C", w.spy.path("src"), "."});
    w.spy.tree().dir("o.kelvo");
    ProcOutput r = w.run({"convert", "in.tar", "o.kelvo"});
    // A directory at the output path is reported by the front end itself, with status 2; it must
    // stay in place and empty, and no hidden file may be left beside it.
    EXPECT_EQ(r.err, "kelvo-wrap: cannot write o.kelvo: Is a directory\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(std::filesystem::is_empty(w.spy.path("o.kelvo")));
    EXPECT_EQ(parts_beside(w.spy.tree().root(), "o.kelvo"), std::vector<std::string>());
}

}  // namespace
