#include "tests/kelvo_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
