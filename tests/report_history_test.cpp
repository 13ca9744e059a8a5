// The window's history of reports: Back and Forward walk it, and a report
// shown after Back drops the ones that lay ahead, as a browser's history does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/report_history.h"

namespace {

ShownReport report(const std::string& path) { return ShownReport{std::make_shared<ScanTree>(), path, ScanSwitches()}; }

std::string path_of(const ShownReport* r) { return r ? r->path : "(none)"; }

TEST(ReportHistory, BackAndForwardWalkTheReportsAndStopAtEitherEnd) {
    ReportHistory h;
    EXPECT_EQ(h.current(), nullptr);
    EXPECT_EQ(h.back(), nullptr);
    EXPECT_EQ(h.forward(), nullptr);
    for (const char* p : {"a", "b", "c"}) h.add(report(p));
    EXPECT_EQ(path_of(h.current()), "c");
    EXPECT_EQ(path_of(h.forward()), "(none)");
    EXPECT_EQ(path_of(h.back()), "b");
    EXPECT_EQ(path_of(h.back()), "a");
    EXPECT_EQ(path_of(h.back()), "(none)");
    EXPECT_EQ(path_of(h.current()), "a");
    EXPECT_EQ(path_of(h.forward()), "b");
    EXPECT_EQ(path_of(h.forward()), "c");
    EXPECT_EQ(path_of(h.forward()), "(none)");
}

// a b c d, Back twice to b, then e: the history is a b e, and c and d are gone
// from both directions.
TEST(ReportHistory, AReportShownAfterBackDropsTheReportsAhead) {
    ReportHistory h;
    for (const char* p : {"a", "b", "c", "d"}) h.add(report(p));
    h.back();
    EXPECT_EQ(path_of(h.back()), "b");
    h.add(report("e"));
    EXPECT_EQ(path_of(h.current()), "e");
    EXPECT_EQ(path_of(h.forward()), "(none)");
    std::vector<std::string> back;
    while (const ShownReport* r = h.back()) back.push_back(r->path);
    EXPECT_EQ(back, (std::vector<std::string>{"b", "a"}));
    std::vector<std::string> ahead;
    while (const ShownReport* r = h.forward()) ahead.push_back(r->path);
    EXPECT_EQ(ahead, (std::vector<std::string>{"b", "e"}));
}

// Back to the first report, then a new one: only the first stays behind it.
TEST(ReportHistory, AReportShownAtTheFirstKeepsOnlyTheFirst) {
    ReportHistory h;
    for (const char* p : {"a", "b"}) h.add(report(p));
    h.back();
    h.add(report("c"));
    EXPECT_EQ(path_of(h.back()), "a");
    EXPECT_EQ(path_of(h.back()), "(none)");
    EXPECT_EQ(path_of(h.forward()), "c");
    EXPECT_EQ(path_of(h.forward()), "(none)");
}

}  // namespace
