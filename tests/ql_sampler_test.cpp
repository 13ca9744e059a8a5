// The sampler on a real window (sampler_probe under the test's Xvfb): sample
// rows, the capture, and the last row on every way out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/sampler_probe_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/live_proc.h"
#include "tests/support/png_decode.h"
#include "tests/support/proc.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"
#include "tests/support/x_test_display.h"

namespace {

const std::string kHeader = "timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes";
const int kGenerousMs = 60000;

bool digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A log read back: every line must be the header (first) or one whole row.
struct LogRead {
    std::vector<std::string> problems;
    int samples = 0;
    int shutdowns = 0;
    bool shutdown_last = false;
};

// runs: how many processes wrote the log one after another.
LogRead read_log(const std::string& path, int runs = 1) {
    LogRead r;
    std::string text = read_file_bytes(path);
    if (!text.empty() && text.back() != '\n') r.problems.push_back("last line unfinished");
    std::vector<std::string> lines = split_lines(text);
    if (lines.empty() || lines[0] != kHeader) r.problems.push_back("no header first");
    const std::string shape = "####-##-##T##:##:##Z,hoardix,";
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        bool stamped = l.size() > shape.size();
        for (size_t k = 0; stamped && k < shape.size(); ++k)
            stamped = shape[k] == '#' ? std::isdigit(static_cast<unsigned char>(l[k])) != 0 : l[k] == shape[k];
        std::string rest = stamped ? l.substr(shape.size()) : "";
        size_t c1 = rest.find(','), c2 = rest.rfind(',');
        bool sample = rest.compare(0, 7, "sample,") == 0 && c1 == 6 && c2 > c1 &&
                      digits(rest.substr(c1 + 1, c2 - c1 - 1)) && digits(rest.substr(c2 + 1));
        if (sample) {
            ++r.samples;
            if (r.shutdowns >= runs) r.problems.push_back("sample after the last shutdown: " + l);
        } else if (rest == "shutdown,,") {
            ++r.shutdowns;
        } else {
            r.problems.push_back("not a whole row: " + l);
        }
    }
    r.shutdown_last = lines.size() > 1 && lines.back().size() > 10 &&
                      lines.back().compare(lines.back().size() - 10, 10, "shutdown,,") == 0;
    return r;
}

class Sampler : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(test_display_name().empty()); }

    std::vector<std::pair<std::string, std::string>> env() const { return {{"DISPLAY", test_display_name()}}; }

    ProcOutput run_probe(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& with_env = {}) {
        ProcOptions o;
        o.set_env = with_env.empty() ? env() : with_env;
        return run_program(SAMPLER_PROBE, args, o);
    }

    bool start_probe(LiveProc& p, const std::vector<std::string>& args) {
        return p.start(SAMPLER_PROBE, args, env()) && p.wait_for_output("ready\n", kGenerousMs);
    }

    int samples(const std::string& log) { return read_log(log).samples; }

    void expect_whole_log(const LogRead& r) {
        for (const std::string& p : r.problems) ADD_FAILURE() << p;
        EXPECT_EQ(r.shutdowns, 1);
        EXPECT_TRUE(r.shutdown_last);
    }

    void expect_capture(const std::string& png, const ProbePattern& pat) {
        DecodedPng d = decode_png_independently(png);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.width, pat.width);
        EXPECT_EQ(d.height, pat.height);
        EXPECT_TRUE(d.rgb == pat.rgb()) << "the capture differs from the window";
    }

    TempTree tree_;
};

TEST_F(Sampler, ScreenshotIsWrittenAndEndsTheProcess) {
    const std::string shot = tree_.path("shots/today/w.png");
    ProcOutput p = run_probe({"--geometry", "320x200", "--screenshot", shot});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err, "screenshot written to " + shot + "\n");
    ProbePattern pat;
    pat.width = 320;
    pat.height = 200;
    expect_capture(shot, pat);
}

