// The run command's own judgement of framework options that reach it (after
// "--logic", or from the window's argument list).
#pragma once

#include <string>
#include <vector>

#include "scan/result.h"

// True when the command is finished (version printed or an error reported);
// otherwise args holds what is left for the run command.
bool console_precheck_logic(std::vector<std::string>& args, Result& r);
