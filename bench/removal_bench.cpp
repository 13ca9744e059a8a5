// What a permanent deletion costs against `rm -rf` of the same tree: the
// removal walks by descriptors from the parent and checks every directory it
// enters against what it found there, where rm only unlinks, so the figure
// says what that care costs. Each pair is two fresh copies of one tree made
// by make_bench_tree (FANOUT1 FANOUT2 FANOUT3 FILES_PER_LEAF), one removed by
// each, the two alternating which goes first; it prints the median ratio.
//   removal_bench SCRATCH [RUNS [F1 F2 F3 FILES]]   (default 7 runs, 10 10 20 40: 80,000 files)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "act/removal.h"

namespace {

bool run(const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);  // the tree maker says what it made
        if (devnull >= 0) dup2(devnull, 1);
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execvp(a[0], a.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DirId id_of(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return DirId{};
    return DirId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

double seconds_of(const std::function<bool()>& f, bool& ok) {
    const auto t0 = std::chrono::steady_clock::now();
    ok = f() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: removal_bench SCRATCH [RUNS [F1 F2 F3 FILES]]\n");
        return 2;
    }
    const std::string scratch = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<std::string> shape = {"10", "10", "20", "40"};
    if (argc == 7) shape = {argv[3], argv[4], argv[5], argv[6]};
    mkdir(scratch.c_str(), 0755);
    std::vector<double> ratios;
    bool ok = true;
    long files = 0;
    for (int k = 0; k < runs && ok; ++k) {
        const std::string a = scratch + "/by-hoardix", b = scratch + "/by-rm";
        for (const std::string& tree : {a, b})
            ok = ok && run({MAKE_BENCH_TREE_BIN, tree, shape[0], shape[1], shape[2], shape[3]});
        if (!ok) break;
        RemovalTarget t;
        t.parent = scratch;
        t.parent_id = id_of(scratch);
        t.name = "by-hoardix";
        t.id = id_of(a);
        t.dir = true;
        const auto ours = [&] {
            RemovalOutcome o = remove_entry(t, false);
            files = o.files;
            return o.gone && o.errors.empty();
        };
        const auto theirs = [&] { return run({"rm", "-rf", b}); };
        double h, r;
        if (k % 2 == 0) {
            h = seconds_of(ours, ok);
            r = seconds_of(theirs, ok);
        } else {
            r = seconds_of(theirs, ok);
            h = seconds_of(ours, ok);
        }
        ratios.push_back(h / r);
    }
    if (!ok) {
        std::fprintf(stderr, "removal_bench: a tree could not be made or removed under %s\n", scratch.c_str());
        return 1;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("permanent deletion of %ld files / rm -rf of the same tree: %.3f (median of %d pairs)\n", files,
                ratios[ratios.size() / 2], runs);
    return 0;
}
