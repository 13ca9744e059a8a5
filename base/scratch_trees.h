// The scratch trees the process makes for a moment (the self-test's, the
// example data's) are gone before it ends, however it ends: a normal return,
// a stop signal, or an end taken from another thread.
#pragma once

#include <string>

#include "base/stop_signals.h"

// Held from just before a scratch tree is made until it has been removed.
// Meanwhile the stop signals wait in this thread (they take effect once the
// hold ends) and scratch_trees_end waits. A tree still there when the hold
// ends (an exception went through) is removed then.
class ScratchTreeHold {
public:
    ScratchTreeHold();
    ~ScratchTreeHold();
    ScratchTreeHold(const ScratchTreeHold&) = delete;
    ScratchTreeHold& operator=(const ScratchTreeHold&) = delete;

    void made(const std::string& path);
    void removed();

private:
    std::string path_;
    StopSignalsSaved saved_;
};

// For an end that skips the exit handlers, from a thread other than the
// holder's (the sampler's): waits until no scratch tree is in use and keeps
// any new one from being made. After a long wait it removes the tree itself.
void scratch_trees_end();
