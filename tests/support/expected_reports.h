// The reports a test works out by hand, checked against the program's.
#pragma once

#include <string>
#include <vector>

// s with every "@" replaced by root: a case written before the tree's
// temporary name is known.
std::string at_root(std::string s, const std::string& root);

// The table (every row) and the tree (every level) of root under the given
// switches, on one thread, on three and on all; each must print exactly
// table and tree ("@" in either and in the switches standing for root).
void expect_reports(const std::string& root, const std::vector<std::string>& switches, const std::string& table,
                    const std::string& tree);

// hoardix args prints exactly want, with nothing on standard error and
// status 0, on one thread, on three and on all, and so does --logic run args.
void expect_report_on_every_thread_count(const std::vector<std::string>& args, const std::string& want);
