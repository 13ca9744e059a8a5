// Conversions between tar, compressed tar, zip and gzip files and .kelvo
// archives, round-tripped through the stand-in archiver and the real tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/dir_ops.h"
#include "tests/kelvo_fixture.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> Env;

struct Job {
    ToolSpy spy;
    Job() {
        spy.tree().text("tree/a.txt", "alpha\n");
        spy.tree().text("tree/sub/b.bin", std::string("\0\1\2\3\xff binary", 12));
        spy.tree().text("tree/sub/deeper/c.txt", std::string(70000, 'c'));
        spy.tree().text("tree/empty", "");
    }
    std::string path(const std::string& rel) const { return spy.path(rel); }
    // The log then holds this conversion's commands alone.
    ProcOutput convert(const std::string& in, const std::string& out, const Env& env = {}) const {
        std::remove(path("log").c_str());
        ProcOptions o = spy.options(env);
        o.cwd = spy.tree().root();
        return run_hoardix({"--kelvo", "convert", in, out}, o);
    }
    // The expected content of the tree, as an archive named top unpacks it.
    std::map<std::string, std::string> tree_under(const std::string& top) const {
        std::map<std::string, std::string> out;
        out[top] = "<dir>";
        for (const auto& kv : tree_contents(path("tree"))) out[top + "/" + kv.first] = kv.second;
        return out;
    }
};

const std::set<std::string> kFixedArgs = {"-xf", "-xzf", "-cf", "-czf", "-C", "-q", "-o", "-d", "-dc", "-c",
                                          "-r",  "-y",   "-6",  "-e",   "4",  "--", "."};

// Every argument a tool received is one of the fixed options or a path inside the staging directory.
void expect_only_staging_paths(const Job& job) {
    std::string staging = job.spy.staging_dir();
    ASSERT_FALSE(staging.empty());
    for (const Argv& cmd : job.spy.commands()) {
        for (size_t i = 1; i < cmd.size(); ++i) {
            bool inside = cmd[i] == staging || cmd[i].compare(0, staging.size() + 1, staging + "/") == 0;
            EXPECT_TRUE(inside || kFixedArgs.count(cmd[i])) << cmd[0] << " got " << cmd[i];
        }
    }
}

void expect_staging_removed(const Job& job) {
    std::string staging = job.spy.staging_dir();
    ASSERT_FALSE(staging.empty());
    EXPECT_FALSE(exists(staging));
}

struct RoundTrip {
    const char* name;
    std::string input;  // made from tree/ by make_input
    std::function<void(const Job&, const std::string&)> make_input;
    std::string archive;
    std::string back;
    std::function<void(const Job&, const std::string&, const std::string&)> unpack_back;  // into the given dir
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// The test's own tar calls take names with a colon literally.
void tar_in(const Job& j, const std::string& in) {
    must_run("tar", {"--force-local", "-cf", j.path(in), "-C", j.path("tree"), "."});
}
void tgz_in(const Job& j, const std::string& in) {
    must_run("tar", {"--force-local", "-czf", j.path(in), "-C", j.path("tree"), "."});
}
void zip_in(const Job& j, const std::string& in) { must_run("zip", {"-q", "-r", j.path(in), "."}, j.path("tree")); }
// Beside a wildcard-like name, a zip file the wildcard would match.
void zip_in_with_decoy(const Job& j, const std::string& in) {
    zip_in(j, in);
    j.spy.tree().text("decoy/wrong.txt", "wrong\n");
    must_run("zip", {"-q", "-r", j.path("a.zip"), "."}, j.path("decoy"));
}
void tar_back(const Job& j, const std::string& back, const std::string& dir) {
    must_run("tar", {"--force-local", "-xf", j.path(back), "-C", dir});
}
void zip_back(const Job& j, const std::string& back, const std::string& dir) {
    must_run("unzip", {"-q", j.path(back), "-d", dir});
}

class ConvertRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ConvertRoundTrip, ContentSurvivesBothDirections) {
    const RoundTrip& c = GetParam();
    Job job;
    c.make_input(job, c.input);
    const std::string input_bytes = read_file(job.path(c.input));

    ProcOutput to = job.convert(c.input, c.archive);
    ASSERT_EQ(to.status, 0) << to.err;
    EXPECT_EQ(to.out + to.err, "");
    EXPECT_EQ(read_file(job.path(c.input)), input_bytes);
    expect_only_staging_paths(job);
    expect_staging_removed(job);

