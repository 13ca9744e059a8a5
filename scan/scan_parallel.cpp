#include "scan/scan_parallel.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "scan/disk_usage.h"
#include "scan/first_meetings.h"
#include "scan/subtree_reader.h"

namespace {

// Queued tasks hold one descriptor each, at most about one per thread, and a
// reader one more than its budget while it opens the next directory.
int per_reader_budget(int total, int threads) {
    int b = (total - 2 * threads) / threads;
    return b < 4 ? 4 : b;
}

// Past this many readers the scan hardly gets faster, while each one adds its
// own buffers and stack to the peak memory.
const int kDefaultMaxThreads = 16;
const int kMaxThreads = 64;

// Work waiting for a reader: the scan's root (task 0) or subdirectories handed over.
struct Task {
    uint32_t id = 0;
    SiblingRange range;  // for the root: its handle and id in parent, no names
};

// What one task read. For a handed-over range, nodes[0] stands for the parent
// and nodes[1..count] for the subdirectories, which already have nodes in the
// giving task's block (`from`); the rest are new.
struct Block {
    std::vector<ScanNode> nodes;
    uint32_t from = 0;
    uint32_t parent_at = 0, first_at = 0, count = 0;  // in the giver's block
};

class ParallelScan {
public:
    ParallelScan(int threads, int total_budget, const ScanOptions& opt)
        : threads_(threads), reader_budget_(per_reader_budget(total_budget, threads)), opt_(opt) {
        shared_.readers = threads;
    }

    ScanTree run(const char* root) {
        ScanTree t;
        Task first;
        if (!open_scan_root(root, t, first.range.parent, first.range.parent_id)) return t;
        shared_.root_dev = first.range.parent_id.dev;
        if (read_mode_for(opt_, shared_.root_dev, mode_)) shared_.mode = &mode_;
        RootSizes own = root_sizes(shared_.mode, first.range.parent);
        shared_.claims.claim(first.range.parent_id);
        blocks_.emplace_back();
        blocks_[0].nodes = std::move(t.nodes);
        queue_.push_back(std::move(first));
        std::vector<std::thread> workers;
        for (int i = 0; i < threads_; ++i) workers.emplace_back([this] { work(); });
        wait_reporting();
        for (std::thread& w : workers) w.join();
        if (scan_cancelled(opt_)) return stopped_scan(root);
        t = stitch();
        moved_ = settle_first_meetings(t);
        note_out_of_handles(t, shared_);
        collect_records(t, shared_.records, shared_.types, shared_.mode, own);
        return t;
    }

    // Patterns over paths were matched where each directory was read; when a
    // directory's contents went to an earlier meeting, they saw another path.
    bool paths_moved() const { return moved_ && mode_.needs_paths(); }

private:
    int threads_;
    int reader_budget_;
    const ScanOptions& opt_;
    std::mutex mu_;
    std::condition_variable work_cv_, done_cv_;
    std::deque<Task> queue_;
    std::vector<Block> blocks_;  // by task id
    int busy_ = 0;
    bool finished_ = false;
    // Read without the lock by busy readers deciding whether to hand work over.
    std::atomic<int> idle_{0};
    std::atomic<int> queued_{1};
    ScanShared shared_;
    ReadMode mode_;
    bool moved_ = false;

    void work() {
        for (;;) {
            Task task;
            std::vector<ScanNode> nodes;
            {
                std::unique_lock<std::mutex> lk(mu_);
                idle_.fetch_add(1);
                work_cv_.wait(lk, [this] { return finished_ || !queue_.empty(); });
                idle_.fetch_sub(1);
                if (queue_.empty()) return;
                task = std::move(queue_.front());
                queue_.pop_front();
                queued_.fetch_sub(1);
                ++busy_;
                nodes = std::move(blocks_[task.id].nodes);
            }
            read_subtree(task, nodes);
            std::lock_guard<std::mutex> lk(mu_);
            blocks_[task.id].nodes = std::move(nodes);
            if (--busy_ == 0 && queue_.empty()) {
                finished_ = true;
                work_cv_.notify_all();
                done_cv_.notify_all();
            }
        }
    }

    void read_subtree(Task& task, std::vector<ScanNode>& nodes) {
        SubtreeReader w(nodes, reader_budget_, shared_);
        if (task.id == 0) {
            w.begin(0, task.range.parent, task.range.parent_id);
        } else {
            w.begin_range(task.range);
        }
        while (!w.done()) {
            if (scan_cancelled(opt_)) return;
            w.step();
            while (wanted()) {
                SiblingRange given;
                if (!w.give_away(given)) break;
                hand_over(task.id, std::move(given));
            }
        }
    }

    // Another reader is waiting and no queued task is there for it.
    bool wanted() const { return queued_.load(std::memory_order_relaxed) < idle_.load(std::memory_order_relaxed); }

