#include "browse/removal_plan.h"

#include "scan/text_format.h"

namespace {

std::string size_text(int64_t bytes) {
    char s[32];
    human(bytes, s);
    return s;
}

std::string entries_text(size_t n) { return n == 1 ? "1 entry" : fmt("%zu entries", n); }

std::string files_text(long n) { return n == 1 ? "1 file" : fmt("%ld files", n); }

}  // namespace

void finish_plan(RemovalPlan& p) {
    p.files = 0;
    p.bytes = 0;
    std::string named;
    for (size_t i = 0; i < p.entries.size(); ++i) {
        p.files += p.entries[i].files;
        p.bytes += p.entries[i].bytes;
        if (i < kNamedPaths) named += (i ? ", " : "") + removal_path(p.entries[i].target);
    }
    if (p.entries.size() > kNamedPaths) named += fmt(" and %zu more", p.entries.size() - kNamedPaths);
    const char* what = p.action == RemovalAction::trash ? "move to the trash" : "delete permanently";
    p.question = fmt("%s %s: %s (%s, %s by the scan's count)", what, entries_text(p.entries.size()).c_str(),
                     named.c_str(), files_text(p.files).c_str(), size_text(p.bytes).c_str());
    p.ask_again = p.action == RemovalAction::erase && (p.entries.size() > 1 || p.bytes > kAskAgainBytes);
}

std::vector<std::string> removal_question_lines(const RemovalPlan& p) {
    const char* what = p.action == RemovalAction::trash ? "Move to the trash" : "Delete permanently";
    std::vector<std::string> lines{fmt("%s %s: %s, %s by the scan's count?", what, entries_text(p.entries.size()).c_str(),
                                       files_text(p.files).c_str(), size_text(p.bytes).c_str())};
    for (size_t i = 0; i < p.entries.size() && i < kNamedPaths; ++i) lines.push_back("  " + removal_path(p.entries[i].target));
    if (p.entries.size() > kNamedPaths) lines.push_back(fmt("  and %zu more", p.entries.size() - kNamedPaths));
    return lines;
}

std::string removal_status(const RemovalPlan& p, const RemovalReport& r) {
    std::string s;
    if (p.action == RemovalAction::trash)
        s = fmt("moved to the trash %s: %s, %s", entries_text(r.removed).c_str(), files_text(r.files).c_str(),
                size_text(r.bytes).c_str());
    else
        s = fmt("deleted %s: %s, %s freed", entries_text(r.removed).c_str(), files_text(r.files).c_str(),
                size_text(r.bytes).c_str());
    if (!r.errors.empty()) s += fmt("; %zu left: %s", r.errors.size(), r.errors[0].c_str());
    if (r.errors.size() > 1) s += fmt(" and %zu more", r.errors.size() - 1);
    return s;
}
