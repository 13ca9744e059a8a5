#include "framework/ql_sampler.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/exit_status.h"
#include "base/scratch_trees.h"
#include "framework/ql_capture_link.h"
#include "framework/ql_csv_logger.h"
#include "framework/ql_log_values.h"
#include "framework/ql_png.h"
#include "framework/ql_screenshot.h"
#include "framework/ql_wake_pipe.h"

static_assert(std::atomic<int>::is_always_lock_free, "the stop flag is set from signal handlers");

std::atomic<int> g_ql_stop{0};
int g_ql_wait[2] = {-1, -1};

namespace {

const double kScreenshotDue = 2.0;  // seconds after the thread starts
const double kIdleWait = 3600.0;
// However small the interval, samples are never closer than this: an interval
// that rounds away against the elapsed time would otherwise spin the thread.
const double kMinSampleGap = 0.001;

// Only async-signal-safe work: a lock-free store and one write.
void on_stop_signal(int sig) {
    g_ql_stop.store(1);
    if (g_ql_wait[1] >= 0) ql_wake_pipe_poke(g_ql_wait[1]);
#ifdef _WIN32
    std::signal(sig, on_stop_signal);  // the C runtime resets a handler before calling it
#else
    (void)sig;
#endif
}

// Held for a whole capture; the main thread takes it before it closes the display.
std::mutex g_display_mu;
bool g_display_closed = false;

void write_sample() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    if (!g_logger.is_open()) return;  // closed by the exit handler under us
    g_logger.log(ql_log_values(), "sample");
}

[[noreturn]] void end_process(int status) {
    scratch_trees_end();  // the main thread may be in the middle of the example data
    ql_close_logger();
    std::_Exit(status);  // exit handlers would run again what the main thread may be running
}

[[noreturn]] void capture_and_end(Display* display, Window window, const QlCommonSettings& s) {
    std::unique_lock<std::mutex> open(g_display_mu);
    if (g_display_closed) {
        // The window was closed first: the main thread is ending the process.
        open.unlock();
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::string err;
    bool ok = ql_common_capture(display, window, s.screenshot, err);
    if (!ok) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        end_process(kExitFailure);
    }
    if (s.verbosity >= 0) std::fprintf(stderr, "screenshot written to %s\n", s.screenshot.c_str());
    end_process(kExitOk);
}

// The sample after one taken at elapsed, due at next (an interval after the
// last one's due time): missed ones are skipped, and none comes sooner than
// the least gap after this one.
double next_sample_due(double next, double elapsed, double interval) {
    next += interval;
    if (elapsed >= next) next = elapsed + interval;
    return std::max(next, elapsed + kMinSampleGap);
}

// The log and the screenshot naming one file would destroy each other.
bool same_output(const std::string& log, const std::string& shot) {
    namespace fs = std::filesystem;
    std::error_code ec, ec_log, ec_shot;
    if (fs::equivalent(log, shot, ec)) return true;
    // Missing directories on the way are made before either file is written.
    const fs::path a = fs::weakly_canonical(fs::absolute(log, ec_log), ec_log).lexically_normal();
    const fs::path b = fs::weakly_canonical(fs::absolute(shot, ec_shot), ec_shot).lexically_normal();
    return !ec_log && !ec_shot && a == b;
}

}  // namespace

void ql_common_thread(Display* display, Window window, QlCommonSettings s) {
    const auto start = std::chrono::steady_clock::now();
    const bool shot = !s.screenshot.empty();
    double next_sample = 0;
    if (s.logging) {
        write_sample();
        next_sample = std::max(s.interval, kMinSampleGap);
    }
    for (;;) {
        if (g_ql_stop.load()) end_process(kExitOk);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const double elapsed = static_cast<double>(ms.count()) / 1000.0;
        if (shot && elapsed >= kScreenshotDue) capture_and_end(display, window, s);
        if (s.logging && elapsed >= next_sample) {
            write_sample();
            next_sample = next_sample_due(next_sample, elapsed, s.interval);
        }
        double wait = kIdleWait;
        if (shot && s.logging)
            wait = std::min(next_sample, kScreenshotDue) - elapsed;
        else if (shot)
            wait = kScreenshotDue - elapsed;
        else if (s.logging)
            wait = next_sample < 0 ? kIdleWait : next_sample - elapsed;
        if (wait <= 0) continue;
        const double wait_ms = wait * 1000.0 + 1.0;
        ql_wake_pipe_wait(g_ql_wait[0], wait_ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(wait_ms));
    }
}

bool ql_common_capture(Display* display, Window window, const std::string& path, std::string& err) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    QlCaptureLink link = ql_capture_link_open(display);
    bool ok = link.display != nullptr;
    if (!ok) err = "cannot open a display connection for the capture";
    ok = ok && ql_capture_window_rgb(link.display, window, width, height, rgb, err);
    ql_capture_link_close(link);
    // No display lock is held from here on: a slow file never stops the window.
    return ok && ql_write_png_rgb(path, width, height, rgb, err);
}

void ql_common_display_closing() {
    std::lock_guard<std::mutex> lock(g_display_mu);
    g_display_closed = true;
}

void ql_start_common(Display* display, Window window, const QlOptions& opts, const char* app_name) {
    if (opts.logging.empty() && opts.screenshot.empty()) return;
    if (!opts.logging.empty() && !opts.screenshot.empty() && same_output(opts.logging, opts.screenshot)) {
        std::fprintf(stderr, "error: --logging and --screenshot name the same file %s\n", opts.screenshot.c_str());
        std::exit(kExitCannot);
    }
    int fds[2];
    if (ql_wake_pipe_make(fds)) {
        g_ql_wait[0] = fds[0];
        g_ql_wait[1] = fds[1];
    }
    if (!opts.logging.empty()) {
        std::string err;
        if (!g_logger.open(opts.logging, app_name, ql_log_value_names(), err)) {
            std::fprintf(stderr, "error: %s\n", err.c_str());
            std::exit(kExitCannot);
        }
        std::atexit(ql_close_logger);
    }
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGINT, on_stop_signal);
#ifdef SIGHUP
    // The terminal closed: end as orderly as on SIGTERM. Started under nohup
    // (the signal ignored) it stays ignored, as the user asked.
    if (std::signal(SIGHUP, on_stop_signal) == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
#endif

    QlCommonSettings s;
    s.logging = !opts.logging.empty();
    s.interval = opts.interval;
    s.screenshot = opts.screenshot;
    s.verbosity = opts.verbosity;
    try {
        std::thread(ql_common_thread, display, window, s).detach();
    } catch (const std::system_error& e) {
        // Without the thread the window still works; the log gets its shutdown row at exit.
        std::fprintf(stderr, "error: cannot start the sampler thread: %s\n", e.what());
    }
}
