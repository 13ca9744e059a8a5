/*
 * One candidate name, the path itself, and no batch files.
 */
#include "archive/program_files.h"

namespace kelvowrap {

std::vector<std::string> program_file_names(const std::string& path) { return {path}; }

bool runs_through_command_shell(const std::string&) { return false; }

}  // namespace kelvowrap
