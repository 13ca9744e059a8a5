#include "archive/kelvo_convert.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/child_process.h"
#include "archive/kelvo_locate.h"
#include "archive/path_text.h"
#include "archive/staging_dir.h"
#include "base/dir_ops.h"

namespace fs = std::filesystem;

namespace kelvowrap {

namespace {

enum class Kind { None, TarGz, Tar, Zip, Gz, Kelvo };

// The suffix a kind's files carry inside the staging directory.
const char* kind_suffix(Kind k) {
    switch (k) {
        case Kind::TarGz: return ".tar.gz";
        case Kind::Tar: return ".tar";
        case Kind::Zip: return ".zip";
        case Kind::Gz: return ".gz";
        case Kind::Kelvo: return ".kelvo";
        case Kind::None: break;
    }
    return "";
}

Kind kind_of(const std::string& path) {
    if (ends_with_nocase(path, ".tar.gz") || ends_with_nocase(path, ".tgz")) return Kind::TarGz;
    if (ends_with_nocase(path, ".tar")) return Kind::Tar;
    if (ends_with_nocase(path, ".zip")) return Kind::Zip;
    if (ends_with_nocase(path, ".gz")) return Kind::Gz;
    return Kind::None;
}

bool is_kelvo_side(const std::string& path) { return path.size() > 5 && ends_with_nocase(path, ".kelvo"); }

// Every path given to a tool lies inside the staging directory and is built
// from fixed names, so nothing in a user's path can reach a tool's command line.
struct Staging {
    std::string dir;
    std::string stage() const { return dir + "/stage"; }
    std::string input(Kind k) const { return dir + "/in" + kind_suffix(k); }
    std::string result(Kind k) const { return dir + "/out/result" + kind_suffix(k); }
    std::string pack_dir() const { return dir + "/pack"; }
};

// The tools read the input through a link with a fixed name: a user's file
// name could otherwise be read as an option, a wildcard or a remote host.
std::string link_input(const Staging& s, const std::string& in, Kind k) {
#ifdef _WIN32
    (void)s;
    (void)k;
    return operand_path(in);
#else
    std::error_code ec;
    fs::path target = fs::absolute(in, ec);
    std::string link = s.input(k);
    if (ec) return operand_path(in);
    fs::create_symlink(target, link, ec);
    return ec ? operand_path(in) : link;
#endif
}

// Puts the finished file at the user's output path; a rename where it can, a copy across file systems.
int deliver(const std::string& built, const std::string& out) {
    std::error_code ec;
    fs::rename(built, out, ec);
    if (!ec) return 0;
    ec.clear();
    fs::copy_file(built, out, fs::copy_options::overwrite_existing, ec);
    if (!ec) return 0;
    std::fprintf(stderr, "kelvo-wrap: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    return 2;
}

int finish(const Staging& s, int rc) {
    rm_rf(s.dir);
    return rc;
}

int unpack_input(const Staging& s, const std::string& in, Kind k) {
    std::string src = link_input(s, in, k);
    switch (k) {
        case Kind::TarGz: return run_argv({"tar", "-xzf", src, "-C", s.stage()});
        case Kind::Tar: return run_argv({"tar", "-xf", src, "-C", s.stage()});
        case Kind::Zip: return run_argv({"unzip", "-q", "-o", src, "-d", s.stage()});
        case Kind::Gz: {
            std::string name = base_name(in);
            name.resize(name.size() - 3);
            RunOptions opt;
            opt.stdout_path = s.stage() + "/" + name;
            return run_argv({"gzip", "-dc", "--", src}, opt);
        }
        default: return 2;
    }
}

int to_kelvo(const Staging& s, const std::string& bin, const std::string& in, const std::string& out) {
    Kind k = kind_of(in);
    if (k == Kind::None) {
        std::fprintf(stderr, "kelvo-wrap: unsupported convert input %s (.tar/.tar.gz/.tgz/.zip/.gz -> .kelvo)\n",
                     in.c_str());
        return finish(s, 2);
    }
    if (int rc = unpack_input(s, in, k)) return finish(s, rc);
    std::string name = base_name(out);
    name.resize(name.size() - 6);
    std::string top = s.pack_dir() + "/" + name;
    make_dir(s.pack_dir());
    std::error_code ec;
    fs::rename(s.stage(), top, ec);  // within one directory, so a failure shows up as a failed build below
    int rc = run_argv({bin, "-c", "-6", "-e", "4", "-y", top, s.result(Kind::Kelvo)});
    if (rc == 0) rc = deliver(s.result(Kind::Kelvo), out);
    return finish(s, rc);
}

// Finds the one file a .gz output can hold. Links count as entries but never
// qualify: gzip would follow one out of the staging directory.
bool single_file(const std::string& root, std::string& file) {
    int count = 0;
    bool regular = false;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        fs::file_type type = it->symlink_status(ec).type();
        if (type == fs::file_type::directory) continue;
        ++count;
        regular = type == fs::file_type::regular;
        file = it->path().string();
    }
    return !ec && count == 1 && regular;
}

int pack_output(const Staging& s, const std::string& in, Kind k) {
    std::string built = s.result(k);
    switch (k) {
        case Kind::TarGz: return run_argv({"tar", "-czf", built, "-C", s.stage(), "."});
        case Kind::Tar: return run_argv({"tar", "-cf", built, "-C", s.stage(), "."});
        case Kind::Zip: {
            RunOptions opt;
            opt.cwd = s.stage();
            return run_argv({"zip", "-q", "-r", "-y", built, "."}, opt);
        }
        case Kind::Gz: {
            std::string file;
            if (!single_file(s.stage(), file)) {
                std::fprintf(stderr, "kelvo-wrap: %s does not hold exactly one regular file; a .gz output holds one\n",
                             in.c_str());
                return 2;
            }
            RunOptions opt;
            opt.stdout_path = built;
            return run_argv({"gzip", "-c", "--", file}, opt);
        }
        default: return 2;
    }
}

int from_kelvo(const Staging& s, const std::string& bin, const std::string& in, const std::string& out) {
    int rc = run_argv({bin, "-d", "-y", link_input(s, in, Kind::Kelvo), s.stage()});
    if (rc != 0) return finish(s, rc);
    Kind k = kind_of(out);
    rc = pack_output(s, in, k);
    if (rc == 0) rc = deliver(s.result(k), out);
    return finish(s, rc);
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The refusals that need no tool and no staging directory.
int check_request(const std::string& in, const std::string& out, bool from_archive) {
    if (same_file(in, out)) {
        std::fprintf(stderr, "kelvo-wrap: convert output %s is the input file\n", out.c_str());
        return 2;
    }
    if (from_archive && kind_of(out) == Kind::None) {
        std::fprintf(stderr, "kelvo-wrap: unsupported convert output %s (.kelvo -> .tar/.tar.gz/.tgz/.zip/.gz)\n",
                     out.c_str());
        return 2;
    }
    if (from_archive) return 0;
    std::string top = base_name(out);
    if (!usable_component(top.substr(0, top.size() - 6))) {
        std::fprintf(stderr, "kelvo-wrap: convert output %s leaves no name for the archive's top directory\n",
                     out.c_str());
        return 2;
    }
    std::string unpacked = base_name(in);
    if (kind_of(in) == Kind::Gz && !usable_component(unpacked.substr(0, unpacked.size() - 3))) {
        std::fprintf(stderr, "kelvo-wrap: convert input %s leaves no name for the unpacked file\n", in.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int cmd_convert(const std::string& in, const std::string& out) {
    if (!is_regular_file(in)) {
        std::fprintf(stderr, "kelvo-wrap: convert input %s is not a file\n", in.c_str());
        return 2;
    }
    bool in_side = is_kelvo_side(in), out_side = is_kelvo_side(out);
    if (in_side == out_side) {
        std::fprintf(stderr, "kelvo-wrap: convert needs exactly one .kelvo side (got %s -> %s)\n", in.c_str(),
                     out.c_str());
        return 2;
    }
    if (int rc = check_request(in, out, in_side)) return rc;
    std::string bin = find_kelvo();
    if (bin.empty()) {
        print_kelvo_missing();
        return 2;
    }
    Staging s;
    if (!make_staging_dir(s.dir)) {
        std::perror("mkdtemp");
        return 2;
    }
    make_dir(s.stage());
    make_dir(s.dir + "/out");
    return in_side ? from_kelvo(s, bin, in, out) : to_kelvo(s, bin, in, out);
}

}  // namespace kelvowrap
