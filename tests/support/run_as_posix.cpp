#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_as.h"

RunAsOutput run_hoardix_as(int uid, const std::vector<std::string>& args, const ProcOptions& opt) {
    RunAsOutput r;
    if (geteuid() != 0) return r;
    std::string id = std::to_string(uid);
    std::vector<std::string> full = {"--reuid=" + id, "--regid=" + id, "--clear-groups", HOARDIX_BIN};
    full.insert(full.end(), args.begin(), args.end());
    r.proc = run_program("setpriv", full, opt);
    // 127: setpriv itself is missing; setpriv fails with 1 and says so when it cannot switch.
    r.ok = r.proc.status != 127 && r.proc.err.find("setpriv:") == std::string::npos;
    return r;
}

std::string output_as_user(int uid, const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return std::string();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0)
            _exit(3);
        const std::string s = work();
        _exit(write(fds[1], s.data(), s.size()) == static_cast<ssize_t>(s.size()) ? 0 : 4);
    }
    close(fds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? got : std::string();
}

namespace {

int g_give_to = -1;  // nftw's callback takes no context

int give_one(const char* path, const struct stat*, int, struct FTW*) {
    return lchown(path, static_cast<uid_t>(g_give_to), static_cast<gid_t>(g_give_to));
}

}  // namespace

bool give_tree_to(const std::string& root, int uid) {
    g_give_to = uid;
    return nftw(root.c_str(), give_one, 16, FTW_PHYS) == 0;
}
