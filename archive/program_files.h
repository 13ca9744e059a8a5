// The file names under which a program may be installed on this system.
#pragma once

#include <string>
#include <vector>

namespace kelvowrap {

// The names to try for the program at path, in order: path itself, then on
// Windows path with each extension of PATHEXT in its order (".COM;.EXE;.BAT;.CMD"
// when PATHEXT is unset or empty).
std::vector<std::string> program_file_names(const std::string& path);

// A file Windows starts through cmd.exe (.bat, .cmd), which parses the
// arguments again by rules of its own; never on POSIX.
bool runs_through_command_shell(const std::string& path);

}  // namespace kelvowrap
