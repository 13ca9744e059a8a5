#include "archive/kelvo_convert.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/child_process.h"
#include "archive/file_status.h"
#include "archive/kelvo_locate.h"
#include "archive/deliver_output.h"
#include "archive/path_text.h"
#include "archive/refuse.h"
#include "archive/staging_dir.h"
#include "archive/tree_links.h"
#include "base/dir_ops.h"
#include "base/display_name.h"
#include "base/exit_status.h"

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
// Where no link can be made (Windows without the privilege) the path goes as an operand.
std::string link_input(const Staging& s, const std::string& in, Kind k) {
    std::error_code ec;
    fs::path target = fs::absolute(in, ec);
    std::string link = s.input(k);
    if (ec) return operand_path(in);
    fs::create_symlink(target, link, ec);
    return ec ? operand_path(in) : link;
}

// The packer would read through a link that leads out of the unpacked tree
// and put what it finds there into the output.
int check_links(const Staging& s, const std::string& in) {
    EscapingLink found;
    std::string why;
    int r = find_escaping_link(s.stage(), found, why);
    if (r < 0) return refuse(kExitCannot, "cannot examine what %s unpacked to: %s", in.c_str(), why.c_str());
    if (r > 0) {
        return refuse(kExitCannot, "convert input %s holds a link that leads outside it: %s -> %s", in.c_str(),
                      display_name(found.link).c_str(), display_name(found.target).c_str());
    }
    return kExitOk;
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
        default: return kExitCannot;
    }
}

int to_kelvo(const Staging& s, const std::string& bin, const std::string& in, const std::string& out) {
    Kind k = kind_of(in);
    if (int rc = unpack_input(s, in, k)) return finish(s, rc);
    if (int rc = check_links(s, in)) return finish(s, rc);
    std::string name = base_name(out);
    name.resize(name.size() - 6);
    std::string top = s.pack_dir() + "/" + name;
    make_dir(s.pack_dir());
    std::error_code ec;
    fs::rename(s.stage(), top, ec);  // within one directory, so a failure shows up as a failed build below
    int rc = run_argv({bin, "-c", "-6", "-e", "4", "-y", top, s.result(Kind::Kelvo)});
    if (rc == 0) rc = deliver_output(s.result(Kind::Kelvo), out);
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
            if (!single_file(s.stage(), file))
                return refuse(kExitCannot, "%s does not hold exactly one regular file; a .gz output holds one",
                              in.c_str());
            RunOptions opt;
            opt.stdout_path = built;
            return run_argv({"gzip", "-c", "--", file}, opt);
        }
        default: return kExitCannot;
    }
}

int from_kelvo(const Staging& s, const std::string& bin, const std::string& in, const std::string& out) {
    int rc = run_argv({bin, "-d", "-y", link_input(s, in, Kind::Kelvo), s.stage()});
    if (rc == 0) rc = check_links(s, in);
    if (rc != 0) return finish(s, rc);
    Kind k = kind_of(out);
    rc = pack_output(s, in, k);
    if (rc == 0) rc = deliver_output(s.result(k), out);
    return finish(s, rc);
}

// The refusals that need no tool and no staging directory.
int check_request(const std::string& in, const std::string& out, bool from_archive) {
    if (same_file(in, out)) return refuse(kExitCannot, "convert output %s is the input file", out.c_str());
    if (from_archive && kind_of(out) == Kind::None) {
        return refuse(kExitCannot, "unsupported convert output %s (.kelvo -> .tar/.tar.gz/.tgz/.zip/.gz)",
                      out.c_str());
    }
    if (from_archive) return kExitOk;
    if (kind_of(in) == Kind::None)
        return refuse(kExitCannot, "unsupported convert input %s (.tar/.tar.gz/.tgz/.zip/.gz -> .kelvo)", in.c_str());
    std::string top = base_name(out);
    if (!usable_component(top.substr(0, top.size() - 6)))
        return refuse(kExitCannot, "convert output %s leaves no name for the archive's top directory", out.c_str());
    std::string unpacked = base_name(in);
    if (kind_of(in) == Kind::Gz && !usable_component(unpacked.substr(0, unpacked.size() - 3)))
        return refuse(kExitCannot, "convert input %s leaves no name for the unpacked file", in.c_str());
    return kExitOk;
}

}  // namespace

int cmd_convert(const std::string& in, const std::string& out) {
    if (!is_regular_file(in)) return refuse(kExitCannot, "convert input %s is not a file", in.c_str());
    bool in_side = is_kelvo_side(in), out_side = is_kelvo_side(out);
    if (in_side == out_side) {
        return refuse(kExitCannot, "convert needs exactly one .kelvo side (got %s -> %s)", in.c_str(), out.c_str());
    }
    if (int rc = check_request(in, out, in_side)) return rc;
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    Staging s;
    if (!make_staging_dir(s.dir)) {
        std::perror("mkdtemp");
        return kExitCannot;
    }
    make_dir(s.stage());
    make_dir(s.dir + "/out");
    return in_side ? from_kelvo(s, bin, in, out) : to_kelvo(s, bin, in, out);
}

}  // namespace kelvowrap
