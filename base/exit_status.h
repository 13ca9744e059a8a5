// The program's exit statuses; an external tool's own status is passed on as it is.
#pragma once

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;         // a failed self-test or screenshot, no temporary directory
constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;           // unknown or rejected option
constexpr int kExitCannot = 2;          // missing tool or input, no child process, log not opened
constexpr int kExitInvalidArchive = 3;  // not a valid version-5 archive
constexpr int kExitInvalidImport = 3;   // a saved scan that cannot be read
