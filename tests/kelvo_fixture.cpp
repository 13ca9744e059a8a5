#include "tests/kelvo_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

std::string standin_path() { return KELVO_STANDIN; }

static std::string real_tool(const std::string& name) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(path, dir, ':');) {
        std::string p = dir + "/" + name;
        if (!dir.empty() && access(p.c_str(), X_OK) == 0) return p;
    }
    return "/usr/bin/" + name;
}

ToolSpy::ToolSpy() {
    tree_.dir("bin");
    for (const char* tool : {"tar", "gzip", "zip", "unzip"}) {
        std::string script = std::string("#!/bin/sh\n{ printf '%s' \"${0##*/}\"; for a; do printf '\\t%s' \"$a\"; done; "
                                         "printf '\\n'; } >> \"$KELVO_STANDIN_LOG\"\nexec '") +
                             real_tool(tool) + "' \"$@\"\n";
        std::string p = tree_.path(std::string("bin/") + tool);
        tree_.text(std::string("bin/") + tool, script);
        chmod(p.c_str(), 0755);
    }
}

ProcOptions ToolSpy::options(const std::vector<std::pair<std::string, std::string>>& extra) const {
    ProcOptions o;
    const char* path = std::getenv("PATH");
    o.set_env = {{"KELVO_BIN", standin_path()},
                 {"KELVO_STANDIN_LOG", tree_.path("log")},
                 {"PATH", tree_.path("bin") + ":" + (path ? path : "/usr/bin:/bin")}};
    o.set_env.insert(o.set_env.end(), extra.begin(), extra.end());
    return o;
}

std::vector<Argv> ToolSpy::commands() const {
    std::vector<Argv> out;
    for (const std::string& line : split_lines(read_file(tree_.path("log")))) {
        Argv a;
        std::stringstream fields(line);
        for (std::string f; std::getline(fields, f, '\t');) a.push_back(f);
        if (!a.empty()) a[0] = fs::path(a[0]).filename().string();
        out.push_back(a);
    }
    return out;
}

std::string ToolSpy::staging_dir() const {
    const std::string prefix = "/tmp/kelvo-convert-";
    for (const Argv& a : commands()) {
        for (const std::string& arg : a) {
            if (arg.compare(0, prefix.size(), prefix) == 0) return arg.substr(0, arg.find('/', prefix.size()));
        }
    }
    return "";
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::map<std::string, std::string> tree_contents(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).string();
        out[rel] = e.is_directory() ? "<dir>" : read_file(e.path().string());
    }
    return out;
}

void must_run(const std::string& program, const Argv& args, const std::string& cwd) {
    ProcOptions o;
    o.cwd = cwd;
    ProcOutput r = run_program(program, args, o);
    ASSERT_EQ(r.status, 0) << program << ": " << r.err;
}

Background::Background(const Argv& args, const ProcOptions& opt, const std::string& out_dir) : dir_(out_dir) {
    std::vector<std::string> full = {HOARDIX_BIN};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::string out = dir_ + "/bg.out", err = dir_ + "/bg.err";
    pid_ = fork();
    if (pid_ != 0) return;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    for (const auto& kv : opt.set_env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
    for (const auto& k : opt.unset_env) unsetenv(k.c_str());
    int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int fi = open("/dev/null", O_RDONLY);
    if (fo < 0 || fe < 0 || fi < 0 || dup2(fi, 0) < 0 || dup2(fo, 1) < 0 || dup2(fe, 2) < 0) _exit(126);
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
}

Background::~Background() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw_status_, 0);
    }
}

bool Background::running() {
    if (reaped_ || pid_ <= 0) return false;
    if (waitpid(pid_, &raw_status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

bool Background::ends() {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (running()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool Background::wait(int& status_or_signal) {
    if (!reaped_ && pid_ > 0 && waitpid(pid_, &raw_status_, 0) == pid_) reaped_ = true;
    if (WIFEXITED(raw_status_)) {
        status_or_signal = WEXITSTATUS(raw_status_);
        return true;
    }
    status_or_signal = WIFSIGNALED(raw_status_) ? WTERMSIG(raw_status_) : -1;
    return false;
}

std::string Background::out() const { return read_file(dir_ + "/bg.out"); }
std::string Background::err() const { return read_file(dir_ + "/bg.err"); }

// Polls: nothing announces a file's creation that a test could wait on more simply.
bool wait_for_path(const std::string& path) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!exists(path)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

OwnFileSystem::OwnFileSystem(const std::string& size) {
    tree_.dir("mnt");
    std::string opts = "size=" + size + ",mode=0755";
    if (mount("tmpfs", root().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) == 0) {
        mounted_ = true;
    } else {
        reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
}

// Detached, so that a file a failed test left open cannot keep it mounted.
OwnFileSystem::~OwnFileSystem() {
    if (mounted_) umount2(root().c_str(), MNT_DETACH);
}
