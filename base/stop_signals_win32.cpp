#include "base/stop_signals.h"

// The C runtime's console signals cannot be held back; the sampler's end
// still waits for a scratch tree (scratch_trees.h).
void stop_signals_hold(StopSignalsSaved&) {}

void stop_signals_release(const StopSignalsSaved&) {}

bool stop_signals_pending() { return false; }
