#include "tests/compare_pair.h"

#include <cstdio>

#include "tests/support/file_space.h"

const char* const kThreads[3] = {"1", "3", "0"};
const char* const kDate = "2000-02-29 00:00:00 UTC";  // SOURCE_DATE_EPOCH 951782400
const std::string kTableHead = "      THEN        NOW     CHANGE  MARK     DIRECTORY";
const std::string kListHead = "      THEN        NOW     CHANGE  MARK     NAME";

ProcOptions dated(const char* threads) {
    ProcOptions o = threads_env(threads);
    o.set_env.push_back({"SOURCE_DATE_EPOCH", "951782400"});
    return o;
}

std::string lines(const std::vector<std::string>& l) {
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    return s;
}

namespace {
std::string pad(const std::string& s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
}  // namespace

std::string row(const std::string& then, const std::string& now, const std::string& change, const std::string& mark,
                const std::string& name) {
    return pad(then, 10) + " " + pad(now, 10) + " " + pad(change, 10) + "  " + mark + std::string(7 - mark.size(), ' ') +
           "  " + name;
}

void ComparePair::SetUp() {
    then_.file("top", 600);
    then_.file("a/f", 1000);
    then_.file("a/keep/k", 2000);
    then_.file("b/g", 3000);
    then_.file("gone/x", 500);
    then_.file("old_name/r", 400);
    now_.file("top", 900);
    now_.file("added", 50);
    now_.file("a/f", 1000);
    now_.file("a/f2", 4000);
    now_.file("a/keep/k", 2000);
    now_.file("b/g", 100);
    now_.file("fresh/y", 700);
    now_.file("new_name/r", 400);
    old_ = then_.root() + ".json";
    ProcOutput p = run_hoardix({then_.root(), "--export", old_}, dated("1"));
    ASSERT_EQ(p.status, 0) << p.err;
}

void ComparePair::TearDown() {
    for (const std::string& f : made_) std::remove(f.c_str());
    std::remove(old_.c_str());
}

std::string ComparePair::summary(const char* verb, const std::string& old, const std::string& date) const {
    return std::string(verb) + " " + N() + " with " + old + " of " + date +
           ": then 7500 bytes (7.3K), now 9150 bytes (8.9K), change +1650 bytes (+1.6K)";
}

std::string ComparePair::file(const std::string& name) {
    made_.push_back(now_.root() + "." + name);
    return made_.back();
}

CompareRows table_rows(const std::string& n) {
    return CompareRows{row("7.3K", "8.9K", "+1.6K", "", n),
                       row("2.9K", "6.8K", "+3.9K", "", n + "/a"),
                       row("2.9K", "100B", "-2.8K", "", n + "/b"),
                       row("-", "700B", "+700B", "new", n + "/fresh"),
                       row("500B", "-", "-500B", "removed", n + "/gone"),
                       row("-", "400B", "+400B", "new", n + "/new_name"),
                       row("400B", "-", "-400B", "removed", n + "/old_name")};
}

void CompareLinkPair::SetUp() {
    then_.file("d/one", 10000);
    then_.hard_link("d/two", "d/one");
    then_.file("e/z", 3000);
    now_.file("d/one", 10000);
    now_.hard_link("d/two", "d/one");
    now_.dir("d/sub");
    now_.hard_link("d/sub/three", "d/one");
    now_.file("e/w", 20000);
    if (on_disk(then_.path("d/one")) != 12288 || on_disk(then_.path("e/z")) != 4096 || on_disk(now_.path("e/w")) != 20480)
        GTEST_SKIP() << "not a file system of 4K blocks";
    du_ = then_.root() + ".du.json";
    plain_ = then_.root() + ".json";
    ASSERT_EQ(run_hoardix({then_.root(), "--export", du_, "--disk-usage"}, dated("1")).status, 0);
    ASSERT_EQ(run_hoardix({then_.root(), "--export", plain_}, dated("1")).status, 0);
}

void CompareLinkPair::TearDown() {
    for (const std::string& f : {du_, plain_})
        if (!f.empty()) std::remove(f.c_str());
}

// On disk: the file once in d, wherever else it is named; e from 4K to 20K.
std::vector<std::string> CompareLinkPair::disk_table(const std::string& old, const std::string& date) const {
    const std::string n = now_.root();
    return {"compared " + n + " with " + old + " of " + date +
                ": then 16384 bytes (16.0K), now 32768 bytes (32.0K), change +16384 bytes (+16.0K)",
            kTableHead, row("16.0K", "32.0K", "+16.0K", "", n), row("4.0K", "20.0K", "+16.0K", "", n + "/e"),
            row("-", "0B", "0B", "new", n + "/d/sub")};
}
