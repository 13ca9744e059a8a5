// Running the real program on a pseudo-terminal, as a user at a console would.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs the hoardix binary with standard output and error both on a new
// pseudo-terminal, DISPLAY unset and set_env added, and returns everything
// it wrote there (the terminal turns each "\n" into "\r\n").
std::string run_on_terminal(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& set_env);

// s as a terminal shows it: each "\n" preceded by "\r".
std::string as_on_terminal(const std::string& s);
