// The child-process runner and the guarded removal of staging directories.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>

#include "archive/child_process.h"
#include "archive/path_text.h"
#include "archive/staging_dir.h"
#include "tests/kelvo_fixture.h"

namespace {

using kelvowrap::run_argv;

// Checks how the end of a child process becomes one integer and a message, how path text is cut
// and compared, and which directories the recursive removal accepts. Exit statuses run through a
// table of commands; the other tests set up scratch files and look at what is left. Two tests need
// a user without root's rights, so they fork, give up root in the child and read its exit status,
// where 99 means that the setup failed. Without root they are skipped.
struct StatusCase {
    const char* name;
    Argv args;
    int status;
    std::string err;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class RunnerStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(RunnerStatus, IsTheChildsOrADistinctOne) {
    const StatusCase& c = GetParam();
    // The capture redirects descriptor 2 itself, so anything a child writes there is compared as
    // well.
    testing::internal::CaptureStderr();
    int status = run_argv(c.args);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
}

// Exit statuses pass through unchanged up to 255, so a signal and a failed start need results of
// their own: signal 15 gives kRunSignalBase + 15, a missing program kRunCannotExec. An empty
// vector gives 2 and no message.
INSTANTIATE_TEST_SUITE_P(
    Runner, RunnerStatus,
    testing::Values(StatusCase{"success", {"true"}, 0, ""}, StatusCase{"exit_status", {"sh", "-c", "exit 7"}, 7, ""},
                    StatusCase{"high_exit_status", {"sh", "-c", "exit 255"}, 255, ""},
                    StatusCase{"killed", {"sh", "-c", "kill -TERM $$"}, kelvowrap::kRunSignalBase + 15,
                               "kelvo-wrap: sh was killed by signal 15\n"},
                    StatusCase{"not_found", {"no-such-program-here"}, kelvowrap::kRunCannotExec,
                               "kelvo-wrap: cannot run no-such-program-here: No such file or directory\n"},
                    StatusCase{"empty_vector", {}, 2, ""}),
    [](const testing::TestParamInfo<StatusCase>& i) { return std::string(i.param.name); });

TEST(Runner, ArgumentsArriveUnchangedWithoutAShell) {
    TempTree t;
    const std::string tricky = "a b\t\"c\" $HOME `x` ;|*";
    kelvowrap::RunOptions opt;
    opt.cwd = t.root();
    opt.stdout_path = t.path("out");
    // The word after the script becomes $0, so "$@" starts at tricky. Each argument is printed
    // with a bar behind it, which makes the empty last one visible as a second bar after -x; pwd
    // then shows that cwd was applied.
    EXPECT_EQ(run_argv({"sh", "-c", "printf '%s|' \"$@\"; pwd", "sh", tricky, "-x", ""}, opt), 0);
    EXPECT_EQ(read_file(t.path("out")), tricky + "|-x||" + t.root() + "\n");
}

TEST(Runner, UnwritableOutputFileMeansTheProgramCannotRun) {
    TempTree t;
    kelvowrap::RunOptions opt;
    // The parent directories do not exist, so the output file cannot be created.
    opt.stdout_path = t.path("missing/dir/out");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_argv({"true"}, opt), kelvowrap::kRunCannotExec);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot run true"), std::string::npos);
}

// A user that may own no further process cannot fork: the runner says so through perror.
TEST(Runner, NoChildProcessPrintsForkAndReturns2) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempTree t;
    std::string err_path = t.path("err");
    // The user change cannot be taken back, so a child makes it and the test process keeps its
    // rights.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Opened while still root, since the new user may have no right to create files in the
        // scratch tree.
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        struct rlimit none = {0, 0};
        // The group changes first, because after setuid the process may no longer change it.
        if (fd < 0 || dup2(fd, 2) < 0 || setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &none) != 0)
            _exit(99);
        // _exit skips the exit handlers and the buffered output inherited from the test process.
        _exit(run_argv({"true"}));
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 2);
    EXPECT_EQ(read_file(err_path), std::string("fork: ") + std::strerror(EAGAIN) + "\n");
}

