#include "scan/first_meetings.h"

#include <algorithm>
#include <unordered_map>

namespace {

const uint32_t kNone = UINT32_MAX;

// Goes through the tree as the sequential scan would, following each meeting to
// wherever its directory was read. content[c] is the node read for meeting c,
// or kNone when c enters nothing. True when some content moves.
bool choose(const ScanTree& t, std::vector<uint32_t>& content) {
    const std::vector<ScanNode>& nodes = t.nodes;
    // Without a second way into any directory, every one is read where it is met.
    if (std::none_of(nodes.begin(), nodes.end(), [](const ScanNode& n) { return n.met; })) return false;
    std::unordered_map<DirId, uint32_t, DirIdHash> read_at;
    read_at.reserve(nodes.size());
    for (uint32_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].opened) read_at.emplace(nodes[i].id, i);
    content.assign(nodes.size(), kNone);
    std::vector<bool> owned(nodes.size(), false);
    content[0] = 0;
    owned[0] = true;
    bool moved = false;
    struct Frame {
        uint32_t src, next;
    };
    std::vector<Frame> stack{{0, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const ScanNode& s = nodes[f.src];
        if (f.next == s.nchildren) {
            stack.pop_back();
            continue;
        }
        uint32_t c = s.first_child + f.next++;
        uint32_t from = nodes[c].opened ? c : kNone;
        if (nodes[c].met) {
            auto it = read_at.find(nodes[c].id);
            if (it != read_at.end()) from = it->second;
        }
        if (from == kNone || owned[from]) continue;
        owned[from] = true;
        content[c] = from;
        moved = moved || from != c;
        stack.push_back(Frame{from, 0});
    }
    return moved;
}

// Lays the nodes out again as the sequential scan appends them: a
// directory's block of subdirectories right when it is entered.
void rebuild(ScanTree& t, const std::vector<uint32_t>& content) {
    std::vector<ScanNode>& src = t.nodes;
    std::vector<ScanNode> out;
    out.reserve(src.size());  // every node but the root is listed by exactly one directory read
    out.emplace_back();
    out[0].name = std::move(src[0].name);
    struct Frame {
        uint32_t src, at, next;
    };
    std::vector<Frame> stack;
    auto enter = [&](uint32_t at, uint32_t from) {
        const ScanNode& s = src[from];
        ScanNode& n = out[at];
        n.opened = true;
        n.read_error = s.read_error;
        n.id = s.id;
        n.files = s.files;
        n.bytes = s.bytes;
        n.first_child = static_cast<uint32_t>(out.size());
        n.nchildren = s.nchildren;
        for (uint32_t i = 0; i < s.nchildren; ++i) {
            ScanNode& entry = src[s.first_child + i];
            out.emplace_back();
            ScanNode& c = out.back();
            c.name = std::move(entry.name);
            c.parent = at;
            c.id = entry.id;
            c.met = entry.opened || entry.met;  // stays so unless entered below
            // A directory that could not be opened keeps why; one read
            // elsewhere takes its reading's outcome only where it is entered.
            if (!c.met) c.read_error = entry.read_error;
        }
        stack.push_back(Frame{from, at, 0});
    };
    enter(0, 0);
    while (!stack.empty()) {
        Frame f = stack.back();
        const ScanNode& s = src[f.src];
        if (f.next == s.nchildren) {
            stack.pop_back();
            continue;
        }
        ++stack.back().next;
        uint32_t c = s.first_child + f.next;
        if (content[c] == kNone) continue;
        uint32_t at = out[f.at].first_child + f.next;
        out[at].met = false;
        enter(at, content[c]);
    }
    t.nodes = std::move(out);
}

}  // namespace

bool settle_first_meetings(ScanTree& t) {
    std::vector<uint32_t> content;
    if (!choose(t, content)) return false;
    rebuild(t, content);
    return true;
}
