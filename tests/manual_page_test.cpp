// The manual page against the program it describes: groff renders it without
// a warning, and its options are those the program's own help lists, with the
// defaults and names that help gives.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/proc.h"

namespace {

std::string read_page() {
    std::ifstream in(MANUAL_PAGE);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The escapes the page uses, as they print.
std::string unescape(std::string s) {
    static const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\\-", "-"},  {"\\(aq", "'"}, {"\\(rs", "\\"}, {"\\(bu", "*"}, {"\\&", ""},
        {"\\|", ""},   {"\\fB", ""},   {"\\fI", ""},    {"\\fR", ""},   {"\\fP", ""}};
    for (const auto& [from, to] : escapes) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    }
    return s;
}

// A roff macro's arguments: blank-separated, double quotes holding blanks.
std::vector<std::string> macro_args(const std::string& rest) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == ' ') {
            ++i;
        } else if (rest[i] == '"') {
            size_t end = rest.find('"', i + 1);
            if (end == std::string::npos) end = rest.size();
            args.push_back(rest.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = rest.find(' ', i);
            if (end == std::string::npos) end = rest.size();
            args.push_back(rest.substr(i, end - i));
            i = end;
        }
    }
    return args;
}

// One line of the page as it reads: the font macros' arguments joined, those
// that alternate fonts (.BR, .BI, ...) without a blank, .B and .I with one.
std::string line_text(const std::string& line) {
    if (line.empty() || line[0] != '.') return unescape(line);
    size_t blank = line.find(' ');
    std::string macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    std::vector<std::string> args = macro_args(blank == std::string::npos ? "" : line.substr(blank + 1));
    bool alternating = macro.size() == 2 && std::string("BIR").find(macro[0]) != std::string::npos &&
                       std::string("BIR").find(macro[1]) != std::string::npos;
    if (!alternating && macro != "B" && macro != "I") return "";
    std::string text;
    for (const std::string& a : args) text += (text.empty() || alternating ? "" : " ") + a;
    return unescape(text);
}

struct Entry {
    std::string tag;   // as it reads, e.g. "--geometry WxH"
    std::string body;  // the paragraph under it
};

// The tagged paragraphs of the OPTIONS section (.TP, .TQ), in order.
std::vector<Entry> option_entries(const std::string& page) {
    std::vector<Entry> entries;
    std::istringstream in(page);
    std::string line;
    bool in_options = false, next_is_tag = false, in_body = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
        if (!in_options) continue;
        if (line == ".TP" || line == ".TQ") {
            next_is_tag = true;
            in_body = false;
        } else if (next_is_tag) {
            entries.push_back({line_text(line), ""});
            next_is_tag = false;
            in_body = true;
        } else if (line.rfind(".SS", 0) == 0 || line == ".PP") {
            in_body = false;
        } else if (in_body) {
            entries.back().body += line_text(line) + " ";
        }
    }
    return entries;
}

struct HelpEntry {
    std::string left;  // the option and its value, e.g. "--geometry WxH"
    std::string text;  // what the help says of it
};

// The two-column lines of a help text: "  LEFT   TEXT", LEFT starting at
// column 2; a line indented further goes on with the text above it.
std::vector<HelpEntry> help_entries(const std::string& help) {
    std::vector<HelpEntry> entries;
    for (const std::string& line : split_lines(help)) {
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0) continue;
        if (line[2] == ' ') {
            if (!entries.empty()) entries.back().text += " " + line.substr(line.find_first_not_of(' '));
            continue;
        }
        size_t gap = line.find("  ", 2);
        std::string left = line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
        std::string text = gap == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', gap));
        entries.push_back({left, text});
    }
    return entries;
}

// The names listed on the help's "app options:" line.
std::vector<std::string> app_option_names(const std::string& help) {
    for (const std::string& line : split_lines(help)) {
        if (line.rfind("app options: ", 0) != 0) continue;
        std::istringstream words(line.substr(13, line.find('(') - 13));
        std::vector<std::string> names;
        for (std::string w; words >> w;) names.push_back(w);
        return names;
    }
    return {};
}

