/*
 * Builds small directory trees of known sizes under /tmp, scans them with the program's own code
 * and returns the outcome as a Result. The self-test walks its tree into the shared dirs table and
 * checks the totals there, while ExampleData keeps its report and its tree's path as members. That
 * path is non-empty just while the tree stands, so cleanup can run more than once.
 */
#include "app/selftest.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scan/dir_list.h"
#include "app/run_command.h"
#include "scan/scan_parallel.h"
#include "scan/text_format.h"
#include "scan/walk.h"
#include "base/dir_ops.h"
#include "base/exit_status.h"
#include "base/scratch_trees.h"
#include "base/temp_dir.h"

// Writes size bytes of 'x' in blocks of at most 1000; a file that cannot be
// created is skipped (and nothing is written through the failed open).
static void write_filled_file(const std::string& path, long size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    char block[1000];
    std::memset(block, 'x', sizeof block);
    // 50000 bytes go out as 50 full blocks, 100 bytes as one short one; size 0 leaves an empty
    // file.
    for (long left = size; left > 0;) {
        long n = left < 1000 ? left : 1000;
        std::fwrite(block, 1, static_cast<size_t>(n), f);
        left -= n;
    }
    std::fclose(f);
}

Result selftest_result() {
    Result r;
    // Entries left from an earlier walk would upset the ndirs and dirs[1] checks below.
    dirs_clear();
    ScratchTreeHold hold;
    std::string tmp;
    if (!make_temp_dir("/tmp/hoardix-test-XXXXXX", tmp)) {
        r.err.push_back(fmt("mkdtemp: %s", std::strerror(errno)));
        r.rc = kExitFailure;
        return r;
    }
    hold.made(tmp);
    make_dir(tmp + "/big", 0755);
    write_filled_file(tmp + "/big/a.bin", 50000);
    make_dir(tmp + "/small", 0755);
    write_filled_file(tmp + "/small/b.bin", 100);

    long files = 0;
    long long total = walk(r, tmp.c_str(), &files, 0, 0, 0);
    bool ok = true;
    if (total < 50000) {
        r.out.push_back(fmt("FAIL: total %lld < 50000", total));
        ok = false;
    }
    dirs_sort_by_size();
    // The root's total takes in both subdirectories, so it sorts first and big/ is expected at
    // index 1. The other cases just give the failure message something to print.
    const DirEntry* top = ndirs >= 2 ? &dirs[1] : ndirs == 1 ? &dirs[0] : nullptr;
    std::string top_path = top ? top->path : "?";
    long long top_bytes = top ? top->bytes : -1;
    if (!(ndirs >= 2 && std::strstr(top->path, "big") && top->bytes >= 50000)) {
        r.out.push_back(fmt("FAIL: top dir not big/ (%s %lld)", top_path.c_str(), top_bytes));
        ok = false;
    }
    remove_tree(tmp);
    hold.removed();
    if (ok) r.out.push_back(fmt("selftest: PASS (total=%lld, top=%s)", total, top_path.c_str()));
    r.rc = ok ? kExitOk : kExitFailure;
    return r;
}

namespace {

const char* const kExampleDirs[] = {"big", "small", "sub", "sub/deep"};
const struct {
    const char* path;
    long size;
} kExampleFiles[] = {{"big/a.bin", 50000}, {"small/b.bin", 100}, {"sub/d.bin", 500}, {"sub/deep/c.bin", 2000}};

}  // namespace

void ExampleData::make_and_scan() {
    if (!make_temp_dir("/tmp/hoardix-mock-XXXXXX", tmp_)) {
        // An empty path makes remove() a no-op.
        tmp_.clear();
        report_.out.push_back("example: could not create temp dir");
        report_.rc = kExitFailure;
        return;
    }
    hold_.made(tmp_);
    for (const char* d : kExampleDirs) make_dir(tmp_ + "/" + d, 0755);
    for (const auto& f : kExampleFiles) write_filled_file(tmp_ + "/" + f.path, f.size);

    // The report logic_run({tmp}) gives, read by one reader on the calling
    // thread: a tree of five directories needs no pool of readers.
    RunOptions o;
    // A nonzero return from run_parse skips the scan.
    if (!run_parse({tmp_}, o, report_)) run_report(report_, scan_totalled(tmp_.c_str(), 1), 0, tmp_, o);
    for (std::string& line : report_.out) {
        // The random path becomes a fixed word, so /tmp/hoardix-mock-XXXXXX/big reads example/big.
        for (size_t at = line.find(tmp_); at != std::string::npos; at = line.find(tmp_))
            line.replace(at, tmp_.size(), "example");
    }
    report_.out.push_back("example tree, big 50000B, sub 2500B, deep 2000B, small 100B");
}

ExampleData::~ExampleData() { remove(); }

void ExampleData::remove() {
    if (tmp_.empty()) return;
    for (const auto& f : kExampleFiles) std::remove((tmp_ + "/" + f.path).c_str());
    // Children go before parents: sub can't be removed as empty while sub/deep exists.
    for (const char* d : {"sub/deep", "sub", "big", "small"}) remove_empty_dir(tmp_ + "/" + d);
    remove_empty_dir(tmp_);
    hold_.removed();
    tmp_.clear();
}

Result mock_result() {
    ExampleData example;
    example.make_and_scan();
    // The report lives in its own member, so it outlasts the tree; the destructor's second
    // remove() then finds nothing to do.
    example.remove();
    return example.take_report();
}
