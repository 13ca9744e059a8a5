// Moving an entry a scan found to the trash: on Linux and the like as
// freedesktop.org lays out a trash (the home trash when the entry lies on the
// home trash's file system, else its top directory's), on Windows the
// Recycle Bin. An entry is renamed into the trash, never copied.
#pragma once

#include <string>

#include "act/removal.h"

struct TrashOutcome {
    bool moved = false;
    bool no_trash = false;  // no trash can take it where it lies: delete it for good, or leave it
    std::string error;      // why it stays, when it does
    std::string trashed_as; // where it went, when that is known
};

TrashOutcome move_to_trash(const RemovalTarget& t);