// A trailing slash leaves an empty base name, and a text shorter than the ending does not match.
// An operand with a leading dash gets ./ in front, which keeps a tool from reading it as an
// option.
TEST(PathText, BaseNameAndEndings) {
    EXPECT_EQ(kelvowrap::base_name("a/b/c.tar"), "c.tar");
    EXPECT_EQ(kelvowrap::base_name("c.tar"), "c.tar");
    EXPECT_EQ(kelvowrap::base_name("a/b/"), "");
    EXPECT_TRUE(kelvowrap::ends_with("x.kelvo", ".kelvo"));
    EXPECT_FALSE(kelvowrap::ends_with("x.KELVO", ".kelvo"));
    EXPECT_FALSE(kelvowrap::ends_with("lvo", ".kelvo"));
    EXPECT_TRUE(kelvowrap::ends_with_nocase("DATA.TAR.GZ", ".tar.gz"));
    EXPECT_EQ(kelvowrap::operand_path("-x.tar"), "./-x.tar");
    EXPECT_EQ(kelvowrap::operand_path("/a/-x.tar"), "/a/-x.tar");
}

// Made with mkdtemp so that parallel tests never share a name.
std::string make_dir(const std::string& templ) {
    // mkdtemp fills in the X's in place, so it needs a writable copy.
    std::string p = templ;
    return mkdtemp(&p[0]) ? p : "";
}

TEST(RmRf, RemovesOnlyAStagingDirectoryItself) {
    std::string staging = make_dir("/tmp/kelvo-convert-XXXXXX");
    std::string nodash = make_dir("/tmp/kelvo-convertXXXXXX");
    std::string other = make_dir("/tmp/kelvo-keep-XXXXXX");
    ASSERT_FALSE(staging.empty() || nodash.empty() || other.empty());
    ASSERT_EQ(mkdir((staging + "/inner").c_str(), 0700), 0);

    // Each of these must be refused: another prefix, the prefix without its final dash, a path
    // that leaves the staging directory through "..", a directory inside it, and the bare prefix.
    for (const std::string& p : {other, nodash, staging + "/../" + kelvowrap::base_name(other), staging + "/inner",
                                 std::string("/tmp/kelvo-convert-")}) {
        kelvowrap::rm_rf(p);
    }
    EXPECT_TRUE(exists(other));
    EXPECT_TRUE(exists(nodash));
    EXPECT_TRUE(exists(staging + "/inner"));

    kelvowrap::rm_rf(staging);
    EXPECT_FALSE(exists(staging));
    // rm_rf refuses these two names, so rmdir clears them.
    rmdir(nodash.c_str());
    rmdir(other.c_str());
}

// Unpacked archives can hold read-only directories; an ordinary user's rm could not empty them.
TEST(RmRf, RemovesReadOnlyDirectoriesOfAnOrdinaryUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    std::string staging = make_dir("/tmp/kelvo-convert-XXXXXX");
    ASSERT_FALSE(staging.empty());
    const std::string ro = staging + "/stage/ro", closed = staging + "/stage/closed";
    for (const std::string& d : {staging + "/stage", ro, ro + "/inner", closed}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    for (const std::string& f : {ro + "/f", ro + "/inner/g", closed + "/h"}) {
        int fd = open(f.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    // The removal runs as this user, who must own everything: only an owner may change the modes
    // set below.
    for (const std::string& p : {staging, staging + "/stage", ro, ro + "/inner", closed, ro + "/f", ro + "/inner/g",
                                 closed + "/h"}) {
        ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
    }
    // 0500 lets the owner list the directory but not remove its entries; mode 0 on the other does
    // not even allow listing.
    ASSERT_EQ(chmod(ro.c_str(), 0500), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
        kelvowrap::rm_rf(staging);
        _exit(0);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_FALSE(exists(staging));
    // Still root here, so a failed removal leaves nothing behind in /tmp.
    if (exists(staging)) kelvowrap::rm_rf(staging);
}

}  // namespace
