// The floor for a parallel scan: every directory read and every entry
// examined with one fstatat, on N threads sharing one queue, and nothing kept
// but two totals. Prints "BYTES FILES DIRS".
//   parallel_stat ROOT [THREADS]   (THREADS default: the cores, at most 16)
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_mu;
std::condition_variable g_cv;
std::vector<std::string> g_queue;
// Threads reading a directory right now, each of which may still add to the queue; guarded by g_mu
// like the queue.
int g_busy = 0;
// Relaxed adds are enough: the totals are read only after the threads are joined.
std::atomic<long long> g_bytes{0};
std::atomic<long> g_files{0}, g_dirs{0};

void read_dir(const std::string& path, std::vector<std::string>& found, std::vector<char>& buf) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    g_dirs.fetch_add(1, std::memory_order_relaxed);
    long long bytes = 0;
    long files = 0;
    for (;;) {
        ssize_t n = getdents64(fd, buf.data(), buf.size());
        if (n <= 0) break;
        for (ssize_t off = 0; off < n;) {
            const struct dirent64* e = reinterpret_cast<const struct dirent64*>(buf.data() + off);
            off += e->d_reclen;
            const char* name = e->d_name;
            // Queueing . or .. would make the walk go round for ever.
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct stat st;
            // Links are not followed: they count as neither file nor directory, and cannot lead
            // the walk into a loop.
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISREG(st.st_mode)) {
                bytes += st.st_size;
                ++files;
            } else if (S_ISDIR(st.st_mode)) {
                found.push_back(path + "/" + name);
            }
        }
    }
    close(fd);
    g_bytes.fetch_add(bytes, std::memory_order_relaxed);
    g_files.fetch_add(files, std::memory_order_relaxed);
}

void work() {
    std::vector<std::string> found;
    std::vector<char> buf(64 * 1024);
    std::unique_lock<std::mutex> lk(g_mu);
    for (;;) {
        // An empty queue alone does not end the work; with g_busy at 0 as well, nobody can add
        // more.
        g_cv.wait(lk, [] { return !g_queue.empty() || g_busy == 0; });
        if (g_queue.empty()) return;
        std::string path = std::move(g_queue.back());
        g_queue.pop_back();
        ++g_busy;
        lk.unlock();
        found.clear();
        read_dir(path, found, buf);
        lk.lock();
        for (std::string& f : found) g_queue.push_back(std::move(f));
        --g_busy;
        // The vector keeps its size after its strings are moved out, so empty() still tells
        // whether work was added. Otherwise waiters are woken only by the last busy thread, for
        // them to leave.
        if (!found.empty() || (g_busy == 0 && g_queue.empty())) g_cv.notify_all();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: parallel_stat ROOT [THREADS]\n");
        return 2;
    }
    cpu_set_t set;
    int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    int threads = argc > 2 ? std::atoi(argv[2]) : std::min(cores, 16);
    // Queued before any thread starts, or the first would find nothing to do and leave.
    g_queue.push_back(argv[1]);
    std::vector<std::thread> pool;
    // A THREADS of 0, or text that is no number, gives one thread.
    for (int i = 0; i < std::max(threads, 1); ++i) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    std::printf("%lld %ld %ld\n", g_bytes.load(), g_files.load(), g_dirs.load());
    return 0;
}