TEST_F(Sampler, QuietCaptureSaysNothingWhileTheMainThreadUsesTheDisplay) {
    const std::string shot = tree_.path("q.png");
    ProcOutput p = run_probe({"--quiet", "--screenshot", shot, "2a7f3c", "busy"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err, "");
    ProbePattern pat;
    pat.background = 0x2a7f3c;
    expect_capture(shot, pat);
}

TEST_F(Sampler, BlackWindowFailsAndTheLogStillEnds) {
    const std::string shot = tree_.path("black.png"), log = tree_.path("l.csv");
    ProcOutput p = run_probe({"--logging", log, "--screenshot", shot, "000000"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "error: screenshot is solid black after retries\n");
    struct stat st;
    EXPECT_NE(stat(shot.c_str(), &st), 0) << "no file for a refused capture";
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_EQ(r.samples, 1);  // at start; the next is due at 5 s
}

TEST_F(Sampler, CaptureComesBeforeALongIntervalsSecondSample) {
    const std::string shot = tree_.path("s.png"), log = tree_.path("l.csv");
    ProcOutput p = run_probe({"--logging", log, "--interval", "10", "--screenshot", shot});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err, "screenshot written to " + shot + "\n");
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_EQ(r.samples, 1);
    expect_capture(shot, ProbePattern());
}

// Samples are due at 0, 0.5 and 1.0 s, so SIGINT at 1.2 s finds three rows.
// On a slow machine the signal may come later: the rows due by then count.
TEST_F(Sampler, SigintEndsAfterTheSamplesDueByThen) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    const long long spawned = monotonic_ms();
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "0.5"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 1; }, kGenerousMs));
    const long long first = monotonic_ms();
    ASSERT_TRUE(wait_until([&] { return monotonic_ms() >= first + 1200 && samples(log) >= 3; }, kGenerousMs));
    const long long signalled = monotonic_ms();
    p.signal(SIGINT);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_GE(r.samples, 3);
    EXPECT_LE(r.samples, 1 + static_cast<int>((signalled - spawned) / 500)) << "rows beyond those due";
}

TEST_F(Sampler, SigtermUnderFastSamplingLeavesOnlyWholeRows) {
    const std::string log = tree_.path("fast/l.csv");
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "0.05", "336699", "busy"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 60; }, kGenerousMs));
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_GE(r.samples, 60);
}

// The signal wakes the sampler from its wait instead of being noticed an interval later.
TEST_F(Sampler, SignalCutsALongWaitShort) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "100000"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 1; }, kGenerousMs));
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_EQ(r.samples, 1);
}

TEST_F(Sampler, ClosingTheWindowWritesOneShutdownRow) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "0.05"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 5; }, kGenerousMs));
    p.send("close\n");
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    expect_whole_log(read_log(log));
}

// Closed before the capture is due, the display is not used again; had the
// capture come first, it ended the process as usual.
TEST_F(Sampler, CaptureDueAfterTheDisplayClosedIsDropped) {
    const std::string shot = tree_.path("s.png");
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--screenshot", shot}));
    p.send("close-slowly\n");
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    struct stat st;
    if (stat(shot.c_str(), &st) == 0)
        EXPECT_EQ(p.err(), "screenshot written to " + shot + "\n");
    else
        EXPECT_EQ(p.err(), "");
}

TEST_F(Sampler, AppendsToItsOwnLogAcrossRuns) {
    const std::string log = tree_.path("l.csv");
    for (int run = 0; run < 2; ++run) {
        LiveProc p;
        ASSERT_TRUE(start_probe(p, {"--logging", log}));
        ASSERT_TRUE(wait_until([&] { return samples(log) >= run + 1; }, kGenerousMs));
        p.signal(SIGTERM);
        EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    }
    LogRead r = read_log(log, 2);
    for (const std::string& problem : r.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(r.samples, 2);
    EXPECT_EQ(r.shutdowns, 2);
    EXPECT_TRUE(r.shutdown_last);
}

TEST_F(Sampler, LogThatCannotBeOpenedEndsWithStatus2BeforeTheWindowShows) {
    tree_.text("plain", "in the way\n");
    const std::string log = tree_.path("plain/l.csv");
    ProcOutput p = run_probe({"--logging", log, "--screenshot", tree_.path("s.png")});
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "error: cannot open logging file " + log + ": Not a directory\n");
    EXPECT_EQ(p.out, "") << "the window was mapped";
}

