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
