#include "scan/json_export.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

class Writer {
public:
    explicit Writer(FILE* out) : out_(out) { buf_.reserve(kChunk + 4096); }

    void raw(const char* s) { buf_ += s; }
    void num(const char* key, int64_t v) {
        if (v < 0) {  // sizes are never negative; kept exact all the same
            key_of(key);
            buf_ += '-';
            digits(0 - static_cast<uint64_t>(v));
            return;
        }
        unum(key, static_cast<uint64_t>(v));
    }
    // Numbers by hand: printf's parsing of its format shows in a large export.
    void unum(const char* key, uint64_t v) {
        key_of(key);
        digits(v);
    }
    // Names are bytes: quotes, backslashes and control bytes are escaped, all
    // else (invalid UTF-8 too) is written as it is, as ncdu does.
    void name(const char* s, size_t n) {
        buf_ += "{\"name\":";
        text(s, n);
    }
    void text(const char* s, size_t n) {
        buf_ += '"';
        for (size_t i = 0; i < n; ++i) {
            size_t run = i;
            while (run < n && plain(static_cast<unsigned char>(s[run]))) ++run;
            buf_.append(s + i, run - i);
            if (run == n) break;
            i = run;
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\') {
                buf_ += '\\';
                buf_ += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7f) {
                char b[8];
                std::snprintf(b, sizeof b, "\\u%04x", c);
                buf_ += b;
            } else {
                buf_ += static_cast<char>(c);
            }
        }
        buf_ += '"';
    }
    void flush_if_full() {
        if (buf_.size() >= kChunk) flush();
    }
    bool flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) failed_ = true;
        buf_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    static bool plain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\' && c != 0x7f; }
    void key_of(const char* key) {
        buf_ += ",\"";
        buf_ += key;
        buf_ += "\":";
    }
    void digits(uint64_t v) {
        char b[24];
        char* p = b + sizeof b;
        do {
            *--p = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        buf_.append(p, static_cast<size_t>(b + sizeof b - p));
    }

    static const size_t kChunk = 1 << 16;
    FILE* out_;
    std::string buf_;
    bool failed_ = false;
};

// Files a followed link leads to, so that a reader counts each of them once
// wherever it meets them.
// Where the platform cannot tell a link from the file (wine), a file named
// more than once in the scan is taken as linked.
std::unordered_set<DirId, DirIdHash> linked_files(const ScanTree& t) {
    std::unordered_set<DirId, DirIdHash> ids;
    std::unordered_map<DirId, int, DirIdHash> named;
    for (const auto& r : t.records)
        for (size_t k = 0; k < r.second.entries.size(); ++k) {
            if (r.second.entries.kind(k) != EntryKind::file) continue;
            const EntryRecord e = r.second.entries[k];
            if (e.via_link) ids.insert(e.id);
            if (e.may_repeat && ++named[e.id] == 2) ids.insert(e.id);
        }
    return ids;
}

void sizes(Writer& w, const EntryRecord& e, uint64_t parent_dev) {
    w.num("asize", e.asize);
    w.num("dsize", e.dsize);
    w.num("mtime", e.mtime);
    if (e.id.dev != parent_dev) w.unum("dev", e.id.dev);
}

void file(Writer& w, std::string_view name, const EntryRecord& e, uint64_t dev,
          const std::unordered_set<DirId, DirIdHash>& linked) {
    w.name(name.data(), name.size());
    switch (e.kind) {
        case EntryKind::excluded_pattern:
            w.raw(",\"excluded\":\"pattern\"}");
            return;
        case EntryKind::excluded_otherfs:
            w.raw(",\"excluded\":\"otherfs\"}");
            return;
        case EntryKind::other:
            sizes(w, e, dev);
            w.raw(",\"notreg\":true}");
            return;
        default:
            break;
    }
    sizes(w, e, dev);
    if (e.nlink > 1 || e.via_link || linked.count(e.id)) {
        w.unum("ino", e.id.ino);
        w.raw(",\"hlnkc\":true");
        w.unum("nlink", e.nlink);
    }
    w.raw("}");
}

const DirRecords* records_of(const ScanTree& t, const ScanNode& n) {
    if (!n.opened) return nullptr;
    auto it = t.records.find(n.id);
    return it == t.records.end() ? nullptr : &it->second;
}

}  // namespace

bool export_scan(const ScanTree& t, const ExportMeta& meta, FILE* out) {
    Writer w(out);
    w.raw("[1,2,{\"progname\":\"");
    w.raw(meta.progname);
    w.raw("\",\"progver\":\"");
    w.raw(meta.progver);
    w.raw("\"");
    w.num("timestamp", meta.timestamp);
    if (!meta.switches.empty()) {
        w.raw(",\"hoardix_switches\":");
        w.text(meta.switches.data(), meta.switches.size());
    }
    w.raw("},\n");
    std::unordered_set<DirId, DirIdHash> linked = linked_files(t);

    // The root: its own line from the directory itself, its dev always.
    const ScanNode& root = t.nodes[0];
    const DirRecords* rr = records_of(t, root);
    w.raw("[");
    w.name(root.name.data(), root.name.size());
    if (rr) {
        w.num("asize", rr->own_asize);
        w.num("dsize", rr->own_dsize);
        w.num("mtime", rr->own_mtime);
    }
    w.unum("dev", root.id.dev);
    if (!root.opened || root.read_error) w.raw(",\"read_error\":true");
    w.raw("}");

    struct Frame {
        const DirRecords* rec;  // null: nothing read here
        uint32_t node;
        size_t next_entry;
        uint32_t next_child;
        uint64_t dev;
    };
    // Every directory is an array: its own object, then its entries.
    std::vector<Frame> stack{Frame{rr, 0, 0, 0, root.id.dev}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.rec || f.next_entry == f.rec->entries.size()) {
            w.raw("]");
            stack.pop_back();
            w.flush_if_full();
            continue;
        }
        const size_t k = f.next_entry++;
        const EntryRecord e = f.rec->entries[k];
        const std::string_view name = f.rec->entries.name(k);
        w.raw(",\n");
        if (e.kind != EntryKind::dir) {
            file(w, name, e, f.dev, linked);
            w.flush_if_full();
            continue;
        }
        uint32_t c = t.nodes[f.node].first_child + f.next_child++;
        const ScanNode& child = t.nodes[c];
        uint64_t dev = f.dev;
        w.raw("[");
        w.name(name.data(), name.size());
        sizes(w, e, dev);
        // Listed but not searched counts as not read, as ncdu marks it; a
        // directory met again elsewhere was read, whatever this node says.
        if (!child.met && (child.read_error || !child.opened)) w.raw(",\"read_error\":true");
        // Read where the walk met it first: ncdu and gdu ignore the key and
        // see an empty directory; an import leaves it unread, as the scan did.
        if (child.met) w.raw(",\"entered_elsewhere\":true");
        w.raw("}");
        stack.push_back(Frame{records_of(t, child), c, 0, 0, e.id.dev});
    }
    w.raw("]\n");
    return w.flush();
}
