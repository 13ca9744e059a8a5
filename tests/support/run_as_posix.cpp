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
