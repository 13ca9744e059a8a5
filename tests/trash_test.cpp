// The trash on real trees, read back by the desktop's own tools: trash-cli's
// trash-list must see each entry with its path and the date, and
// trash-restore must put it back where it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "act/trash.h"
#include "tests/support/proc.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"

namespace {

DirId id_of(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return DirId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string read_text(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string today() {
    char s[16];
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(s, sizeof s, "%Y-%m-%d", &tm);
    return s;
}

// The date trash-list gives the entry trashed from path; empty when it lists none.
std::string listed_on(const std::string& list, const std::string& path) {
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
        if (line.size() == 20 + path.size() && line.compare(20, std::string::npos, path) == 0) return line.substr(0, 10);
    return std::string();
}

// The home trash in the tree's own data home, so that it lies on the tree's file system.
class Trash : public ::testing::Test {
protected:
    void SetUp() override {
        t_.dir("data");
        setenv("XDG_DATA_HOME", t_.path("data").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    RemovalTarget target(const std::string& rel) {
        RemovalTarget r;
        const size_t slash = rel.rfind('/');
        r.parent = t_.path(rel.substr(0, slash));
        r.name = rel.substr(slash + 1);
        r.parent_id = id_of(r.parent);
        r.id = id_of(t_.path(rel));
        struct stat st;
        stat(t_.path(rel).c_str(), &st);
        r.dir = S_ISDIR(st.st_mode);
        return r;
    }
    ProcOutput trash_list() {
        ProcOptions o;
        o.set_env = {{"XDG_DATA_HOME", t_.path("data")}};
        return run_program("/usr/bin/trash-list", {}, o);
    }

    TempTree t_;
};

TEST_F(Trash, TheHomeTrashTakesAFileAndTrashListReadsItBack) {
    t_.file("docs/my report%.txt", 300);
    TrashOutcome o = move_to_trash(target("docs/my report%.txt"));
    ASSERT_TRUE(o.moved) << o.error;
    EXPECT_FALSE(exists(t_.path("docs/my report%.txt")));
    EXPECT_TRUE(exists(t_.path("data/Trash/files/my report%.txt")));
    const std::string info = read_text(t_.path("data/Trash/info/my report%.txt.trashinfo"));
    const std::string encoded = t_.path("docs/my%20report%25.txt");
    EXPECT_EQ(info.substr(0, info.find("DeletionDate=")), "[Trash Info]\nPath=" + encoded + "\n");
    EXPECT_EQ(info.substr(info.find("DeletionDate=") + 13, 10), today());
    ProcOutput l = trash_list();
    ASSERT_EQ(l.status, 0) << l.err;
    // "YYYY-MM-DD HH:MM:SS /path", among the lines of any other trash mounted meanwhile.
    EXPECT_EQ(listed_on(l.out, t_.path("docs/my report%.txt")), today()) << l.out;
}

TEST_F(Trash, ANameClashGetsANewNameAndBothAreListed) {
    t_.file("a/same", 1);
    t_.file("b/same", 2);
    t_.file("c/same/inside", 3);
    for (const char* p : {"a/same", "b/same", "c/same"}) ASSERT_TRUE(move_to_trash(target(p)).moved) << p;
    EXPECT_EQ(read_text(t_.path("data/Trash/files/same")).size(), 1u);
    EXPECT_EQ(read_text(t_.path("data/Trash/files/same.2")).size(), 2u);
    EXPECT_TRUE(exists(t_.path("data/Trash/files/same.3/inside")));
    const std::string list = trash_list().out;
    for (const char* p : {"a/same", "b/same", "c/same"})
        EXPECT_EQ(listed_on(list, t_.path(p)), today()) << p << " in\n" << list;
}

TEST_F(Trash, TrashRestorePutsItBack) {
    t_.file("keep/tree/f", 40);
    ASSERT_TRUE(move_to_trash(target("keep/tree")).moved);
    ASSERT_FALSE(exists(t_.path("keep/tree/f")));
    ProcOptions o;
    o.set_env = {{"XDG_DATA_HOME", t_.path("data")}};
    o.cwd = t_.path("keep");
    o.input = "0\n";
    ProcOutput r = run_program("/usr/bin/trash-restore", {}, o);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_text(t_.path("keep/tree/f")).size(), 40u);
    EXPECT_FALSE(exists(t_.path("data/Trash/files/tree")));
}

// Another file system: a tmpfs mounted in the tree, whose top directory holds the trash.
class VolumeTrash : public Trash {
protected:
    void SetUp() override {
        Trash::SetUp();
        t_.dir("vol");
        std::string why;
        if (!fs_.mount(t_.path("vol"), 1 << 20, why)) GTEST_SKIP() << why;
        mounted_ = true;
    }
    SmallTmpfs fs_;
    bool mounted_ = false;
};

TEST_F(VolumeTrash, ItsOwnTrashDashUidTakesTheEntryWithAPathRelativeToTheTop) {
    t_.file("vol/sub/f", 50);
    TrashOutcome o = move_to_trash(target("vol/sub/f"));
    ASSERT_TRUE(o.moved) << o.error;
    const std::string trash = t_.path("vol/.Trash-" + std::to_string(getuid()));
    EXPECT_TRUE(exists(trash + "/files/f"));
    EXPECT_EQ(read_text(trash + "/info/f.trashinfo").substr(0, 25), "[Trash Info]\nPath=sub/f\nD");
    EXPECT_FALSE(exists(t_.path("data/Trash/files/f")));
    ProcOutput l = trash_list();
    EXPECT_EQ(listed_on(l.out, t_.path("vol/sub/f")), today()) << l.out << l.err;
    ProcOptions ro;
    ro.set_env = {{"XDG_DATA_HOME", t_.path("data")}};
    ro.cwd = t_.path("vol/sub");
    ro.input = "0\n";
    run_program("/usr/bin/trash-restore", {}, ro);
    EXPECT_EQ(read_text(t_.path("vol/sub/f")).size(), 50u);
}

TEST_F(VolumeTrash, AStickySharedTrashIsUsedAndALinkedOneIsNot) {
    t_.dir("vol/.Trash");
    ASSERT_EQ(chmod(t_.path("vol/.Trash").c_str(), 01777), 0);
    t_.file("vol/f", 5);
    ASSERT_TRUE(move_to_trash(target("vol/f")).moved);
    EXPECT_TRUE(exists(t_.path("vol/.Trash/" + std::to_string(getuid()) + "/files/f")));
    // A .Trash that is a link (here to the sticky one) must not be used.
    ASSERT_EQ(rename(t_.path("vol/.Trash").c_str(), t_.path("vol/shared").c_str()), 0);
    t_.symlink("vol/.Trash", "shared");
    t_.file("vol/g", 5);
    ASSERT_TRUE(move_to_trash(target("vol/g")).moved);
    EXPECT_TRUE(exists(t_.path("vol/.Trash-" + std::to_string(getuid()) + "/files/g")));
    EXPECT_FALSE(exists(t_.path("vol/shared/" + std::to_string(getuid()) + "/files/g")));
}

TEST_F(VolumeTrash, NoTrashUsableSaysSoAndLeavesTheEntry) {
    // The place of the trash taken by a file, and no shared trash.
    t_.text("vol/.Trash-" + std::to_string(getuid()), "not a directory");
    t_.file("vol/f", 5);
    TrashOutcome o = move_to_trash(target("vol/f"));
    EXPECT_FALSE(o.moved);
    EXPECT_TRUE(o.no_trash);
    EXPECT_NE(o.error.find(t_.path("vol/f") + ": no trash on the file system of " + t_.path("vol")), std::string::npos)
        << o.error;
    EXPECT_TRUE(exists(t_.path("vol/f")));
}

TEST_F(Trash, AnEntryChangedSinceTheScanIsNotTrashed) {
    t_.file("d/f", 5);
    RemovalTarget r = target("d/f");
    t_.file("d/f.new", 6);
    ASSERT_EQ(rename(t_.path("d/f.new").c_str(), t_.path("d/f").c_str()), 0);
    TrashOutcome o = move_to_trash(r);
    EXPECT_FALSE(o.moved);
    EXPECT_FALSE(o.no_trash);
    EXPECT_EQ(o.error, t_.path("d/f") + ": changed since the scan, left alone");
    EXPECT_FALSE(exists(t_.path("data/Trash/info/f.trashinfo")));
}

}  // namespace
