// What the archive front end's end-to-end tests share: the stand-in archiver,
// logging wrappers around the standard tools, and tree comparison.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

typedef std::vector<std::string> Argv;

// The stand-in archiver built with the tests.
std::string standin_path();

// A scratch tree with a "bin" directory of wrappers for tar, gzip, zip and
// unzip: each records its argument vector in the log and runs the real tool.
// The stand-in archiver records into the same log.
class ToolSpy {
public:
    ToolSpy();
    const TempTree& tree() const { return tree_; }
    std::string path(const std::string& rel) const { return tree_.path(rel); }
    // KELVO_BIN, the log, and PATH with the wrappers first; extra variables appended.
    ProcOptions options(const std::vector<std::pair<std::string, std::string>>& extra = {}) const;
    // Every recorded command, program name first (without its directory).
    std::vector<Argv> commands() const;
    // The staging directory the recorded commands worked in; empty when none was seen.
    std::string staging_dir() const;

private:
    TempTree tree_;
};

std::string read_file(const std::string& path);
bool exists(const std::string& path);

// Relative path -> content, "<dir>" for a directory.
std::map<std::string, std::string> tree_contents(const std::string& root);

// Runs a tool that must succeed.
void must_run(const std::string& program, const Argv& args, const std::string& cwd = "");

// hoardix started in the background with its output going to files, for the
// tests that signal it while it runs. The interrupting signals start with their
// default effect and unblocked, whatever the test runner left them as.
class Background {
public:
    Background(const Argv& args, const ProcOptions& opt, const std::string& out_dir);
    ~Background();  // kills and reaps it when the test did not wait for it
    int pid() const { return pid_; }
    bool running();  // false once it has ended (then reaped)
    // Waits up to a generous bound for the end; false if it still runs.
    bool ends();
    // Waits for the end: true with the exit status when it exited, false with
    // the signal number when a signal ended it.
    bool wait(int& status_or_signal);
    std::string out() const;
    std::string err() const;

private:
    int pid_ = -1;
    bool reaped_ = false;
    int raw_status_ = 0;
    std::string dir_;
};

// Waits up to a generous bound for a path to appear; false if it never did.
bool wait_for_path(const std::string& path);

// A directory on a file system of its own (a fresh tmpfs of the given size when
// mounting is allowed). reason says why there is none.
class OwnFileSystem {
public:
    explicit OwnFileSystem(const std::string& size);
    ~OwnFileSystem();
    OwnFileSystem(const OwnFileSystem&) = delete;
    OwnFileSystem& operator=(const OwnFileSystem&) = delete;
    bool ok() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::string path(const std::string& rel) const { return tree_.path("mnt/" + rel); }
    std::string root() const { return tree_.path("mnt"); }

private:
    TempTree tree_;
    bool mounted_ = false;
    std::string reason_;
};
