#include "app/report_history.h"

#include <algorithm>

namespace {

// Reports kept to go back to, and the scans whose trees they keep alive.
const size_t kMaxReports = 500;
const size_t kKeptTrees = 3;

}  // namespace

void ReportHistory::add(ShownReport r) {
    if (!shown_.empty()) shown_.resize(at_ + 1);
    shown_.push_back(std::move(r));
    if (shown_.size() > kMaxReports) shown_.erase(shown_.begin());
    at_ = shown_.size() - 1;
    // From the newest back, the first kKeptTrees distinct trees stay.
    std::vector<const ScanTree*> kept;
    for (size_t i = shown_.size(); i-- > 0;) {
        ScanTree* t = shown_[i].tree.get();
        if (!t || std::find(kept.begin(), kept.end(), t) != kept.end()) continue;
        if (kept.size() < kKeptTrees)
            kept.push_back(t);
        else
            shown_[i].tree.reset();
    }
}

const ShownReport* ReportHistory::current() const { return shown_.empty() ? nullptr : &shown_[at_]; }

const ShownReport* ReportHistory::back() {
    if (shown_.empty() || at_ == 0) return nullptr;
    return &shown_[--at_];
}

const ShownReport* ReportHistory::forward() {
    if (at_ + 1 >= shown_.size()) return nullptr;
    return &shown_[++at_];
}

void ReportHistory::set_tree(std::shared_ptr<ScanTree> tree) {
    if (!shown_.empty()) shown_[at_].tree = std::move(tree);
}