// A suspended process owes rows for the time it slept: it writes one, not a burst.
TEST_F(Sampler, MissedSamplesAreSkipped) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    p.own_process_group = true;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "1"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 1; }, kGenerousMs));
    p.signal(SIGSTOP);
    const int before = samples(log);
    const long long stopped = monotonic_ms();
    wait_until([&] { return monotonic_ms() >= stopped + 4500; }, kGenerousMs);  // four samples fall due
    p.signal(SIGCONT);
    if (!wait_until([&] { return samples(log) > before; }, kGenerousMs)) {
        // Where its threads wait, before it goes.
        ProcOutput ps = run_program("sh", {"-c", "for t in /proc/" + std::to_string(p.pid()) + "/task/*; do "
                                               "grep State $t/status; cat $t/wchan; echo; cat $t/syscall; done"});
        p.signal(SIGKILL);
        const int status = p.finish(kGenerousMs);
        FAIL() << "no row after resuming; exit status " << status << " (137: still running), the log:\n"
               << read_file_bytes(log) << "standard error:\n" << p.err() << "threads:\n" << ps.out;
    }
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_LE(r.samples - before, 2) << "missed samples were caught up";
}

// Stopped across three due samples (2 s apart, 7 s stopped), the process
// writes exactly one row when it resumes, and the next only an interval
// later: frozen again well inside that interval, the log holds one new row.
TEST_F(Sampler, AStallAcrossSeveralIntervalsGivesExactlyOneRow) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    p.own_process_group = true;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "2"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 1; }, kGenerousMs));
    p.signal(SIGSTOP);
    const int before = samples(log);
    const long long stopped = monotonic_ms();
    wait_until([&] { return monotonic_ms() >= stopped + 7000; }, kGenerousMs);
    p.signal(SIGCONT);
    ASSERT_TRUE(wait_until([&] { return samples(log) > before; }, kGenerousMs)) << read_file_bytes(log);
    const long long resumed = monotonic_ms();
    wait_until([&] { return monotonic_ms() >= resumed + 800; }, kGenerousMs);  // a burst would be in by now
    p.signal(SIGSTOP);
    EXPECT_EQ(samples(log), before + 1) << read_file_bytes(log);
    p.signal(SIGCONT);
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    expect_whole_log(read_log(log));
}

// ---- Faults: signals, tiny intervals, fifos and a full disk ----

// CPU seconds the process has used so far, from /proc.
double cpu_seconds(pid_t pid) {
    std::string stat = read_file_bytes("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream in(stat.substr(paren + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Rows and CPU over one second of sampling at the given interval.
struct Pace {
    int rows = 0;
    double cores = 0;  // CPU time over wall time
};

class SamplerFaults : public Sampler {
protected:
    Pace pace_at(const char* interval) {
        Pace pace;
        const std::string log = tree_.path(std::string("pace-") + interval + ".csv");
        LiveProc p;
        EXPECT_TRUE(start_probe(p, {"--logging", log, "--interval", interval}));
        EXPECT_TRUE(wait_until([&] { return samples(log) >= 1; }, kGenerousMs));
        const int rows0 = samples(log);
        const double cpu0 = cpu_seconds(p.pid());
        const long long t0 = monotonic_ms();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu1 = cpu_seconds(p.pid());
        const long long t1 = monotonic_ms();
        const int rows1 = samples(log);
        p.signal(SIGTERM);
        EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
        const double seconds = static_cast<double>(t1 - t0) / 1000.0;
        pace.rows = static_cast<int>((rows1 - rows0) / seconds);
        pace.cores = (cpu1 - cpu0) / seconds;
        expect_whole_log(read_log(log));
        return pace;
    }
};

TEST_F(SamplerFaults, SighupEndsWithOneShutdownRow) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "0.05"}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 3; }, kGenerousMs));
    p.signal(SIGHUP);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    expect_whole_log(read_log(log));
}

// nohup: a hangup ignored from the start stays ignored; SIGTERM still ends it.
TEST_F(SamplerFaults, SighupIgnoredFromTheStartStaysIgnored) {
    const std::string log = tree_.path("l.csv");
    LiveProc p;
    ASSERT_TRUE(p.start("sh", {"-c", "trap '' HUP; exec \"$0\" \"$@\"", SAMPLER_PROBE, "--logging", log,
                               "--interval", "0.05"},
                        env()));
    ASSERT_TRUE(p.wait_for_output("ready\n", kGenerousMs));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 2; }, kGenerousMs));
    p.signal(SIGHUP);
    const int after_hup = samples(log);
    EXPECT_TRUE(wait_until([&] { return samples(log) >= after_hup + 3; }, kGenerousMs)) << "no rows after SIGHUP";
    EXPECT_EQ(read_log(log).shutdowns, 0);
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    expect_whole_log(read_log(log));
}

