// Putting a finished file at the path the user asked for, whole or not at all.
// Its bytes go only into a new file created exclusively in the path's own
// directory, never through a link, which is renamed over the path once it is
// whole. On any failure that file is removed again and whatever the path was
// (a file, a link, nothing) stays as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// What the deliveries return: 0, a system error code (errno; a Win32 error
// code on Windows), or one of these.
constexpr int kOutputInterrupted = -1;  // the caller's interruption check said stop
constexpr int kOutputNoSource = -2;     // built is not a regular file of its own (a link is not followed)

// Moves built (a finished regular file) to out; across file systems it is
// copied. interrupted, when given, is asked between copied pieces and before
// the final rename: non-zero abandons the delivery.
int output_deliver_file(const std::string& built, const std::string& out, int (*interrupted)() = nullptr);

// Writes the n bytes at data to out.
int output_deliver_bytes(const void* data, size_t n, const std::string& out);

// An output written as it is made: the new file beside out, open for writing.
struct OutputPart {
    std::string path;
    FILE* file = nullptr;
};

// Creates the new file beside out (exclusively, never through a link). 0 or an error code.
int output_part_begin(const std::string& out, OutputPart& part);
// Flushes the part to the disk and renames it over out; interrupted, when
// given, is asked just before the rename. On any failure the part is removed.
int output_part_finish(OutputPart& part, const std::string& out, int (*interrupted)() = nullptr);
// Closes and removes the part; out stays as it was.
void output_part_abandon(OutputPart& part);

// The system's text for an error code the deliveries returned.
std::string output_error_text(int err);

// The directory a path's last component lies in: "." for a bare name.
std::string parent_dir(const std::string& path);
