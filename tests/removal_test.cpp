// Removals on real trees: each case a tree, the entry as the scan would have
// recorded it, a change made behind the scan's back, and what must be gone,
// what must stay and what the outcome says, counted by hand.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "act/removal.h"
#include "tests/support/run_as.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_tree.h"

namespace {

DirId id_of(const std::string& path, bool follow = true) {
    struct stat st;
    EXPECT_EQ(follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st), 0) << path;
    return DirId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry rel below root as a scan that follows links records it.
RemovalTarget target(const TempTree& t, const std::string& rel) {
    RemovalTarget r;
    const size_t slash = rel.rfind('/');
    r.parent = slash == std::string::npos ? t.root() : t.path(rel.substr(0, slash));
    r.name = slash == std::string::npos ? rel : rel.substr(slash + 1);
    r.parent_id = id_of(r.parent);
    struct stat st, lst;
    EXPECT_EQ(stat(t.path(rel).c_str(), &st), 0);
    EXPECT_EQ(lstat(t.path(rel).c_str(), &lst), 0);
    r.id = id_of(t.path(rel));
    r.dir = S_ISDIR(st.st_mode);
    r.link = S_ISLNK(lst.st_mode);
    return r;
}

bool has_error(const RemovalOutcome& o, const std::string& text) {
    for (const std::string& e : o.errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

TEST(Removal, AFileGoesAndCountsItsLength) {
    TempTree t;
    t.file("a", 3000);
    t.file("b", 10);
    RemovalOutcome o = remove_entry(target(t, "a"), false);
    EXPECT_TRUE(o.gone);
    EXPECT_EQ(o.files, 1);
    EXPECT_EQ(o.bytes, 3000);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_FALSE(exists(t.path("a")));
    EXPECT_TRUE(exists(t.path("b")));
}

TEST(Removal, ATreeGoesWithEveryFileCounted) {
    TempTree t;
    t.file("d/a", 100);
    t.file("d/e/b", 20);
    t.file("d/e/f/c", 3);
    t.dir("d/empty");
    t.symlink("d/e/inner", "../../keep");  // a link inside goes as a link
    t.file("keep/k", 7);
    RemovalOutcome o = remove_entry(target(t, "d"), false);
    EXPECT_TRUE(o.gone);
    EXPECT_EQ(o.files, 3);
    EXPECT_EQ(o.bytes, 123);
    EXPECT_TRUE(o.errors.empty()) << o.errors[0];
    EXPECT_FALSE(exists(t.path("d")));
    EXPECT_TRUE(exists(t.path("keep/k")));
}

TEST(Removal, ALinkToADirectoryOutsideGoesAndItsTargetStays) {
    TempTree t;
    t.file("outside/big", 5000);
    t.file("in/x", 1);
    t.symlink("in/link", t.path("outside"));
    RemovalTarget r = target(t, "in/link");
    ASSERT_TRUE(r.link && r.dir);
    RemovalOutcome o = remove_entry(r, false);
    EXPECT_TRUE(o.gone);
    EXPECT_EQ(o.files, 0);
    EXPECT_EQ(o.bytes, 0);
    EXPECT_FALSE(exists(t.path("in/link")));
    EXPECT_TRUE(exists(t.path("outside/big")));
}

TEST(Removal, ADirectorySwappedForALinkIsLeftAloneAndSaysSo) {
    TempTree t;
    t.file("in/d/a", 10);
    t.file("outside/precious", 99);
    RemovalTarget r = target(t, "in/d");
    // After the scan: the directory moved away, a link to an outside tree in its place.
    ASSERT_EQ(rename(t.path("in/d").c_str(), t.path("in/d.old").c_str()), 0);
    t.symlink("in/d", t.path("outside"));
    RemovalOutcome o = remove_entry(r, false);
    EXPECT_FALSE(o.gone);
    EXPECT_FALSE(o.touched);
    EXPECT_TRUE(has_error(o, t.path("in/d") + ": now a symbolic link, left alone"));
    EXPECT_TRUE(exists(t.path("outside/precious")));
    EXPECT_TRUE(exists(t.path("in/d")));
}

TEST(Removal, AnEntryChangedSinceTheScanIsLeftAlone) {
    TempTree t;
    t.file("f", 10);
    t.file("d/x", 10);
    RemovalTarget f = target(t, "f"), d = target(t, "d");
    // The same names, new inodes: made beside and renamed over, so no inode can come back.
    t.file("f.new", 20);
    ASSERT_EQ(rename(t.path("f.new").c_str(), t.path("f").c_str()), 0);
    ASSERT_EQ(rename(t.path("d").c_str(), t.path("d.old").c_str()), 0);
    t.file("d/y", 5);
    for (const RemovalTarget& r : {f, d}) {
        RemovalOutcome o = remove_entry(r, false);
        EXPECT_FALSE(o.touched) << r.name;
        EXPECT_TRUE(has_error(o, removal_path(r) + ": changed since the scan, left alone")) << r.name;
    }
    EXPECT_TRUE(exists(t.path("f")));
    EXPECT_TRUE(exists(t.path("d/y")));
}

TEST(Removal, AParentThatIsNoLongerTheOneScannedIsNotEntered) {
    TempTree t;
    t.file("p/f", 10);
    RemovalTarget r = target(t, "p/f");
    ASSERT_EQ(rename(t.path("p").c_str(), t.path("p.old").c_str()), 0);
    t.file("p/f", 10);
    RemovalOutcome o = remove_entry(r, false);
    EXPECT_FALSE(o.touched);
    EXPECT_TRUE(has_error(o, t.path("p") + ": not the directory scanned, left alone"));
    EXPECT_TRUE(exists(t.path("p/f")));
}

TEST(Removal, AMountPointBelowIsNotEnteredAndTheRestGoes) {
    TempTree t;
    t.file("d/a", 40);
    t.dir("d/m");
    SmallTmpfs fs;
    std::string why;
    if (!fs.mount(t.path("d/m"), 1 << 20, why)) GTEST_SKIP() << why;
    t.file("d/m/inside", 8);
    RemovalOutcome o = remove_entry(target(t, "d"), false);
    EXPECT_FALSE(o.gone);
    EXPECT_TRUE(o.touched);
    EXPECT_EQ(o.files, 1);
    EXPECT_EQ(o.bytes, 40);
    EXPECT_TRUE(has_error(o, t.path("d/m") + ": a mount point, not entered"));
    EXPECT_TRUE(exists(t.path("d/m/inside")));
    EXPECT_FALSE(exists(t.path("d/a")));
    // The mount point itself chosen: not entered either.
    RemovalOutcome m = remove_entry(target(t, "d/m"), false);
    EXPECT_FALSE(m.touched);
    EXPECT_TRUE(has_error(m, t.path("d/m") + ": a mount point, not entered"));
    EXPECT_TRUE(exists(t.path("d/m/inside")));
}

// A bind mount of a directory of the same file system: the same device, another mount.
TEST(Removal, ABindMountBelowIsNotEnteredEither) {
    TempTree t;
    t.file("elsewhere/kept", 8);
    t.file("d/a", 40);
    t.dir("d/b");
    if (mount(t.path("elsewhere").c_str(), t.path("d/b").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind mount: " << std::strerror(errno);
    RemovalOutcome o = remove_entry(target(t, "d"), false);
    umount2(t.path("d/b").c_str(), MNT_DETACH);
    EXPECT_FALSE(o.gone);
    EXPECT_EQ(o.files, 1);
    EXPECT_TRUE(has_error(o, t.path("d/b") + ": a mount point, not entered"));
    EXPECT_TRUE(exists(t.path("elsewhere/kept")));
}

TEST(Removal, UnderDiskUsageAFileWithAnotherNameFreesNothing) {
    TempTree t;
    t.file("d/one", 10000);
    t.file("d/linked", 10000);
    ASSERT_EQ(link(t.path("d/linked").c_str(), t.path("other").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(t.path("d/one").c_str(), &st), 0);
    RemovalOutcome o = remove_entry(target(t, "d"), true);
    EXPECT_TRUE(o.gone);
    EXPECT_EQ(o.files, 2);
    EXPECT_EQ(o.bytes, static_cast<int64_t>(st.st_blocks) * 512);  // one's space alone
    EXPECT_TRUE(o.shared_left);
    EXPECT_TRUE(exists(t.path("other")));
}

// Root may remove anything: the case runs as another user, in a child.
TEST(Removal, AReadOnlyDirectoryPartwayStopsOnlyWhatItHolds) {
    TempTree t;
    t.file("d/a", 10);
    t.file("d/ro/x", 20);
    t.file("d/ro/sub/y", 30);
    t.file("d/z", 40);
    const uid_t nobody = 65534;
    ASSERT_TRUE(give_tree_to(t.root(), nobody));
    ASSERT_EQ(chmod(t.path("d/ro").c_str(), 0555), 0);
    RemovalTarget r = target(t, "d");
    const std::string got = output_as_user(nobody, [&] {
        RemovalOutcome o = remove_entry(r, false);
        std::string s = std::to_string(o.gone) + " " + std::to_string(o.files) + " " + std::to_string(o.bytes) + "\n";
        for (const std::string& e : o.errors) s += e + "\n";
        return s;
    });
    // a, z and y went (sub is writable); x and sub need ro writable to go, so ro and d stay.
    EXPECT_EQ(got, "0 3 80\n" + t.path("d/ro/x") + ": Permission denied\n" + t.path("d/ro/sub") +
                       ": Permission denied\n");
    EXPECT_TRUE(exists(t.path("d/ro/x")));
    EXPECT_TRUE(exists(t.path("d/ro/sub")));
    EXPECT_FALSE(exists(t.path("d/ro/sub/y")));
    EXPECT_FALSE(exists(t.path("d/a")));
    EXPECT_FALSE(exists(t.path("d/z")));
    chmod(t.path("d/ro").c_str(), 0755);
}

}  // namespace
