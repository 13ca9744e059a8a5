#include "scan/json_import.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "scan/disk_usage.h"

namespace {

// As deep as a scan can go: every directory is a node numbered in 32 bits.
// Each level holds the reader a few times its own bytes in the file, and
// the levels are a stack in memory, not calls: a hostile file costs memory
// in proportion to its size, never the C stack.
const size_t kMaxDepth = UINT32_MAX - 1;
// Applies to names and keys, the strings that are stored; skipped strings have no limit because
// nothing of them is kept.
const size_t kMaxName = 65536;
const int kMaxSkipDepth = 256;  // nesting inside values the reader does not use

// The bytes of the input, from memory or read from a file in blocks.
class Input {
public:
    // The bytes are not copied, so they must outlive the Input; with no FILE, refill reports the
    // end once they are used up.
    Input(const char* data, size_t size) : p_(data), end_(data + size) {}
    explicit Input(FILE* f) : f_(f), buf_(1 << 16) {}

    // The next byte without consuming it, or -1 at the end or after a read error. The cast keeps
    // byte 0xff at 255, distinct from that -1.
    int peek() {
        if (p_ == end_ && !refill()) return -1;
        return static_cast<unsigned char>(*p_);
    }
    int get() {
        int c = peek();
        if (c >= 0) {
            ++p_;
            ++consumed_;
        }
        return c;
    }
    uint64_t offset() const { return consumed_; }
    bool read_failed() const { return failed_; }

private:
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    FILE* f_ = nullptr;
    std::vector<char> buf_;
    uint64_t consumed_ = 0;
    bool failed_ = false;

    // Called only when the block is used up, since it overwrites the buffer. An empty read means
    // either the end or an error, and ferror tells which; peek gives -1 for both, so callers ask
    // read_failed.
    bool refill() {
        if (!f_) return false;
        size_t n = std::fread(buf_.data(), 1, buf_.size(), f_);
        if (n == 0) {
            failed_ = std::ferror(f_) != 0;
            return false;
        }
        p_ = buf_.data();
        end_ = p_ + n;
        return true;
    }
};

// What one information object says.
struct Info {
    std::string name;
    bool has_name = false;
    uint64_t asize = 0, dsize = 0, dev = 0, ino = 0, nlink = 0;
    bool has_dev = false, has_ino = false, has_asize = false, has_dsize = false;
    bool hlnkc = false, read_error = false, notreg = false, excluded = false;
    bool elsewhere = false;  // hoardix's mark of a directory read at another meeting
    bool otherfs = false;    // excluded for lying on another file system
    int64_t mtime = 0;
};

// One directory of the file, before the nodes are laid out.
struct RawDir {
    std::string name;
    uint32_t parent = 0;
    bool opened = true;
    bool read_error = false;  // the scan that saved it could not read it all
    bool met = false;  // read at another of its meetings
    long files = 0;
    int64_t bytes = 0;
    std::vector<uint32_t> children;
    std::vector<FileMeeting> shared;
    DirRecords rec;  // its entries, when they are kept
};

class Reader {
public:
    Reader(Input& in, bool disk_usage, bool keep_entries, ImportError& err, ImportMeta* meta)
        : in_(in), disk_usage_(disk_usage), keep_entries_(keep_entries), err_(err), meta_(meta ? *meta : unused_) {}

    // t is written only after the document has parsed whole, so a failed import leaves it as it
    // was.
    bool read(ScanTree& t) {
        if (!document()) return false;
        lay_out(t);
        return true;
    }

private:
    Input& in_;
    bool disk_usage_;
    bool keep_entries_;
    ImportError& err_;
    ImportMeta unused_;
    ImportMeta& meta_;
    std::vector<RawDir> dirs_;
    uint64_t sum_asize_ = 0, sum_dsize_ = 0;

    bool fail(const char* reason, uint64_t at) {
        err_.reason = reason;
        err_.offset = at;
        return false;
    }
    // A read error or the end of the input also looks like an unexpected byte to the caller, so
    // those two are reported first; the caller's reason is used only when there is a byte and it
    // does not fit.
    bool fail_here(const char* reason) {
        if (in_.read_failed()) return fail("the file could not be read", in_.offset());
        if (in_.peek() < 0) return fail("the file ends too early", in_.offset());
        return fail(reason, in_.offset());
    }

