#include "tests/support/expected_reports.h"

#include <gtest/gtest.h>

#include "tests/support/proc.h"

std::string at_root(std::string s, const std::string& root) {
    // The search resumes behind the inserted root, so an "@" within root itself is not replaced
    // again and the loop ends.
    for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + root.size())) s.replace(at, 1, root);
    return s;
}

void expect_reports(const std::string& root, const std::vector<std::string>& switches, const std::string& table,
                    const std::string& tree) {
    for (const char* threads : {"1", "3", "0"}) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        std::vector<std::string> args{"--logic", "run", root, "-n", "1000"};
        for (const std::string& s : switches) args.push_back(at_root(s, root));
        ProcOutput p = run_hoardix(args, threads_env(threads));
        EXPECT_EQ(p.out, at_root(table, root));
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.status, 0);
        // The tree run keeps the table run's arguments and adds to them.
        args.insert(args.end(), {"--tree", "--depth", "100"});
        p = run_hoardix(args, threads_env(threads));
        EXPECT_EQ(p.out, at_root(tree, root));
        EXPECT_EQ(p.status, 0);
    }
}

void expect_report_on_every_thread_count(const std::vector<std::string>& args, const std::string& want) {
    for (const char* threads : {"1", "3", "0"}) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        ProcOutput p = run_hoardix(args, threads_env(threads));
        EXPECT_EQ(p.out, want);
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.status, 0);
        std::vector<std::string> logic = {"--logic", "run"};
        logic.insert(logic.end(), args.begin(), args.end());
        EXPECT_EQ(run_hoardix(logic, threads_env(threads)).out, want);
    }
}
