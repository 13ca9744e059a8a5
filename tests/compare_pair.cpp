#include "tests/compare_pair.h"

#include <cstdio>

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