    void hand_over(uint32_t from, SiblingRange range) {
        Block b;
        b.from = from;
        b.parent_at = range.parent_node;
        b.first_at = range.first_node;
        b.count = static_cast<uint32_t>(range.names.size());
        b.nodes.resize(1 + range.names.size());
        for (uint32_t i = 0; i < b.count; ++i) b.nodes[1 + i].name = std::move(range.names[i]);
        std::lock_guard<std::mutex> lk(mu_);
        uint32_t id = static_cast<uint32_t>(blocks_.size());
        blocks_.push_back(std::move(b));
        Task task;
        task.id = id;
        task.range = std::move(range);
        queue_.push_back(std::move(task));
        queued_.fetch_add(1);
        work_cv_.notify_one();
    }

    // The caller's thread only waits, and tells the progress hook how far the readers are.
    void wait_reporting() {
        std::unique_lock<std::mutex> lk(mu_);
        while (!finished_) {
            done_cv_.wait_for(lk, kScanProgressInterval);
            if (finished_ || !opt_.progress) continue;
            lk.unlock();
            opt_.progress(shared_.counters.snapshot());
            lk.lock();
        }
        lk.unlock();
        if (opt_.progress) opt_.progress(shared_.counters.snapshot());
    }

    // Puts the blocks' new nodes one after another in task order. A task is
    // always created by an earlier one, so every node still follows its
    // parent; what a task found about the subdirectories handed to it goes
    // into the nodes that stood for them.
    ScanTree stitch() {
        size_t total = blocks_[0].nodes.size();
        for (size_t b = 1; b < blocks_.size(); ++b) total += blocks_[b].nodes.size() - 1 - blocks_[b].count;
        // The root's block is already in order: it becomes the front of the result.
        ScanTree t;
        t.nodes = std::move(blocks_[0].nodes);
        t.nodes.reserve(total);
        // Per block: where its nodes[0..count] are, and where its first new node goes.
        std::vector<std::vector<uint32_t>> known(blocks_.size());
        std::vector<size_t> base(blocks_.size());
        known[0].push_back(0);
        base[0] = 1;
        for (size_t b = 1; b < blocks_.size(); ++b) {
            Block& blk = blocks_[b];
            known[b].push_back(global(blk.from, blk.parent_at, known, base));
            for (uint32_t i = 0; i < blk.count; ++i) known[b].push_back(global(blk.from, blk.first_at + i, known, base));
            base[b] = t.nodes.size();
            for (size_t i = 1; i < blk.nodes.size(); ++i) {
                ScanNode& n = blk.nodes[i];
                n.first_child = n.nchildren ? global(b, n.first_child, known, base) : 0;
                if (i <= blk.count) {
                    ScanNode& stand_in = t.nodes[known[b][i]];
                    stand_in.name = std::move(n.name);  // handed over with the task
                    stand_in.opened = n.opened;
                    stand_in.met = n.met;
                    stand_in.read_error = n.read_error;
                    stand_in.id = n.id;
                    stand_in.files = n.files;
                    stand_in.bytes = n.bytes;
                    stand_in.first_child = n.first_child;
                    stand_in.nchildren = n.nchildren;
                    continue;
                }
                n.parent = global(b, n.parent, known, base);
                t.nodes.push_back(std::move(n));
            }
            blk.nodes = std::vector<ScanNode>();  // keep the peak near one copy of the tree
        }
        return t;
    }

    uint32_t global(size_t block, uint32_t local, const std::vector<std::vector<uint32_t>>& known,
                    const std::vector<size_t>& base) const {
        uint32_t count = blocks_[block].count;
        if (block > 0 && local <= count) return known[block][local];
        return static_cast<uint32_t>(base[block] + local - (block == 0 ? 1 : count + 1));
    }
};

int available_cores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

}  // namespace

int scan_thread_count() {
    const char* env = std::getenv("HOARDIX_THREADS");
    int n = env ? std::atoi(env) : 0;
    if (n <= 0) n = std::min(available_cores(), kDefaultMaxThreads);
    return std::min(n, kMaxThreads);
}

ScanTree scan_parallel(const char* root, int threads, const ScanOptions& opt) {
    // Under a tight descriptor limit fewer readers, each with room enough to read its subtree.
    int room = scan_handle_room();
    int total = scan_dir_budget(opt.max_open_dirs);
    while (threads > 1 && threads * (per_reader_budget(total, threads) + 2) > room) --threads;
    if (threads <= 1) return scan_sequential(root, opt);
    ParallelScan scan(threads, total, opt);
    ScanTree t = scan.run(root);
    if (scan.paths_moved()) return scan_sequential(root, opt);
    return t;
}

ScanTree scan_totalled(const char* root, int threads, const ScanOptions& opt) {
    ScanTree t = scan_parallel(root, threads, opt);
    if (opt.switches.disk_usage) {
        ExcludePatterns excludes = compile_excludes(opt.switches.excludes);
        count_first_file_meetings(t, &excludes);
    }
    scan_tree_totals(t);
    return t;
}