    // The archive holds the tree under the archive's own name.
    std::string top = c.archive.substr(0, c.archive.size() - 6);
    job.spy.tree().dir("check");
    ProcOptions o = job.spy.options();
    o.cwd = job.spy.tree().root();
    ASSERT_EQ(run_hoardix({"--kelvo", "extract", "./" + c.archive, "check"}, o).status, 0);
    EXPECT_EQ(tree_contents(job.path("check")), job.tree_under(top));

    ProcOutput back = job.convert(c.archive, c.back);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out + back.err, "");
    expect_only_staging_paths(job);
    expect_staging_removed(job);
    job.spy.tree().dir("again");
    c.unpack_back(job, c.back, job.path("again"));
    EXPECT_EQ(tree_contents(job.path("again")), job.tree_under(top));
}

INSTANTIATE_TEST_SUITE_P(
    Kelvo, ConvertRoundTrip,
    testing::Values(RoundTrip{"tar", "in.tar", tar_in, "mid.kelvo", "back.tar", tar_back},
                    RoundTrip{"tar_gz_in_capitals", "DATA.TAR.GZ", tgz_in, "mid.kelvo", "back.tar.gz", tar_back},
                    RoundTrip{"tgz", "in.tgz", tgz_in, "Mid.KELVO", "back.tgz", tar_back},
                    RoundTrip{"zip", "in.zip", zip_in, "mid.kelvo", "back.zip", zip_back},
                    // Names that a tool could read as an option, a remote host or a wildcard.
                    RoundTrip{"names_like_options_and_hosts", "-h:in.tar", tar_in, "-m.kelvo", "-b:x.tar", tar_back},
                    RoundTrip{"name_like_a_wildcard", "[ab].zip", zip_in_with_decoy, "*.kelvo", "[c].zip", zip_back}),
    [](const testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.name); });

TEST(ConvertGz, OneFileRoundTripsThroughTheArchive) {
    Job job;
    const std::string text = "line one\nline two\n";
    job.spy.tree().text("notes.txt", text);
    must_run("gzip", {"-k", job.path("notes.txt")});
    const std::string gz_bytes = read_file(job.path("notes.txt.gz"));

    ProcOutput to = job.convert("notes.txt.gz", "notes.kelvo");
    ASSERT_EQ(to.status, 0) << to.err;
    EXPECT_EQ(read_file(job.path("notes.txt.gz")), gz_bytes);
    expect_only_staging_paths(job);
    expect_staging_removed(job);
    const std::string staging = job.spy.staging_dir();
    Argv build = job.spy.commands().back();
    EXPECT_EQ(build[6], staging + "/pack/notes");

    job.spy.tree().dir("check");
    ProcOptions o = job.spy.options();
    o.cwd = job.spy.tree().root();
    ASSERT_EQ(run_hoardix({"--kelvo", "extract", "notes.kelvo", "check"}, o).status, 0);
    EXPECT_EQ(tree_contents(job.path("check")),
              (std::map<std::string, std::string>{{"notes", "<dir>"}, {"notes/notes.txt", text}}));

    ProcOutput back = job.convert("notes.kelvo", "back.gz");
    ASSERT_EQ(back.status, 0) << back.err;
    expect_staging_removed(job);
    ProcOutput unz = run_program("gzip", {"-dc", job.path("back.gz")});
    EXPECT_EQ(unz.out, text);
}

TEST(ConvertKelvo, SixCharacterNameIsAnArchive) {
    Job job;
    ProcOptions o = job.spy.options();
    o.cwd = job.spy.tree().root();
    ASSERT_EQ(run_hoardix({"--kelvo", "create", "tree", ".kelvo"}, o).status, 0);
    ProcOutput r = job.convert(".kelvo", "x.tar");
    ASSERT_EQ(r.status, 0) << r.err;
    job.spy.tree().dir("again");
    tar_back(job, "x.tar", job.path("again"));
    EXPECT_EQ(tree_contents(job.path("again")), job.tree_under("tree"));
}

