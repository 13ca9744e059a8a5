// A report that cannot be written is a failure that says so: a full device,
// a closed standard output. A reader that leaves still ends the program by
// SIGPIPE, as it ends every filter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

// Runs hoardix ARGS with its standard output redirected by the shell as how says.
ProcOutput run_redirected(const std::string& how, const std::vector<std::string>& args) {
    std::vector<std::string> sh = {"-c", "exec \"$0\" \"$@\" " + how, HOARDIX_BIN};
    sh.insert(sh.end(), args.begin(), args.end());
    return run_program("/bin/sh", sh, threads_env("0"));
}

TEST(ReportOutput, AReportThatCannotBeWrittenSaysSoAndFails) {
    TempTree t;
    t.file("a/f", 5000);
    struct Case {
        const char* name;
        const char* how;
        const char* reason;
    };
    const Case cases[] = {{"a full device", ">/dev/full", "No space left on device"},
                          {"standard output closed", ">&-", "Bad file descriptor"}};
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{t.root()},
                                                     std::vector<std::string>{t.root(), "--tree"},
                                                     std::vector<std::string>{"--logic", "run", t.root()}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + args[0]);
            ProcOutput p = run_redirected(c.how, args);
            EXPECT_EQ(p.status, 2);
            EXPECT_EQ(p.err, std::string("hoardix: error: cannot write the report: ") + c.reason + "\n");
        }
    }
}

// What the options parser prints itself, and the example report, fail the
// same way: nothing written is no success.
TEST(ReportOutput, HelpVersionAndTheExampleThatCannotBeWrittenFail) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--help"}, "hoardix: error: cannot write to standard output: "},
        {{"--version"}, "hoardix: error: cannot write to standard output: "},
        {{"--theme"}, "hoardix: error: cannot write to standard output: "},
        {{"--logic", "run", "--help"}, "hoardix: error: cannot write the report: "},
        {{"--logic", "mock"}, "hoardix: error: cannot write the report: "},
    };
    for (const char* how : {">/dev/full", ">&-"}) {
        const std::string reason = std::string(how) == ">&-" ? "Bad file descriptor" : "No space left on device";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how) + " " + c.args[0]);
            ProcOutput p = run_redirected(how, c.args);
            EXPECT_EQ(p.status, 2);
            EXPECT_EQ(p.err, c.message + reason + "\n");
        }
    }
}

// A closed standard output is not handed to the first file opened: the
// export goes to its file, not the report with it.
TEST(ReportOutput, AClosedStandardOutputIsNotTakenByTheExport) {
    TempTree t;
    t.file("tree/f", 10);
    ProcOutput p = run_redirected(">&-", {t.path("tree"), "--export", t.path("e.json")});
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "hoardix: error: cannot write the report: Bad file descriptor\n");
    ProcOutput again = run_hoardix({"--import", t.path("e.json"), "-n", "0"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.find("scanned " + t.path("tree") + ": 10 bytes"), 0u) << again.out;
}

// The reader takes one byte of a long report and leaves.
TEST(ReportOutput, AReaderThatLeavesEndsTheProgramBySigpipe) {
    TempTree t;
    for (int i = 0; i < 2000; ++i) t.file("d" + std::to_string(i) + "/f", i);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(HOARDIX_BIN, HOARDIX_BIN, t.root().c_str(), "-n", "100000", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

}  // namespace
