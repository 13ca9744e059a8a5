// The child-process runner: statuses, argument passing, program lookup and interrupting signals.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <string>

#include "archive/child_process.h"
#include "tests/kelvo_fixture.h"

namespace {

using kelvowrap::run_argv;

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
    testing::internal::CaptureStderr();
    int status = run_argv(c.args);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
}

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
    EXPECT_EQ(run_argv({"sh", "-c", "printf '%s|' \"$@\"; pwd", "sh", tricky, "-x", ""}, opt), 0);
    EXPECT_EQ(read_file(t.path("out")), tricky + "|-x||" + t.root() + "\n");
}

// What the child must set up before exec fails: the program cannot run, 127.
TEST(Runner, ChildThatCannotBeSetUpCannotRun) {
    TempTree t;
    kelvowrap::RunOptions no_dir, no_output;
    no_dir.cwd = t.path("gone");
    no_output.stdout_path = t.path("missing/dir/out");
    for (const kelvowrap::RunOptions& opt : {no_dir, no_output}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_argv({"true"}, opt), kelvowrap::kRunCannotExec);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "kelvo-wrap: cannot run true: No such file or directory\n");
    }
}

// A user that may own no further process cannot fork: the runner says so through perror.
TEST(Runner, NoChildProcessPrintsForkAndReturns2) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempTree t;
    std::string err_path = t.path("err");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        struct rlimit none = {0, 0};
        if (fd < 0 || dup2(fd, 2) < 0 || setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &none) != 0)
            _exit(99);
        _exit(run_argv({"true"}));
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 2);
    EXPECT_EQ(read_file(err_path), std::string("fork: ") + std::strerror(EAGAIN) + "\n");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

void script(const TempTree& t, const std::string& rel, const std::string& body) {
    t.text(rel, "#!/bin/sh\n" + body);
    chmod(t.path(rel).c_str(), 0755);
}

// A relative PATH element is read in the caller's directory, before the child
// moves to its own: the program found is the program that runs.
TEST(Runner, RelativePathElementsAreReadWhereTheCallerIs) {
    TempTree t;
    script(t, "caller/bin/tool", "echo caller\n");
    script(t, "child/bin/tool", "echo child\n");
    t.dir("elsewhere");
    ScopedEnv path("PATH", "bin:/usr/bin:/bin");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    const std::string here = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(t.path("caller").c_str()), 0);
    kelvowrap::RunOptions opt;
    opt.cwd = t.path("child");
    opt.stdout_path = t.path("out");
    int status = run_argv({"tool"}, opt);
    ASSERT_EQ(chdir(t.path("elsewhere").c_str()), 0);
    testing::internal::CaptureStderr();
    int missing = run_argv({"tool"}, opt);  // the caller's directory has no bin/tool now
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(here.c_str()), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(t.path("out")), "caller\n");
    EXPECT_EQ(missing, kelvowrap::kRunCannotExec);
    EXPECT_EQ(err, "kelvo-wrap: cannot run tool: No such file or directory\n");
}

// Directories and files without the execute bit are passed over, as exec would.
TEST(Runner, OnlyAnExecutableFileOnThePathIsTaken) {
    TempTree t;
    t.dir("a/tool");
    t.text("b/tool", "#!/bin/sh\necho b\n");
    script(t, "c/tool", "echo c\n");
    ScopedEnv path("PATH", t.path("a") + ":" + t.path("b") + ":" + t.path("c"));
    kelvowrap::RunOptions opt;
    opt.stdout_path = t.path("out");
    EXPECT_EQ(run_argv({"tool"}, opt), 0);
    EXPECT_EQ(read_file(t.path("out")), "c\n");
}

// Outside a scope the signals keep their usual effect, so every case runs in a
// child of the test that reports what it saw through its exit status.
int in_child(int (*body)()) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
}

// 0 when a signal that arrives between children is held and makes run_argv start nothing.
int signal_between_children() {
    kelvowrap::InterruptScope scope;
    raise(SIGTERM);
    if (kelvowrap::interrupt_signal() != SIGTERM) return 10;
    if (run_argv({"sh", "-c", "exit 0"}) != kelvowrap::kRunSignalBase + SIGTERM) return 11;
    return 0;
}

// The child signals the runner's process; the runner passes it on to the child.
int signal_during_a_child() {
    kelvowrap::InterruptScope scope;
    int rc = run_argv({"sh", "-c", "kill -HUP $PPID; exec sleep 100"});
    if (kelvowrap::interrupt_signal() != SIGHUP) return 20;
    return rc == kelvowrap::kRunSignalBase + SIGHUP ? 0 : 21;
}

// A child that ignores the signal passed on is killed at the second one.
int second_signal_kills() {
    kelvowrap::InterruptScope scope;
    int rc = run_argv({"sh", "-c", "trap '' INT TERM; kill -TERM $PPID; kill -INT $PPID; exec sleep 100"});
    int sig = kelvowrap::interrupt_signal();
    if (sig != SIGTERM && sig != SIGINT) return 30;
    return rc == kelvowrap::kRunSignalBase + sig ? 0 : 31;
}

// An ignored signal stays ignored, for the front end and for its child.
int ignored_signal_stays_ignored() {
    signal(SIGHUP, SIG_IGN);
    kelvowrap::InterruptScope scope;
    int rc = run_argv({"sh", "-c", "kill -HUP $PPID; kill -HUP $$; exit 7"});
    if (kelvowrap::interrupt_signal() != 0) return 40;
    return rc == 7 ? 0 : 41;
}

// After the scope, a signal ends the process again.
int scope_ends() {
    { kelvowrap::InterruptScope scope; }
    raise(SIGTERM);
    return 50;
}

TEST(InterruptScope, HoldsTheSignalsAndPassesThemOn) {
    EXPECT_EQ(in_child(signal_between_children), 0);
    EXPECT_EQ(in_child(signal_during_a_child), 0);
    EXPECT_EQ(in_child(second_signal_kills), 0);
    EXPECT_EQ(in_child(ignored_signal_stays_ignored), 0);
    EXPECT_EQ(in_child(scope_ends), 1000 + SIGTERM);
}

}  // namespace
