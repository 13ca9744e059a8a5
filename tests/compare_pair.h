// What the --compare tests share: a pair of trees worked out by hand, the
// earlier one exported, and the report's rows as the program must print them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

extern const char* const kThreads[3];  // one thread, three, all
extern const char* const kDate;        // the export's date under dated()
extern const std::string kTableHead, kListHead;

// A console run on threads with SOURCE_DATE_EPOCH set, so that an export says kDate.
ProcOptions dated(const char* threads);

// Each line with its terminator.
std::string lines(const std::vector<std::string>& l);

// One row of the table or the listing: THEN, NOW and CHANGE right-aligned in
// ten columns, MARK in seven after two blanks, then the name.
std::string row(const std::string& then, const std::string& now, const std::string& change, const std::string& mark,
                const std::string& name);

// THEN: top 600, a/f 1000, a/keep/k 2000, b/g 3000, gone/x 500, old_name/r
// 400: 7500 bytes in 6 files. NOW (another root name): top 900, added 50,
// a/ gains f2 4000, b/g is 100, gone/ is gone, fresh/y 700, old_name renamed
// new_name: 9150 bytes in 8 files. THEN is exported (dated) beside its tree.
class ComparePair : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string N() const { return now_.root(); }
    // The first line of a report of NOW against old, made on date.
    std::string summary(const char* verb, const std::string& old, const std::string& date) const;
    // A file beside NOW's tree, removed after the test.
    std::string file(const std::string& name);
    TempTree then_, now_;
    std::string old_;
    std::vector<std::string> made_;
};

// The table's rows of the pair, each directory under root n.
struct CompareRows {
    std::string root, a, b, fresh, gone, new_name, old_name;
};
CompareRows table_rows(const std::string& n);

// THEN: d/one (10000 bytes) and d/two, one file under two names; e/z 3000.
// NOW: a third name d/sub/three, e/z gone and e/w 20000. THEN is exported
// (dated) with --disk-usage and without. Skipped where files do not take
// whole 4K blocks, which the sizes on disk rest on.
class CompareLinkPair : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The table on disk of NOW against old, made on date.
    std::vector<std::string> disk_table(const std::string& old, const std::string& date) const;
    TempTree then_, now_;
    std::string du_, plain_;
};
