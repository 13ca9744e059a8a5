#include "app/scan_parallel.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "app/subtree_walk.h"

namespace {

const uint32_t kNoTask = static_cast<uint32_t>(-1);
// More readers than this only contend for the same directory caches.
const int kMaxThreads = 64;

// A subtree waiting for a reader.
struct Task {
    uint32_t id;
    std::string name;
    SubtreeRoot root;
};

// What one task read: its root is nodes[0], standing for node `at` of the
// task that handed it over.
struct Block {
    std::vector<ScanNode> nodes;
    uint32_t from = kNoTask;
    uint32_t at = 0;
};

class ParallelScan {
public:
    ParallelScan(int threads, const ScanOptions& opt)
        : threads_(threads), walk_budget_(per_walk_budget(opt.max_open_dirs, threads)), opt_(opt) {}

    ScanTree run(const char* root) {
        ScanTree t;
        t.nodes.emplace_back();
        t.nodes[0].name = root;
        Task first{0, root, SubtreeRoot()};
        if (!dir_open_root(root, first.root.dir, first.root.id)) return t;
        blocks_.emplace_back();
        queue_.push_back(std::move(first));
        std::vector<std::thread> workers;
        for (int i = 0; i < threads_; ++i) workers.emplace_back([this] { work(); });
        wait_reporting();
        for (std::thread& w : workers) w.join();
        return stitch();
    }

private:
    int threads_;
    int walk_budget_;
    const ScanOptions& opt_;
    std::mutex mu_;
    std::condition_variable work_cv_, done_cv_;
    std::deque<Task> queue_;
    std::vector<Block> blocks_;  // by task id
    int busy_ = 0;
    bool finished_ = false;
    // Read without the lock by busy walks deciding whether to hand work over.
    std::atomic<int> idle_{0};
    std::atomic<int> queued_{1};
    ScanCounters counters_;

    // Queued tasks hold one descriptor each, at most about one per thread.
    static int per_walk_budget(int total, int threads) {
        int b = (total - 2 * threads) / threads;
        return b < 4 ? 4 : b;
    }

    void work() {
        for (;;) {
            Task task;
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
            }
            std::vector<ScanNode> nodes = read_subtree(task);
            std::lock_guard<std::mutex> lk(mu_);
            blocks_[task.id].nodes = std::move(nodes);
            if (--busy_ == 0 && queue_.empty()) {
                finished_ = true;
                work_cv_.notify_all();
                done_cv_.notify_all();
            }
        }
    }

    std::vector<ScanNode> read_subtree(Task& task) {
        std::vector<ScanNode> nodes(1);
        nodes[0].name = std::move(task.name);
        SubtreeWalk w(nodes, walk_budget_, counters_);
        w.begin(0, task.root.dir, task.root.id, task.root.ancestors);
        task.root.ancestors = std::vector<DirId>();
        while (!w.done()) {
            w.step();
            while (wanted()) {
                SubtreeRoot given;
                if (!w.give_away(given)) break;
                hand_over(task.id, nodes[given.node].name, std::move(given));
            }
        }
        return nodes;
    }

    // Another reader is waiting and no queued task is there for it.
    bool wanted() const { return queued_.load(std::memory_order_relaxed) < idle_.load(std::memory_order_relaxed); }

    void hand_over(uint32_t from, const std::string& name, SubtreeRoot root) {
        std::lock_guard<std::mutex> lk(mu_);
        uint32_t id = static_cast<uint32_t>(blocks_.size());
        blocks_.emplace_back();
        blocks_.back().from = from;
        blocks_.back().at = root.node;
        queue_.push_back(Task{id, name, std::move(root)});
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
            opt_.progress(counters_.snapshot());
            lk.lock();
        }
        lk.unlock();
        if (opt_.progress) opt_.progress(counters_.snapshot());
    }

    // Puts the blocks one after another in task order. A task is always
    // created by an earlier one, so every node still follows its parent; each
    // block's root merges into the node that stood for it.
    ScanTree stitch() {
        size_t total = 1;
        for (const Block& b : blocks_) total += b.nodes.size() - 1;
        std::vector<size_t> base(blocks_.size());  // where each block's nodes[1] goes
        std::vector<uint32_t> root_at(blocks_.size(), 0);
        ScanTree t;
        t.nodes.reserve(total);
        for (size_t b = 0; b < blocks_.size(); ++b) {
            Block& blk = blocks_[b];
            base[b] = b == 0 ? 1 : t.nodes.size();
            if (b > 0) root_at[b] = global(blk.from, blk.at, base, root_at);
            auto map = [&](uint32_t local) { return local == 0 ? root_at[b] : static_cast<uint32_t>(base[b] + local - 1); };
            for (size_t i = 0; i < blk.nodes.size(); ++i) {
                ScanNode& n = blk.nodes[i];
                n.first_child = n.nchildren ? map(n.first_child) : 0;
                if (i == 0 && b > 0) {
                    ScanNode& stand_in = t.nodes[root_at[b]];
                    n.name = std::move(stand_in.name);
                    n.parent = stand_in.parent;
                    stand_in = std::move(n);
                    continue;
                }
                n.parent = map(n.parent);
                t.nodes.push_back(std::move(n));
            }
            blk.nodes = std::vector<ScanNode>();  // keep the peak near one copy of the tree
        }
        return t;
    }

    static uint32_t global(uint32_t block, uint32_t local, const std::vector<size_t>& base,
                           const std::vector<uint32_t>& root_at) {
        if (local == 0) return root_at[block];
        return static_cast<uint32_t>(base[block] + local - 1);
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
    if (n <= 0) n = available_cores();
    return n > kMaxThreads ? kMaxThreads : n;
}

ScanTree scan_parallel(const char* root, int threads, const ScanOptions& opt) {
    if (threads <= 1) return scan_sequential(root, opt);
    return ParallelScan(threads, opt).run(root);
}