std::vector<std::string> words_of(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        if (!w.empty() && w.back() == ',') w.pop_back();
        words.push_back(w);
    }
    return words;
}

// What a help line states that its entry must state too: its numbers, its
// names with an underscore, and each word of a choice such as "a|b|c".
std::vector<std::string> facts_of(const std::string& text) {
    std::vector<std::string> facts;
    auto in_run = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '|'; };
    for (size_t i = 0; i < text.size();) {
        if (!in_run(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && in_run(text[end])) ++end;
        std::string run = text.substr(i, end - i);
        i = end;
        if (run.find('|') != std::string::npos) {
            std::istringstream choices(run);
            for (std::string w; std::getline(choices, w, '|');)
                if (!w.empty()) facts.push_back(w);
        } else if (run.find('_') != std::string::npos) {
            facts.push_back(run);
        } else {
            for (size_t d = 0; d < run.size();) {
                size_t e = d;
                while (e < run.size() && std::isdigit(static_cast<unsigned char>(run[e]))) ++e;
                if (e > d) facts.push_back(run.substr(d, e - d));
                d = e == d ? d + 1 : e;
            }
        }
    }
    return facts;
}

const Entry* entry_for(const std::vector<Entry>& entries, const std::string& left) {
    for (const Entry& e : entries) {
        if (e.tag == left || e.tag.rfind(left + " ", 0) == 0) return &e;
    }
    return nullptr;
}

class ManualPage : public ::testing::Test {
protected:
    void SetUp() override {
        page = read_page();
        ASSERT_FALSE(page.empty()) << MANUAL_PAGE;
        entries = option_entries(page);
        ProcOutput common = run_hoardix({"--help"});
        ProcOutput report = run_hoardix({"--logic", "run", "--help"});
        ASSERT_EQ(common.status, 0);
        ASSERT_EQ(report.status, 0);
        help = help_entries(common.out);
        for (const HelpEntry& h : help_entries(report.out)) help.push_back(h);
        app_options = app_option_names(common.out);
        ASSERT_FALSE(app_options.empty()) << common.out;
    }
    std::string page;
    std::vector<Entry> entries;
    std::vector<HelpEntry> help;
    std::vector<std::string> app_options;
};

TEST_F(ManualPage, GroffRendersItWithoutAWarning) {
    ProcOutput r = run_program("groff", {"-man", "-Tutf8", "-ww", "-z", MANUAL_PAGE});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(ManualPage, DescribesEveryOptionOfTheHelpWithItsDefaultsAndNames) {
    for (const HelpEntry& h : help) {
        const Entry* e = entry_for(entries, h.left);
        if (e == nullptr) {
            ADD_FAILURE() << "no entry for \"" << h.left << "\"";
            continue;
        }
        for (const std::string& fact : facts_of(h.text)) {
            EXPECT_NE(e->body.find(fact), std::string::npos)
                << "\"" << h.left << "\": the help says \"" << fact << "\" (" << h.text << "), the page: " << e->body;
        }
    }
    for (const std::string& name : app_options) {
        bool found = false;
        for (const Entry& e : entries) {
            for (const std::string& w : words_of(e.tag)) found = found || w == name;
        }
        EXPECT_TRUE(found) << "no entry names " << name;
    }
}

TEST_F(ManualPage, ListsNoOptionTheHelpDoesNotKnow) {
    ASSERT_FALSE(entries.empty());
    for (const Entry& e : entries) {
        std::string first = words_of(e.tag).at(0);
        bool known = false;
        for (const HelpEntry& h : help) known = known || words_of(h.left).at(0) == first;
        for (const std::string& name : app_options) known = known || name == first;
        EXPECT_TRUE(known) << "\"" << e.tag << "\" is in neither help";
    }
}

TEST_F(ManualPage, NamesTheVersionTheProgramPrints) {
    ProcOutput v = run_hoardix({"--version"});
    ASSERT_EQ(v.status, 0);
    std::string version = v.out.substr(0, v.out.find('\n'));  // "hoardix 1.0.0"
    std::string title = page.substr(0, page.find('\n'));
    EXPECT_NE(title.find("\"" + version + "\""), std::string::npos) << title << " against " << version;
}

}  // namespace