struct Refusal {
    const char* name;
    std::function<void(const Job&)> setup;
    std::string in, out;
    Env env;
    std::string err;  // exact; "~text" when only a part is known (a tool's own message)
    int status;
    bool staged;  // a staging directory was made (and must be gone again)
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

void nothing(const Job&) {}
void some_archive(const Job& j) {
    ProcOptions o = j.spy.options();
    o.cwd = j.spy.tree().root();
    ASSERT_EQ(run_hoardix({"--kelvo", "create", "tree", "t.kelvo"}, o).status, 0);
}
void junk(const Job& j) {
    for (const char* name : {"bad.tar", "bad.gz", "bad.zip", "archive.rar", "..gz"}) j.spy.tree().text(name, "junk");
    j.spy.tree().symlink("same.kelvo", j.path("bad.tar"));
}
void junk_and_tar(const Job& j) {
    junk(j);
    tar_in(j, "in.tar");
}

// Inputs holding a link that leads outside them; every one would pack what it points at.
void tar_of(const Job& j, const std::string& dir, const std::string& out) {
    must_run("tar", {"--force-local", "-cf", j.path(out), "-C", j.path(dir), "."});
}
void evil_tree(const Job& j, const std::string& link, const std::string& target) {
    j.spy.tree().text("evil/ok.txt", "ok\n");
    j.spy.tree().symlink("evil/" + link, target);
}
void absolute_link_tar(const Job& j) {
    evil_tree(j, "leak.txt", "/etc/passwd");
    tar_of(j, "evil", "evil.tar");
}
void climbing_dir_link_tar(const Job& j) {
    j.spy.tree().dir("evil/sub");
    evil_tree(j, "sub/up", "../../..");
    tar_of(j, "evil", "evil.tar");
}
void link_named_with_escapes_tar(const Job& j) {
    evil_tree(j, "esc\x1b]0;t\x07\n", "/etc/passwd");
    tar_of(j, "evil", "evil.tar");
}
void absolute_link_zip(const Job& j) {
    evil_tree(j, "leak.txt", "/etc/passwd");
    must_run("zip", {"-q", "-r", "-y", j.path("evil.zip"), "."}, j.path("evil"));
}
void create_archive(const Job& j, const std::string& src, const std::string& archive) {
    ProcOptions o = j.spy.options();
    o.cwd = j.spy.tree().root();
    ASSERT_EQ(run_hoardix({"--kelvo", "create", src, archive}, o).status, 0);
}
void absolute_link_kelvo(const Job& j) {
    evil_tree(j, "leak.txt", "/etc/passwd");
    create_archive(j, "evil", "evil.kelvo");
}
// An archive whose only entry is a link (to a file beside it, not in it).
void lone_link_kelvo(const Job& j) {
    j.spy.tree().text("notes.txt", "notes\n");
    j.spy.tree().symlink("lonely", "notes.txt");
    create_archive(j, "lonely", "only.kelvo");
}

class ConvertRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ConvertRefusal, LeavesInputsAndTmpAsTheyWere) {
    const Refusal& c = GetParam();
    Job job;
    c.setup(job);
    const bool input_is_file = std::filesystem::is_regular_file(job.path(c.in));
    const std::string input_bytes = input_is_file ? read_file(job.path(c.in)) : "";
    const bool output_existed = exists(job.path(c.out));