// An interval that rounds away against the elapsed time must not spin.
TEST_F(SamplerFaults, TinyIntervalsNeverSpin) {
    for (const char* interval : {"1e-20", "4e-320"}) {
        SCOPED_TRACE(interval);
        Pace pace = pace_at(interval);
        EXPECT_LE(pace.rows, 1500);
        EXPECT_LT(pace.cores, 0.5);
    }
}

TEST_F(SamplerFaults, MillisecondIntervalKeepsItsPace) {
    Pace pace = pace_at("0.001");
    EXPECT_GE(pace.rows, 300);
    EXPECT_LE(pace.rows, 1500);
}

TEST_F(SamplerFaults, ScreenshotComesAboutTwoSecondsAfterStartWithALongInterval) {
    const std::string shot = tree_.path("s.png"), log = tree_.path("l.csv");
    const long long spawned = monotonic_ms();
    ProcOutput p = run_probe({"--logging", log, "--interval", "10", "--screenshot", shot});
    const long long took = monotonic_ms() - spawned;
    EXPECT_EQ(p.status, 0) << p.err;
    // Due at 2 s, then at least one settling pause of 0.3 s; the next sample is 8 s further.
    EXPECT_GE(took, 2300);
    EXPECT_LT(took, 7000);
}

TEST_F(SamplerFaults, FifoLogWithoutAReaderIsGivenUpAfterThreeSeconds) {
    const std::string log = tree_.path("log.fifo");
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    const long long spawned = monotonic_ms();
    ProcOutput p = run_probe({"--logging", log});
    const long long took = monotonic_ms() - spawned;
    EXPECT_GE(took, 3000) << "a reader was not given its time";
    EXPECT_LT(took, 3000 + 20000) << "hung on the fifo";
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "error: cannot open logging file " + log + ": no reader came within 3 s\n");
    EXPECT_EQ(p.out, "") << "the window was mapped";
}

// What a reader of a fifo log got from a probe sampling every 50 ms, read
// until it held `lines` lines and then to the end after SIGTERM.
struct FifoRead {
    std::string got, err;
};
FifoRead read_fifo_log(const std::string& log, const std::vector<std::pair<std::string, std::string>>& env,
                       long lines) {
    FifoRead r;
    EXPECT_EQ(mkfifo(log.c_str(), 0600), 0);
    int fd = open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a reader before the writer comes
    EXPECT_GE(fd, 0);
    auto drain = [&] {
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) r.got.append(buf, static_cast<size_t>(n));
    };
    LiveProc p;
    EXPECT_TRUE(p.start(SAMPLER_PROBE, {"--logging", log, "--interval", "0.05"}, env) &&
                p.wait_for_output("ready\n", kGenerousMs));
    EXPECT_TRUE(wait_until([&] {
        drain();
        return std::count(r.got.begin(), r.got.end(), '\n') >= lines;
    }, kGenerousMs));
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    drain();
    close(fd);
    r.err = p.err();
    return r;
}

// A reader receives the header and the rows as they come, and SIGTERM the shutdown row.
TEST_F(SamplerFaults, FifoLogWithAReaderGetsTheHeaderAndEveryRow) {
    FifoRead f = read_fifo_log(tree_.path("log.fifo"), env(), 4);
    tree_.text("copy.csv", f.got);
    LogRead r = read_log(tree_.path("copy.csv"));
    expect_whole_log(r);
    EXPECT_GE(r.samples, 3);
}

