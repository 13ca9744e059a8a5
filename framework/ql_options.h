// The common options every application of the framework accepts.
#pragma once

#include <string>
#include <vector>

#include "framework/ql_theme.h"

struct QlOptions {
    const QlTheme* theme = nullptr;
    int width = 0;  // 0: the application's default
    int height = 0;
    bool fullscreen = false;
    std::string screenshot;
    int verbosity = 0;  // 1 --verbose, -1 --quiet
    std::string logging;
    double interval = 5.0;
    std::string render_mode;
    bool prerender = false;
    std::vector<std::string> rest;  // what the application gets, in order
};

// Returns 0 to go on, 1 after printing help, version or the theme list
// (exit 0), 2 after printing a usage error (exit 2).
// What ql_options_parse tells its caller.
constexpr int kQlParseGoOn = 0;   // g_opts is filled; the application runs
constexpr int kQlParseDone = 1;   // help, version or the theme list was printed: exit with success
constexpr int kQlParseUsage = 2;  // a usage error was printed: exit with the usage status

int ql_options_parse(int argc, char** argv, const char* app_name, const char* app_version,
                     const char* app_usage, const std::vector<std::string>& app_options,
                     const std::vector<std::string>& value_names, QlOptions& out);

std::string ql_options_usage(const char* app_name, const char* app_usage,
                             const std::vector<std::string>& value_names);

// True when arg is the option name itself or the name followed by "=" and a value.
bool ql_option_matches(const char* arg, const char* name);