    ProcOutput r = job.convert(c.in, c.out, c.env);
    if (c.err[0] == '~') {
        EXPECT_NE(r.err.find(c.err.substr(1)), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, c.status);
    if (input_is_file) {
        EXPECT_EQ(read_file(job.path(c.in)), input_bytes);
    }
    EXPECT_EQ(exists(job.path(c.out)), output_existed);
    if (c.staged) {
        expect_only_staging_paths(job);
        expect_staging_removed(job);
    } else {
        EXPECT_EQ(job.spy.staging_dir(), "");
    }
}

const char* kOutside = "holds a link that leads outside it: ";
const char* kNoName = "leaves no name for the archive's top directory\n";

INSTANTIATE_TEST_SUITE_P(
    Kelvo, ConvertRefusal,
    testing::Values(
        Refusal{"input_is_a_directory", nothing, "tree", "o.kelvo", {}, "kelvo-wrap: convert input tree is not a file\n", 2, false},
        Refusal{"input_missing", nothing, "gone.tar", "o.kelvo", {}, "kelvo-wrap: convert input gone.tar is not a file\n", 2, false},
        Refusal{"two_archives", some_archive, "t.kelvo", "b.KELVO", {},
                "kelvo-wrap: convert needs exactly one .kelvo side (got t.kelvo -> b.KELVO)\n", 2, false},
        Refusal{"no_archive", junk, "bad.tar", "b.tar", {},
                "kelvo-wrap: convert needs exactly one .kelvo side (got bad.tar -> b.tar)\n", 2, false},
        Refusal{"unsupported_input", junk, "archive.rar", "o.kelvo", {},
                "kelvo-wrap: unsupported convert input archive.rar (.tar/.tar.gz/.tgz/.zip/.gz -> .kelvo)\n", 2, false},
        Refusal{"damaged_tar", junk, "bad.tar", "o.kelvo", {}, "~tar: ", 2, true},
        Refusal{"damaged_gz", junk, "bad.gz", "o.kelvo", {}, "~gzip: ", 1, true},
        Refusal{"damaged_zip", junk, "bad.zip", "o.kelvo", {}, "~End-of-central-directory signature not found", 9, true},
        Refusal{"archiver_fails", junk_and_tar, "in.tar", "o.kelvo", {{"KELVO_STANDIN_FAIL", "6"}}, "~failing as told", 6, true},
        Refusal{"archiver_missing", junk_and_tar, "in.tar", "o.kelvo", {{"KELVO_BIN", ""}, {"PATH", "/usr/bin:/bin"}},
                "~kelvo-wrap: no kelvo binary found", 2, false},
        Refusal{"unsupported_output", some_archive, "t.kelvo", "x.rar", {},
                "kelvo-wrap: unsupported convert output x.rar (.kelvo -> .tar/.tar.gz/.tgz/.zip/.gz)\n", 2, false},
        Refusal{"gz_output_of_many_files", some_archive, "t.kelvo", "x.gz", {},
                "kelvo-wrap: t.kelvo does not hold exactly one regular file; a .gz output holds one\n", 2, true},
        Refusal{"output_is_the_input", junk, "bad.tar", "same.kelvo", {}, "kelvo-wrap: convert output same.kelvo is the input file\n", 2, false},
        Refusal{"output_named_only_kelvo", junk_and_tar, "in.tar", "out/.kelvo", {}, std::string("kelvo-wrap: convert output out/.kelvo ") + kNoName, 2, false},
        Refusal{"output_named_dot", junk_and_tar, "in.tar", "..kelvo", {}, std::string("kelvo-wrap: convert output ..kelvo ") + kNoName, 2, false},
        Refusal{"output_named_dot_dot", junk_and_tar, "in.tar", "...KELVO", {}, std::string("kelvo-wrap: convert output ...KELVO ") + kNoName, 2, false},
        Refusal{"gz_input_named_dot", junk, "..gz", "o.kelvo", {}, "kelvo-wrap: convert input ..gz leaves no name for the unpacked file\n", 2, false},
        Refusal{"gz_output_of_a_lone_link", lone_link_kelvo, "only.kelvo", "x.gz", {},
                "kelvo-wrap: only.kelvo does not hold exactly one regular file; a .gz output holds one\n", 2, true},
        Refusal{"absolute_link_in_a_tar", absolute_link_tar, "evil.tar", "o.kelvo", {},
                std::string("kelvo-wrap: convert input evil.tar ") + kOutside + "leak.txt -> /etc/passwd\n", 2, true},
        Refusal{"directory_link_climbing_out_of_a_tar", climbing_dir_link_tar, "evil.tar", "o.kelvo", {},
                std::string("kelvo-wrap: convert input evil.tar ") + kOutside + "sub/up -> ../../..\n", 2, true},
        Refusal{"link_name_with_control_bytes", link_named_with_escapes_tar, "evil.tar", "o.kelvo", {},
                std::string("kelvo-wrap: convert input evil.tar ") + kOutside + "esc\\x1b]0;t\\x07\\n -> /etc/passwd\n", 2, true},
        Refusal{"absolute_link_in_a_zip", absolute_link_zip, "evil.zip", "o.kelvo", {},
                std::string("kelvo-wrap: convert input evil.zip ") + kOutside + "leak.txt -> /etc/passwd\n", 2, true},
        Refusal{"absolute_link_in_an_archive", absolute_link_kelvo, "evil.kelvo", "o.tar", {},
                std::string("kelvo-wrap: convert input evil.kelvo ") + kOutside + "evil/leak.txt -> /etc/passwd\n", 2, true}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// A directory that a rename from the staging directory cannot reach: a tmpfs
// of its own where mounting is allowed, otherwise /dev/shm when that is apart from /tmp.
class OtherDevice {
public:
    OtherDevice() : fs_("16m") {
        if (fs_.ok()) {
            dir_ = fs_.root();
            return;
        }
        struct stat a, b;
        if (stat("/tmp", &a) == 0 && stat("/dev/shm", &b) == 0 && a.st_dev != b.st_dev) {
            std::string t = "/dev/shm/hoardix-tt-XXXXXX";
            if (mkdtemp(&t[0])) dir_ = shm_ = t;
        }
    }
    ~OtherDevice() {
        if (!shm_.empty()) remove_tree(shm_);
    }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

private:
    OwnFileSystem fs_;
    std::string dir_, shm_;
};

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

bool is_plain_file(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

struct OutputCase {
    const char* name;
    std::function<void(const Job&)> make_input;
    std::string in, ending;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

void tar_input(const Job& j) { tar_in(j, "in.tar"); }
void tree_archive(const Job& j) { create_archive(j, "tree", "t.kelvo"); }
void one_file_archive(const Job& j) { create_archive(j, "tree/a.txt", "one.kelvo"); }

class PlantedLink : public testing::TestWithParam<OutputCase> {};

// Another user's link at the output path, where the output cannot simply be
// renamed into place: the link is replaced, and what it points at is never written.
TEST_P(PlantedLink, IsReplacedAndNeverWrittenThrough) {
    const OutputCase& c = GetParam();
    OtherDevice other;
    if (other.dir().empty()) GTEST_SKIP() << "no file system apart from /tmp: no tmpfs mount allowed, no /dev/shm";
    Job job;
    c.make_input(job);
    job.spy.tree().text("victim/.bashrc", "victim's own\n");
    job.spy.tree().dir("nowhere");
    const std::string to_victim = other.path("x" + c.ending), dangling = other.path("d" + c.ending);
    ASSERT_EQ(symlink(job.path("victim/.bashrc").c_str(), to_victim.c_str()), 0);
    ASSERT_EQ(symlink(job.path("nowhere/made").c_str(), dangling.c_str()), 0);

    for (const std::string& out : {to_victim, dangling}) {
        ProcOutput r = job.convert(c.in, out);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(is_plain_file(out)) << out;
    }
    EXPECT_EQ(read_file(job.path("victim/.bashrc")), "victim's own\n");
    EXPECT_EQ(names_in(job.path("nowhere")), std::set<std::string>());
    EXPECT_EQ(names_in(other.dir()), (std::set<std::string>{"x" + c.ending, "d" + c.ending}));
    if (c.ending == ".gz") {
        EXPECT_EQ(run_program("gzip", {"-dc", to_victim}).out, "alpha\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kelvo, PlantedLink,
    testing::Values(OutputCase{"archive", tar_input, "in.tar", ".kelvo"}, OutputCase{"tar", tree_archive, "t.kelvo", ".tar"},
                    OutputCase{"tgz", tree_archive, "t.kelvo", ".tgz"}, OutputCase{"zip", tree_archive, "t.kelvo", ".zip"},
                    OutputCase{"gz", one_file_archive, "one.kelvo", ".gz"}),
    [](const testing::TestParamInfo<OutputCase>& i) { return std::string(i.param.name); });

// The output does not fit: the previous one stays whole and no part of the new one is left.
TEST(ConvertOutput, AFullFileSystemLeavesThePreviousOutputAsItWas) {
    OwnFileSystem small("64k");
    if (!small.ok()) GTEST_SKIP() << small.reason();
    Job job;
    tar_in(job, "in.tar");  // its archive holds 70000 bytes of one file alone
    const std::string old_out = small.path("out.kelvo"), new_out = small.path("new.kelvo");
    {
        FILE* f = std::fopen(old_out.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("previous archive\n", f);
        std::fclose(f);
    }
    for (const std::string& out : {old_out, new_out}) {
        ProcOutput r = job.convert("in.tar", out);
        EXPECT_EQ(r.err, "kelvo-wrap: cannot write " + out + ": No space left on device\n");
        EXPECT_EQ(r.status, 2);
        expect_staging_removed(job);
    }
    EXPECT_EQ(read_file(old_out), "previous archive\n");
    EXPECT_EQ(names_in(small.root()), std::set<std::string>{"out.kelvo"});
}

// With a relative element in PATH, the tools run inside the staging directory
// would otherwise be looked up among the files the archive just unpacked there.
TEST(ConvertTools, ARelativePathElementNeverFindsAToolInTheStagingDirectory) {
    Job job;
    job.spy.tree().text("payload/bin/zip", "#!/bin/sh\necho ran > \"$EVIL_MARK\"\n");
    ASSERT_EQ(chmod(job.path("payload/bin/zip").c_str(), 0755), 0);
    create_archive(job, "payload", "payload.kelvo");
    remove_tree(job.path("payload"));
    const char* path = std::getenv("PATH");
    Env env = {{"PATH", "payload/bin:" + job.path("bin") + ":" + (path ? path : "/usr/bin:/bin")},
               {"EVIL_MARK", job.path("mark")}};
    ProcOutput r = job.convert("payload.kelvo", "x.zip", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(job.path("mark")));
    EXPECT_NE(run_program("unzip", {"-l", job.path("x.zip")}).out.find("payload/bin/zip"), std::string::npos);
}

}  // namespace
