#include "base/std_streams.h"

// A Windows process's standard handles are not numbers the next open reuses.
void std_streams_hold_closed() {}
