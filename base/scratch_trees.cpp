#include "base/scratch_trees.h"

#include <chrono>
#include <mutex>

#include "base/dir_ops.h"

namespace {

// Held for a scratch tree's whole life; an end waiting for it is short: the
// trees are small.
std::timed_mutex g_in_use;
const std::chrono::seconds kLongWait(10);

// The tree in use, for an end that waited too long.
std::mutex g_path_mu;
std::string g_path;

void publish(const std::string& path) {
    std::lock_guard<std::mutex> lk(g_path_mu);
    g_path = path;
}

}  // namespace

ScratchTreeHold::ScratchTreeHold() {
    stop_signals_hold(saved_);
    g_in_use.lock();
}

ScratchTreeHold::~ScratchTreeHold() {
    if (!path_.empty()) remove_tree(path_);
    publish(std::string());
    g_in_use.unlock();
    stop_signals_release(saved_);
}

void ScratchTreeHold::made(const std::string& path) {
    path_ = path;
    publish(path);
}

void ScratchTreeHold::removed() {
    path_.clear();
    publish(std::string());
}

void scratch_trees_end() {
    if (g_in_use.try_lock_for(kLongWait)) return;  // kept: the process is ending
    std::lock_guard<std::mutex> lk(g_path_mu);
    if (!g_path.empty()) remove_tree(g_path);
}
