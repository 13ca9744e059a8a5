// Removal as a browser offers it: the entries chosen (the marked ones, else
// the selected one), what the confirmation says they count by the scan, and
// what was done afterwards. Plain values a face shows and answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "act/removal.h"

enum class RemovalAction : uint8_t { trash, erase };

// Past this, or past one entry, a permanent deletion is asked for once more.
constexpr int64_t kAskAgainBytes = 1024LL * 1024 * 1024;
// The confirmation names this many paths, then how many more.
constexpr size_t kNamedPaths = 3;

struct PlannedRemoval {
    RemovalTarget target;
    int64_t bytes = 0;  // what the scan counted there
    long files = 0;
};

struct RemovalPlan {
    RemovalAction action = RemovalAction::trash;
    bool offered = false;  // false: nothing can be removed here, why_not says why
    std::string why_not;
    std::vector<PlannedRemoval> entries;
    long files = 0;
    int64_t bytes = 0;
    std::string question;    // what goes, what it counts and which action; the face adds the answers
    bool ask_again = false;  // a permanent deletion of several entries or of more than kAskAgainBytes
};

struct RemovalReport {
    size_t removed = 0;  // entries gone (or in the trash)
    long files = 0;      // files removed, as the scan counts them
    int64_t bytes = 0;   // what they freed (moved, for the trash)
    std::vector<std::string> errors;  // one per thing left where it was
    // What the trash could not take: delete permanently instead, when the user says so.
    RemovalPlan erase_instead;
    std::string status;  // the status line after
};

// Fills in the plan's totals, question and ask_again from its entries.
void finish_plan(RemovalPlan& p);
// The confirmation as lines for a box: which action and what it counts, then
// the paths (the first few, and how many more).
std::vector<std::string> removal_question_lines(const RemovalPlan& p);
// "moved to the trash 2 entries: 3 files, 4.4K" and the like, with what was left.
std::string removal_status(const RemovalPlan& p, const RemovalReport& r);