TEST_F(SamplerFaults, FifoScreenshotPathIsRefused) {
    const std::string shot = tree_.path("shot.fifo");
    ASSERT_EQ(mkfifo(shot.c_str(), 0600), 0);
    ProcOutput p = run_probe({"--screenshot", shot});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "error: cannot write screenshot " + shot + "\n");
    struct stat st;
    ASSERT_EQ(lstat(shot.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The probe's environment with a fault preloaded: calls on the files whose
// path holds part fail or fall short (tests/support/io_faults_preload.cpp).
std::vector<std::pair<std::string, std::string>> with_fault(std::vector<std::pair<std::string, std::string>> e,
                                                            const char* fault, const std::string& part,
                                                            const char* at = "2") {
    // A sanitizer's runtime would come first in the list; the shim only passes calls on.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string options = asan && *asan ? std::string(asan) + ":" : std::string();
    e.insert(e.end(), {{"LD_PRELOAD", IO_FAULTS},
                       {"ASAN_OPTIONS", options + "verify_asan_link_order=0"},
                       {"HOARDIX_FAULT", fault},
                       {"HOARDIX_FAULT_PATH", part},
                       {"HOARDIX_FAULT_AT", at}});
    return e;
}

// A file system that tells of a lost write only at fsync or at close (NFS
// does): no screenshot is claimed, and what the path held stays.
TEST_F(SamplerFaults, AScreenshotWhoseSyncOrCloseFailsIsAnErrorAndThePathKeepsItsFile) {
    for (const char* fault : {"fsync", "close"}) {
        SCOPED_TRACE(fault);
        const std::string dir = std::string("shots-") + fault;
        tree_.text(dir + "/s.png", "before\n");
        const std::string shot = tree_.path(dir + "/s.png");
        ProcOutput p = run_probe({"--screenshot", shot}, with_fault(env(), fault, "/.s.png.part-"));
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.err, "error: cannot write screenshot " + shot + "\n");
        EXPECT_EQ(read_file_bytes(shot), "before\n");
        EXPECT_EQ(names_in(tree_.path(dir)), std::vector<std::string>{"s.png"}) << "a part file was left";
    }
}

// A row cut short where nothing can be taken back (a fifo's reader has it
// already): the next row starts a line of its own, and the loss is told once.
TEST_F(SamplerFaults, ARowCutShortOnAFifoLeavesTheRowsAfterItWhole) {
    const std::string log = tree_.path("log.fifo");
    // Writes: the header, the first row, then the second row, half of it.
    FifoRead f = read_fifo_log(log, with_fault(env(), "short-write", "/log.fifo", "3"), 6);
    const std::string& got = f.got;
    const std::vector<std::string> lines = split_lines(got);
    ASSERT_GE(lines.size(), 6u) << got;
    const std::string& cut = lines[2];
    EXPECT_LT(cut.size(), lines[1].size()) << got;
    tree_.text("copy.csv", got);
    LogRead r = read_log(tree_.path("copy.csv"));
    EXPECT_EQ(r.problems, std::vector<std::string>{"not a whole row: " + cut}) << got;
    EXPECT_GE(r.samples, 4);
    EXPECT_EQ(r.shutdowns, 1);
    EXPECT_TRUE(r.shutdown_last);
    EXPECT_EQ(f.err, "error: cannot write logging file " + log + ": only " + std::to_string(cut.size()) +
                           " bytes written; rows are being lost\n");
}

// The disk fills while rows come every 10 ms, then space comes back: the file
// holds whole rows only, and the loss is told once.
TEST_F(SamplerFaults, FullDiskLosesRowsButNeverCutsOne) {
    tree_.dir("small");
    SmallTmpfs fs;
    std::string why;
    if (!fs.mount(tree_.path("small"), 64 * 1024, why)) GTEST_SKIP() << why;
    fs.fill(4096);
    const std::string log = tree_.path("small/l.csv");
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--logging", log, "--interval", "0.01"}));
    // A page holds about 65 rows: the disk is full long before 1.5 s of rows.
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 20; }, kGenerousMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int when_full = samples(log);
    fs.unfill();
    ASSERT_TRUE(wait_until([&] { return samples(log) >= when_full + 20; }, kGenerousMs));
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0);
    LogRead r = read_log(log);
    expect_whole_log(r);
    EXPECT_LT(when_full, 100) << "the disk never filled";
    const std::string told = "error: cannot write logging file " + log + ": ";
    EXPECT_EQ(p.err().compare(0, told.size(), told), 0) << p.err();
    EXPECT_EQ(std::count(p.err().begin(), p.err().end(), '\n'), 1) << p.err();
    EXPECT_NE(p.err().find("; rows are being lost\n"), std::string::npos) << p.err();
}

TEST_F(SamplerFaults, HeaderThatCannotBeWrittenIsTakenBack) {
    tree_.dir("small");
    SmallTmpfs fs;
    std::string why;
    if (!fs.mount(tree_.path("small"), 64 * 1024, why)) GTEST_SKIP() << why;
    fs.fill(0);
    const std::string log = tree_.path("small/l.csv");
    ProcOutput full = run_probe({"--logging", log});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "error: cannot write logging file " + log + ": No space left on device\n");
    EXPECT_EQ(read_file_bytes(log), "");
    fs.unfill();
    LiveProc p;
    ASSERT_TRUE(start_probe(p, {"--logging", log}));
    ASSERT_TRUE(wait_until([&] { return samples(log) >= 1; }, kGenerousMs));
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(kGenerousMs), 0) << p.err();
    expect_whole_log(read_log(log));
}

}  // namespace
