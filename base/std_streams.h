// The standard streams of a process started with one of them closed.
#pragma once

// A closed standard descriptor (0, 1, 2) gets a placeholder that fails every
// write, so that the first file or directory opened later cannot take its
// number and receive the report meant for the stream.
void std_streams_hold_closed();
