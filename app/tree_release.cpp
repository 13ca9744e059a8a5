#include "app/tree_release.h"

#include <system_error>
#include <utility>

TreeRelease::~TreeRelease() {
    if (thread_.joinable()) thread_.join();
}

void TreeRelease::release(ScanTree t) {
    if (thread_.joinable()) thread_.join();
    try {
        thread_ = std::thread([gone = std::move(t)]() mutable { ScanTree dropped = std::move(gone); });
    } catch (const std::system_error&) {
        // Out of threads: t goes here, as it would have without this.
    }
}
