// A stand-in for the kelvo archiver, for the tests: it speaks the four command
// lines the front end uses and writes real version-5 archives with the data stored
// as it is, links as links and the permission bits in its own header field. Told
// through the environment, it records its arguments (KELVO_STANDIN_LOG=file), ends
// with a given status (KELVO_STANDIN_FAIL=N), writes a wrong magic
// (KELVO_STANDIN_BAD_MAGIC=1), kills itself (KELVO_STANDIN_KILL=1), or does its
// work and then waits to be ended by a signal (KELVO_STANDIN_PAUSE=file: its pid
// is written there once it waits). With KELVO_STANDIN_HOLD_ON=1 it also survives
// SIGINT, SIGTERM and SIGHUP, noting each in the pause file + ".caught".
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Packs a file tree into one archive and lists, tests or unpacks such an archive, holding all of
// it in memory as a vector of entries. Creating walks the tree into entries, encodes them into one
// string and writes that; the reading commands share one loader that decodes the file, and testing
// and unpacking also verify each entry's bytes. The arguments are logged before anything else, a
// forced kill or failure comes before any work, and a pause comes after it, holding back the
// command's status. The encoder and the decoder must agree on each header offset.
constexpr unsigned kFlagNotFile = 2, kFlagParity = 4, kFlagLink = 8;  // 8: this archiver's own

// data.size() equals stored, and blob is never larger than stored; the checks and the unpacking
// rely on both.
struct Entry {
    std::string path;
    bool is_dir = false;
    bool is_link = false;  // data is the target
    unsigned level = 0;
    unsigned flags = 0;
    unsigned mode = 0644;
    // original stays 0 for directories and links; stored is blob plus parity.
    uint64_t original = 0, stored = 0, blob = 0;
    uint32_t checksum = 0;
    std::string data;  // blob followed by parity
};