    void blanks() {
        for (int c = in_.peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = in_.peek()) in_.get();
    }
    bool expect(char c, const char* what) {
        blanks();
        if (in_.peek() != static_cast<unsigned char>(c)) return fail_here(what);
        in_.get();
        return true;
    }

    bool hex4(unsigned& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            int c = in_.get();
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return fail_here("bad \\u escape in a string");
            v = v * 16 + static_cast<unsigned>(d);
        }
        return true;
    }

    // Encodes one code point in one to four bytes: 0xe9 becomes c3 a9. A lone surrogate half goes
    // through the three-byte case like any other value of its range.
    static void utf8(unsigned cp, std::string* out) {
        if (!out) return;
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xc0 | (cp >> 6));
            *out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xe0 | (cp >> 12));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            *out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            *out += static_cast<char>(0xf0 | (cp >> 18));
            *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            *out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // A string after its opening quote, into out (null: skipped). Bytes that
    // are not valid UTF-8 are taken as they are: names are bytes.
    bool string_body(std::string* out, size_t limit) {
        for (;;) {
            int c = in_.get();
            if (c < 0) return fail_here("a string does not end");
            if (c == '"') return true;
            // No file name can hold a NUL, so one is refused here and again below in its escaped
            // form, even in strings that are skipped.
            if (c == 0) return fail("a string holds a NUL byte", in_.offset() - 1);
            if (c == '\\') {
                int e = in_.get();
                unsigned cp = 0;
                switch (e) {
                    case '"': case '\\': case '/': cp = static_cast<unsigned>(e); break;
                    case 'b': cp = '\b'; break;
                    case 'f': cp = '\f'; break;
                    case 'n': cp = '\n'; break;
                    case 'r': cp = '\r'; break;
                    case 't': cp = '\t'; break;
                    case 'u':
                        if (!hex4(cp)) return false;
                        if (cp >= 0xd800 && cp < 0xdc00 && in_.peek() == '\\') {
                            in_.get();
                            unsigned lo = 0;
                            if (in_.get() != 'u' || !hex4(lo)) return fail_here("bad \\u escape in a string");
                            if (lo >= 0xdc00 && lo < 0xe000) {
                                // Each half carries ten bits: for d83d and de00 this is 0x10000 +
                                // (0x3d << 10) + 0x200 = 0x1f600.
                                cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
                            } else {
                                utf8(cp, out);  // a lone half stays what it was written as
                                cp = lo;
                            }
                        }
                        if (cp == 0) return fail("a string holds a NUL byte", in_.offset() - 6);
                        break;
                    default:
                        if (e < 0) return fail_here("a string does not end");
                        return fail("bad escape in a string", in_.offset() - 2);
                }
                utf8(cp, out);
            } else if (out) {
                *out += static_cast<char>(c);
            }
            if (out && out->size() > limit) return fail("a string is longer than 65536 bytes", in_.offset());
        }
    }

    // A whole non-negative number no larger than max.
    bool number(uint64_t& v, uint64_t max) {
        blanks();
        uint64_t at = in_.offset();
        int c = in_.peek();
        if (c == '-') return fail("a size or number is negative", at);
        if (c < '0' || c > '9') return fail("a number is expected", at);
        v = 0;
        while ((c = in_.peek()) >= '0' && c <= '9') {
            unsigned d = static_cast<unsigned>(c - '0');
            // Tested before multiplying, so v cannot wrap even when max is UINT64_MAX. With max
            // 10000 and v at 1000, a next digit 0 passes (1000 > 1000 is false) and a next digit 1
            // fails (1000 > 999).
            if (v > (max - d) / 10) return fail("a number is out of range", at);
            v = v * 10 + d;
            in_.get();
        }
        if (c == '.' || c == 'e' || c == 'E') return fail("a number is not a whole number", at);
        return true;
    }

    bool literal(const char* word) {
        for (const char* w = word; *w; ++w)
            if (in_.get() != static_cast<unsigned char>(*w)) return fail_here("not JSON");
        return true;
    }

    bool boolean(bool& v) {
        blanks();
        int c = in_.peek();
        if (c == 't') {
            v = true;
            return literal("true");
        }
        if (c == 'f') {
            v = false;
            return literal("false");
        }
        if (c == 'n') {  // null reads as absent
            v = false;
            return literal("null");
        }
        return fail_here("a true or false is expected");
    }

    // A time is of use when it is a whole number of seconds; any other
    // number leaves it unknown, as a missing one does.
    bool time_value(int64_t& v) {
        v = 0;
        int c = in_.peek();
        if (c < '0' || c > '9') return skip_value();
        uint64_t at = in_.offset();
        uint64_t n = 0;
        bool fits = true;
        while ((c = in_.peek()) >= '0' && c <= '9') {
            unsigned d = static_cast<unsigned>(c - '0');
            if (n > (static_cast<uint64_t>(INT64_MAX) - d) / 10) fits = false;
            if (fits) n = n * 10 + d;
            in_.get();
        }
        if (c == '.' || c == 'e' || c == 'E') {
            while ((c = in_.peek()) == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'))
                in_.get();
            return true;
        }
        if (!fits) return fail("a number is out of range", at);
        v = static_cast<int64_t>(n);
        return true;
    }

    bool key() { return expect('"', "a key is expected") && string_body(nullptr, 0) && expect(':', "a ':' is expected"); }

    // Any value, read and dropped, its nesting bounded.
    bool skip_value() {
        std::vector<char> open;  // '{' or '[' of each container around the next value
        for (;;) {
            blanks();
            int c = in_.peek();
            if (c == '{' || c == '[') {
                if (open.size() >= static_cast<size_t>(kMaxSkipDepth)) return fail("values nest too deeply", in_.offset());
                in_.get();
                blanks();
                // An empty container is already a complete value: its closing byte is consumed and
                // it is never pushed, so the loop below sees only containers that hold something.
                if (in_.peek() != (c == '{' ? '}' : ']')) {
                    open.push_back(static_cast<char>(c));
                    if (c == '{' && !key()) return false;
                    continue;
                }
                in_.get();
            } else if (c == '"') {
                in_.get();
                if (!string_body(nullptr, 0)) return false;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                while ((c = in_.peek()) == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'))
                    in_.get();
            } else if (c == 't' || c == 'f' || c == 'n') {
                if (!literal(c == 't' ? "true" : c == 'f' ? "false" : "null")) return false;
            } else {
                return fail_here("not JSON");
            }
            // A value is complete: the next one in its container, or the container's end.
            for (;;) {
                // In {"a":[1,2]} the ',' after 1 goes back for another value, while ']' closes the
                // array, which is itself a complete value, so this loop runs on and '}' closes the
                // object.
                if (open.empty()) return true;
                blanks();
                int n = in_.get();
                if (n == ',') {
                    if (open.back() == '{' && !key()) return false;
                    break;
                }
                if (n == (open.back() == '{' ? '}' : ']')) {
                    open.pop_back();
                    continue;
                }
                return fail_here("not JSON");
            }
        }
    }

    bool info(Info& out) {
        uint64_t at = in_.offset();
        if (!expect('{', "an information object is expected")) return false;
        blanks();
        if (in_.peek() == '}') {
            in_.get();
            return fail("an entry has no name", at);
        }
        for (;;) {
            std::string key;
            if (!expect('"', "a key is expected") || !string_body(&key, kMaxName)) return false;
            if (!expect(':', "a ':' is expected")) return false;
            blanks();
            uint64_t vat = in_.offset();
            bool ok = true;
            if (key == "name") {
                if (in_.peek() != '"') return fail("\"name\" is not a string", vat);
                in_.get();
                out.name.clear();
                ok = string_body(&out.name, kMaxName);
                out.has_name = true;
            } else if (key == "asize") {
                ok = number(out.asize, INT64_MAX);
                out.has_asize = true;
            } else if (key == "dsize") {
                ok = number(out.dsize, INT64_MAX);
                out.has_dsize = true;
            } else if (key == "dev") {
                ok = number(out.dev, UINT64_MAX);
                out.has_dev = true;
            } else if (key == "ino") {
                ok = number(out.ino, UINT64_MAX);
                out.has_ino = true;
            } else if (key == "nlink") {
                ok = number(out.nlink, UINT32_MAX);
            } else if (key == "hlnkc") {
                ok = boolean(out.hlnkc);
            } else if (key == "read_error") {
                ok = boolean(out.read_error);
            } else if (key == "entered_elsewhere") {
                ok = boolean(out.elsewhere);
            } else if (key == "mtime") {
                ok = time_value(out.mtime);
            } else if (key == "notreg") {
                ok = boolean(out.notreg);
            } else if (key == "excluded") {
                // Any reason ("pattern", "otherfs", ...) leaves the entry out.
                if (in_.peek() == '"') {
                    in_.get();
                    std::string why;
                    ok = string_body(&why, kMaxName);
                    out.excluded = true;
                    out.otherfs = why == "otherfs";
                } else {
                    ok = boolean(out.excluded);
                }
            } else {
                ok = skip_value();
            }
            if (!ok) return false;
            blanks();
            int c = in_.get();
            if (c == '}') break;
            if (c != ',') return fail_here("a ',' or '}' is expected");
        }
        if (!out.has_name) return fail("an entry has no name", at);
        if (out.name.empty()) return fail("an entry has an empty name", at);
        return true;
    }

    // An entry's name must be a single path component, or a path joined from the tree's names
    // would lead somewhere else. The root is exempt because its name may be a whole path such as
    // /home/data.
    bool name_ok(const Info& i, uint64_t at, bool root) {
        if (!root && (i.name.find('/') != std::string::npos || i.name == "." || i.name == ".."))
            return fail("an entry's name holds \"/\" or is \".\" or \"..\"", at);
        return true;
    }

    // The entry in its directory's records, for a listing of the import.
    void note(uint32_t dir, const Info& i, uint64_t dev, bool is_dir) {
        if (!keep_entries_) return;
        EntryRecord e;
        e.kind = i.excluded ? (i.otherfs ? EntryKind::excluded_otherfs : EntryKind::excluded_pattern)
                 : is_dir   ? EntryKind::dir  // a node, whatever else it says
                 : i.notreg ? EntryKind::other
                            : EntryKind::file;
        e.nlink = i.nlink > 1 ? static_cast<uint32_t>(i.nlink) : i.hlnkc ? 2 : 1;
        e.asize = static_cast<int64_t>(i.asize);
        e.dsize = static_cast<int64_t>(i.dsize);
        e.mtime = i.mtime;
        e.id = DirId{i.has_dev ? i.dev : dev, i.ino};
        dirs_[dir].rec.entries.add(e, i.name);
    }

    bool add_file(uint32_t dir, const Info& i, uint64_t at, uint64_t dev) {
        note(dir, i, dev, false);
        if (i.notreg || i.excluded) return true;
        // Every size is below 2^63, but together they may not be.
        if (i.asize > static_cast<uint64_t>(INT64_MAX) - sum_asize_ || i.dsize > static_cast<uint64_t>(INT64_MAX) - sum_dsize_)
            return fail("the sizes add up past 2^63", at);
        sum_asize_ += i.asize;
        sum_dsize_ += i.dsize;
        meta_.any_length |= i.has_asize;
        meta_.any_size_on_disk |= i.has_dsize;
        RawDir& d = dirs_[dir];
        if (!disk_usage_) {
            d.files += 1;
            d.bytes += static_cast<int64_t>(i.asize);
        } else if (i.has_ino && (i.hlnkc || i.nlink > 1)) {
            d.shared.push_back(FileMeeting{DirId{i.has_dev ? i.dev : dev, i.ino}, static_cast<int64_t>(i.dsize)});
        } else {
            d.files += 1;
            d.bytes += static_cast<int64_t>(i.dsize);
        }
        return true;
    }

    struct Open {
        uint32_t dir;  // UINT32_MAX: an excluded directory, read and dropped
        // Inherited from the directory above unless its own object names one; 0 for a root without
        // "dev".
        uint64_t dev;
        // Set by the first ',' after the information object, whatever entry follows, even an
        // excluded one.
        bool any;
    };

    // A directory array after its "[": its information object. An excluded
    // one (and all below it) is still read through, and then dropped.
    bool dir_head(std::vector<Open>& stack, bool root) {
        if (stack.size() >= kMaxDepth) return fail("directories nest too deeply", in_.offset() - 1);
        blanks();
        uint64_t at = in_.offset();
        Info i;
        if (!info(i) || !name_ok(i, at, root)) return false;
        uint64_t dev = i.has_dev ? i.dev : stack.empty() ? 0 : stack.back().dev;
        bool dropped = !stack.empty() && (stack.back().dir == UINT32_MAX || i.excluded);
        if (!stack.empty() && stack.back().dir != UINT32_MAX) note(stack.back().dir, i, dev, true);
        if (dropped) {
            stack.push_back(Open{UINT32_MAX, dev, false});
            return true;
        }
        if (dirs_.size() >= UINT32_MAX - 1) return fail("too many directories", at);
        uint32_t id = static_cast<uint32_t>(dirs_.size());
        dirs_.emplace_back();
        dirs_.back().name = std::move(i.name);
        dirs_.back().opened = !i.read_error && !i.elsewhere;
        dirs_.back().read_error = i.read_error && !i.elsewhere;
        dirs_.back().met = i.elsewhere;
        if (!stack.empty()) {
            dirs_.back().parent = stack.back().dir;
            dirs_[stack.back().dir].children.push_back(id);
        }
        stack.push_back(Open{id, dev, false});
        return true;
    }

    bool directory_tree() {
        std::vector<Open> stack;
        if (!expect('[', "the root directory is expected") || !dir_head(stack, true)) return false;
        while (!stack.empty()) {
            blanks();
            int c = in_.get();
            if (c == ']') {
                Open& o = stack.back();
                // Only a directory that was not read here and lists nothing is unopened.
                if (o.dir != UINT32_MAX && o.any) dirs_[o.dir].opened = true;
                // Its list grew entry by entry: kept in the room it needs, the
                // whole import takes about half.
                if (o.dir != UINT32_MAX && keep_entries_) dirs_[o.dir].rec.entries = dirs_[o.dir].rec.entries.exact();
                stack.pop_back();
                continue;
            }
            if (c != ',') return fail_here("a ',' or ']' is expected");
            stack.back().any = true;
            blanks();
            if (in_.peek() == '[') {
                in_.get();
                if (!dir_head(stack, false)) return false;
                continue;
            }
            uint64_t at = in_.offset();
            Info i;
            if (!info(i) || !name_ok(i, at, false)) return false;
            if (stack.back().dir != UINT32_MAX && !add_file(stack.back().dir, i, at, stack.back().dev)) return false;
        }
        return true;
    }

    // The metadata object: who wrote the export, when, and under which switches.
    bool metadata() {
        in_.get();
        blanks();
        if (in_.peek() == '}') {
            in_.get();
            return true;
        }
        for (;;) {
            std::string key;
            if (!expect('"', "a key is expected") || !string_body(&key, kMaxName)) return false;
            if (!expect(':', "a ':' is expected")) return false;
            blanks();
            bool ok = true;
            if ((key == "progname" || key == "hoardix_switches") && in_.peek() == '"') {
                in_.get();
                std::string value;
                ok = string_body(&value, kMaxName);
                if (key == "progname") {
                    meta_.progname = std::move(value);
                } else {
                    meta_.switches = std::move(value);
                    meta_.has_switches = true;
                }
            } else if (key == "timestamp") {
                int64_t when = 0;  // 0: not a whole number of seconds
                ok = time_value(when);
                if (when > 0) meta_.timestamp = when;
            } else {
                ok = skip_value();
            }
            if (!ok) return false;
            blanks();
            int c = in_.get();
            if (c == '}') return true;
            if (c != ',') return fail_here("a ',' or '}' is expected");
        }
    }

    bool document() {
        blanks();
        if (in_.peek() != '[') return fail_here("not a JSON export (it does not begin with '[')");
        in_.get();
        uint64_t major = 0, minor = 0;
        blanks();
        uint64_t at = in_.offset();
        if (!number(major, 10000)) return false;
        if (major != 1) return fail("the format's major version is not 1", at);
        if (!expect(',', "a ',' is expected") || !number(minor, 10000)) return false;
        if (!expect(',', "a ',' is expected")) return false;
        blanks();
        if (in_.peek() != '{') return fail_here("the metadata object is expected");
        if (!metadata()) return false;
        if (!expect(',', "a ',' is expected")) return false;
        blanks();
        if (!directory_tree()) return false;
        if (!expect(']', "a ']' is expected")) return false;
        blanks();
        if (in_.peek() >= 0) return fail("data after the end of the export", in_.offset());
        if (in_.read_failed()) return fail("the file could not be read", in_.offset());
        return true;
    }

    // Nodes as a scan lays them out: each directory's subdirectories in one
    // block, right after the block of the directory that holds it.
    void lay_out(ScanTree& t) {
        t.nodes.assign(1, ScanNode());
        std::vector<std::pair<uint32_t, uint32_t>> stack{{0, 0}};  // raw dir, node
        while (!stack.empty()) {
            std::pair<uint32_t, uint32_t> top = stack.back();
            stack.pop_back();
            RawDir& d = dirs_[top.first];
            ScanNode& n = t.nodes[top.second];
            n.name = std::move(d.name);
            n.opened = d.opened;
            if (d.read_error) n.read_error = kReadErrorUnknown;
            n.met = d.met && !d.opened;
            if (!d.opened) continue;  // nothing below it is counted
            n.id = DirId{UINT64_MAX, top.first};
            n.files = d.files;
            n.bytes = d.bytes;
            if (!d.shared.empty()) t.records[n.id].shared = std::move(d.shared);
            if (keep_entries_) {
                t.records[n.id].entries = std::move(d.rec.entries);
            }
            uint32_t first = static_cast<uint32_t>(t.nodes.size());
            n.first_child = first;
            n.nchildren = static_cast<uint32_t>(d.children.size());
            for (size_t k = 0; k < d.children.size(); ++k) {
                t.nodes.emplace_back();
                t.nodes.back().parent = top.second;
            }
            for (size_t k = d.children.size(); k-- > 0;) stack.push_back({d.children[k], first + static_cast<uint32_t>(k)});
        }
    }
};

}  // namespace

bool import_scan_text(const char* data, size_t size, bool disk_usage, ScanTree& t, ImportError& err,
                      bool keep_entries, ImportMeta* meta) {
    Input in(data, size);
    return Reader(in, disk_usage, keep_entries, err, meta).read(t);
}

bool import_scan_file(const std::string& file, bool disk_usage, ScanTree& t, ImportError& err, bool keep_entries,
                      ImportMeta* meta) {
    FILE* f = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    if (!f) {
        err.reason = std::strerror(errno);
        err.offset = 0;
        return false;
    }
    Input in(f);
    bool ok = Reader(in, disk_usage, keep_entries, err, meta).read(t);
    if (f != stdin) std::fclose(f);
    return ok;
}

bool import_counted_file(const std::string& file, bool disk_usage, ScanTree& t, ImportError& err, bool keep_entries,
                         ImportMeta* meta) {
    if (!import_scan_file(file, disk_usage, t, err, keep_entries, meta)) return false;
    if (disk_usage) count_first_file_meetings(t);
    scan_tree_totals(t);
    return true;
}

std::string import_failure(const std::string& file, const ImportError& err) {
    return "cannot import " + file + ": " + err.reason + " at byte " +
           std::to_string(static_cast<unsigned long long>(err.offset));
}
