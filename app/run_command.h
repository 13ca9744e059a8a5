// The run command: "hoardix [PATH] [-n N] [--tree] [--depth N] [--min-size SIZE]".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/result.h"

Result logic_run(const std::vector<std::string>& args);

// "10M" -> 10485760: a leading integer and an optional K, M or G (any case).
int64_t parse_size(const char* s);