// Covers the first n bytes, and n must not exceed the string's length. The cast keeps bytes from
// 0x80 up from being sign-extended before the xor.
uint32_t checksum_of(const std::string& s, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
    return h;
}

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12. Bits above the given width are dropped.
void put_le(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Goes from the last byte down, so 34 12 gives 0x12 and then 0x1234.
uint64_t get_le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A file that cannot be opened gives an empty string, which decode turns down as too short.
std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Prints and hands back the status without exiting, so callers must return its result.
int die(const std::string& msg, int rc = 1) {
    std::fprintf(stderr, "kelvo stand-in: %s\n", msg.c_str());
    return rc;
}

// Appends src and, for a directory, its contents depth first, with each directory ahead of its
// children. ecc is the number of 8-byte parity groups.
void add_tree(const fs::path& src, const std::string& name, unsigned level, unsigned ecc, std::vector<Entry>& out) {
    Entry e;
    e.path = name;
    e.level = level;
    // Does not follow links, so a link to a directory is recorded as a link and not walked.
    fs::file_status st = fs::symlink_status(src);
    e.mode = static_cast<unsigned>(st.permissions()) & 07777;
    if (fs::is_symlink(st)) {
        e.is_link = true;
        // A link carries both bits, 2 + 8 = 10, so a reader that knows only bit 2 still sees
        // something that is not a file.
        e.flags = kFlagNotFile | kFlagLink;
        e.data = fs::read_symlink(src).string();
        e.stored = e.blob = e.data.size();
        e.checksum = checksum_of(e.data, e.data.size());
        out.push_back(e);
        return;
    }
    if (fs::is_directory(st)) {
        e.is_dir = true;
        e.flags = kFlagNotFile;
        out.push_back(e);
        std::vector<fs::path> kids;
        for (const auto& d : fs::directory_iterator(src)) kids.push_back(d.path());
        // Directory iteration has no fixed order; sorting gives the same tree the same entry order
        // each time.
        std::sort(kids.begin(), kids.end());
        for (const fs::path& k : kids) add_tree(k, name + "/" + k.filename().string(), level, ecc, out);
        return;
    }
    // Fifos, sockets and devices are left out without an error.
    if (!fs::is_regular_file(st)) return;
    e.data = read_all(src.string());
    e.original = e.blob = e.data.size();
    e.checksum = checksum_of(e.data, e.data.size());
    if (ecc > 0) {
        e.flags = kFlagParity;
        // The parity is the checksum's four bytes, lowest first, over and over: ecc 1 adds 8
        // bytes, the checksum twice.
        for (unsigned i = 0; i < ecc * 8; ++i) e.data.push_back(static_cast<char>((e.checksum >> (i % 4 * 8)) & 0xff));
    }
    // Taken after the parity was added, while blob and checksum were fixed before it.
    e.stored = e.data.size();
    out.push_back(e);
}

// A 3-byte file named "a" without parity gives 16 + 80 + 1 + 3 + 80 = 180 bytes.
std::string encode(const std::vector<Entry>& entries, bool bad_magic) {
    std::string out = bad_magic ? "KLVX" : "KLVO";
    out.push_back(5);
    out.append(11, '\0');
    for (const Entry& e : entries) {
        std::string h;
        put_le(h, e.path.size(), 2);
        h.push_back(static_cast<char>(e.level));
        h.push_back('\0');
        h.push_back(static_cast<char>(e.flags));
        h.push_back('\0');
        put_le(h, e.original, 8);
        put_le(h, e.stored, 8);
        put_le(h, e.blob, 8);
        put_le(h, e.checksum, 4);
        put_le(h, e.mode, 2);
        // The fields above fill 36 bytes; zeros bring the header to the fixed 80.
        h.append(80 - h.size(), '\0');
        out += h + e.path + e.data;
    }
    // An all-zero header has path length 0, which decode takes as the end.
    out.append(80, '\0');
    return out;
}

// On failure it sets why, and entries may already hold those read before the bad one.
bool decode(const std::string& a, std::vector<Entry>& entries, std::string& why) {
    if (a.size() < 16 || a.compare(0, 4, "KLVO") != 0 || a[4] != 5) return why = "not a v5 archive", false;
    size_t pos = 16;
    for (;;) {
        // pos never passes a.size(), so these unsigned subtractions cannot wrap. Fewer than 2
        // bytes left is a normal end.
        if (a.size() - pos < 2) return true;
        const unsigned char* h = reinterpret_cast<const unsigned char*>(a.data() + pos);
        size_t plen = get_le(h, 2);
        if (plen == 0) return true;
        if (a.size() - pos < 80) return why = "truncated header", false;
        Entry e;
        e.level = h[2];
        e.flags = h[4];
        e.is_link = (e.flags & kFlagLink) != 0;
        // The link bit decides first, because links carry the not-a-file bit too.
        e.is_dir = !e.is_link && (e.flags & kFlagNotFile) != 0;
        e.original = get_le(h + 6, 8);
        e.stored = get_le(h + 14, 8);
        e.blob = get_le(h + 22, 8);
        e.checksum = static_cast<uint32_t>(get_le(h + 30, 4));
        e.mode = static_cast<unsigned>(get_le(h + 34, 2));
        pos += 80;
        if (a.size() - pos < plen) return why = "truncated path", false;
        e.path = a.substr(pos, plen);
        pos += plen;
        // Comparing with the bytes left avoids pos + stored, which could overflow for a huge
        // stored size. Requiring blob <= stored keeps later reads of the blob inside data.
        if (a.size() - pos < e.stored || e.blob > e.stored) return why = "truncated data of " + e.path, false;
        e.data = a.substr(pos, e.stored);
        pos += e.stored;
        entries.push_back(e);
    }
}

// Checks the blob against the checksum, then each parity byte against the checksum byte it
// repeats: the sixth, at offset 5, must equal byte 5 % 4 = 1. Directories carry nothing to check.
bool intact(const Entry& e) {
    if (e.is_dir) return true;
    if (checksum_of(e.data, e.blob) != e.checksum) return false;
    for (size_t i = e.blob; i < e.data.size(); ++i) {
        if (static_cast<unsigned char>(e.data[i]) != ((e.checksum >> ((i - e.blob) % 4 * 8)) & 0xff)) return false;
    }
    return true;
}

// Compares whole path components, so "a/../b" is rejected while "a..b" passes.
bool safe_entry_path(const std::string& p) {
    if (p.empty() || p[0] == '/') return false;
    for (const auto& part : fs::path(p)) {
        if (part == "..") return false;
    }
    return true;
}

// a holds six arguments: -LEVEL, -e, the parity digit, -y, the source and the archive.
int do_create(char** a) {
    std::string lvl = a[0], ecc = a[2];
    if (lvl.size() != 2 || lvl[0] != '-' || std::strcmp(a[1], "-e") || std::strcmp(a[3], "-y")) return die("bad create line", 2);
    fs::path src = a[4];
    if (!fs::exists(src)) return die("no such source", 2);
    std::vector<Entry> entries;
    std::string top = src.filename().string();
    // "dir/" and "." have no usable last name; the parent of their absolute form ends in the
    // directory's real name.
    if (top.empty() || top == ".") top = fs::absolute(src).parent_path().filename().string();
    add_tree(src, top, static_cast<unsigned>(lvl[1] - '0'), static_cast<unsigned>(ecc[0] - '0'), entries);
    const char* bad = std::getenv("KELVO_STANDIN_BAD_MAGIC");
    // Opened only after the tree was read, so a new archive inside the source does not become an
    // entry of itself.
    std::ofstream out(a[5], std::ios::binary | std::ios::trunc);
    out << encode(entries, bad && *bad == '1');
    return out ? 0 : die("cannot write archive");
}

int load(const char* path, std::vector<Entry>& entries) {
    std::string why;
    if (!decode(read_all(path), entries, why)) return die(std::string(path) + ": " + why);
    return 0;
}

int do_list(const char* path) {
    std::vector<Entry> entries;
    if (int rc = load(path, entries)) return rc;
    for (const Entry& e : entries) {
        const char* kind = e.is_dir ? "/" : e.is_link ? "@" : "";
        std::printf("%s%s %llu\n", e.path.c_str(), kind, (unsigned long long)e.original);
    }
    return 0;
}

int do_test(const char* path) {
    std::vector<Entry> entries;
    if (int rc = load(path, entries)) return rc;
    for (const Entry& e : entries) {
        if (!intact(e)) return die("damaged entry " + e.path);
    }
    return 0;
}

// Entries are checked one at a time as they are written, so those ahead of a refused one stay on
// disk. Directories get default permissions, not the recorded mode.
int do_extract(const char* path, const fs::path& dest) {
    std::vector<Entry> entries;
    if (int rc = load(path, entries)) return rc;
    if (!fs::is_directory(dest)) return die("no destination directory " + dest.string());
    for (const Entry& e : entries) {
        if (!safe_entry_path(e.path) || !intact(e)) return die("refusing entry " + e.path);
        fs::path target = dest / e.path;
        if (e.is_dir) {
            fs::create_directories(target);
            continue;
        }
        // The archive may hold a file without an entry for its directory.
        fs::create_directories(target.parent_path());
        if (e.is_link) {
            std::error_code ec;
            // Only the blob is the link target; parity may follow it. An existing target path is
            // an error here.
            fs::create_symlink(e.data.substr(0, e.blob), target, ec);
            if (ec) return die("cannot link " + target.string());
            continue;
        }
        {
            // The stream closes at the end of this block, so the data is written out before the
            // mode is set.
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(e.data.data(), static_cast<std::streamsize>(e.blob));
            if (!out) return die("cannot write " + target.string());
        }
        // Set explicitly because the umask does not affect chmod, and last so that a read-only
        // mode cannot hinder the writing.
        chmod(target.c_str(), e.mode);
    }
    return 0;
}

// Appends one line per run with tabs between arguments, program name included. A log that cannot
// be opened is ignored and leaves the exit status alone.
void log_args(int argc, char** argv) {
    const char* log = std::getenv("KELVO_STANDIN_LOG");
    if (!log || !*log) return;
    FILE* f = std::fopen(log, "a");
    if (!f) return;
    for (int i = 0; i < argc; ++i) std::fprintf(f, "%s%s", i ? "\t" : "", argv[i]);
    std::fputc('\n', f);
    std::fclose(f);
}

std::string g_pause_file;
char g_caught_path[4096];  // the pause file + ".caught", ready before any signal can come
// The type a signal handler may set while the main flow reads it.
volatile sig_atomic_t g_caught = 0;

// Only async-signal-safe calls.
void note_caught(int sig) {
    g_caught = 1;
    int fd = open(g_caught_path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    // Two digits by hand, since printf is not allowed in a handler: SIGINT, 2, becomes "02".
    char line[4] = {static_cast<char>('0' + sig / 10), static_cast<char>('0' + sig % 10), '\n', 0};
    ssize_t w = write(fd, line, 3);
    (void)w;
    close(fd);
}

// The pid goes in through a rename, so a reader never sees a half-written file.
// KELVO_STANDIN_HOLD_ON=1 catches the signals and waits on; =finish ends
// normally, with the work done, once one came.
int pause_after(int rc) {
    const char* hold = std::getenv("KELVO_STANDIN_HOLD_ON");
    const bool finish = hold && std::strcmp(hold, "finish") == 0;
    if (hold && (*hold == '1' || finish)) {
        std::snprintf(g_caught_path, sizeof g_caught_path, "%s.caught", g_pause_file.c_str());
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, note_caught);
    }
    // The signals stay blocked outside sigsuspend, so none slips in between the check and the wait.
    sigset_t held, outside;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &outside);
    std::string part = g_pause_file + ".part";
    FILE* f = std::fopen(part.c_str(), "w");
    if (!f) return rc;
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
    // Handlers and mask are in place by now, so whoever sees this file can send a signal at once.
    std::rename(part.c_str(), g_pause_file.c_str());
    while (!finish || !g_caught) sigsuspend(&outside);
    // Reached only with "finish" after a caught signal; otherwise the loop has no end, and a
    // signal has to end the process.
    return rc;
}

// The counts include the program name, so -c takes exactly six arguments after it.
int run(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "-c" && argc == 8) return do_create(argv + 2);
    if (cmd == "-l" && argc == 3) return do_list(argv[2]);
    if (cmd == "-t" && argc == 3) return do_test(argv[2]);
    if (cmd == "-d" && argc == 5 && std::strcmp(argv[2], "-y") == 0) return do_extract(argv[3], argv[4]);
    return die("unknown command line", 2);
}

}  // namespace

int main(int argc, char** argv) {
    log_args(argc, argv);
    const char* kill_me = std::getenv("KELVO_STANDIN_KILL");
    // The log is already closed, so the killed run is still on record.
    if (kill_me && *kill_me == '1') raise(SIGKILL);
    const char* fail = std::getenv("KELVO_STANDIN_FAIL");
    // Returns before run, so no archive is read or written.
    if (fail && *fail) return die("failing as told", std::atoi(fail));
    int rc = run(argc, argv);
    const char* pause_file = std::getenv("KELVO_STANDIN_PAUSE");
    if (pause_file && *pause_file) {
        g_pause_file = pause_file;
        // The pause happens even when the command failed, and its status is passed on.
        return pause_after(rc);
    }
    return rc;
}
