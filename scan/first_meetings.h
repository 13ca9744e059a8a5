// The readers of a parallel scan enter each directory at whichever meeting
// comes first in time, but the report shows it where the sequential scan
// meets it first. This gives every directory's contents to that meeting.
#pragma once

#include "scan/scan_tree.h"

// t as the readers left it (totals not yet summed): every directory read at
// exactly one node, every other entry that leads to it met. Afterwards each
// directory is read at its first meeting in the sequential scan's order (a
// directory is read whole, then its subdirectories are scanned in reading
// order), and when anything had to move, the nodes are in the sequential scan's layout.
// True when some directory's contents moved to an earlier meeting.
bool settle_first_meetings(ScanTree& t);
