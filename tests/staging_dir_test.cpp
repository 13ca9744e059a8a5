// Staging directories and their guarded removal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive/path_text.h"
#include "archive/staging_dir.h"

namespace {

// Wherever the system keeps temporary files (on Windows not in /tmp), what
// was made is what the guard lets the removal take again.
TEST(StagingDir, IsNewAndRemovedWithItsContent) {
    std::string a, b;
    ASSERT_TRUE(kelvowrap::make_staging_dir(a));
    ASSERT_TRUE(kelvowrap::make_staging_dir(b));
    EXPECT_NE(a, b);
    EXPECT_TRUE(kelvowrap::is_staging_dir_path(a));
    // The guard accepts the staging directory itself, not a path below it.
    EXPECT_FALSE(kelvowrap::is_staging_dir_path(a + "/inner"));
    std::filesystem::create_directories(a + "/stage/sub");
    std::ofstream(a + "/stage/sub/f") << "x";
    kelvowrap::rm_rf(a);
    kelvowrap::rm_rf(b);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
}

}  // namespace

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/kelvo_fixture.h"

namespace {

// Made with mkdtemp so that parallel tests never share a name.
std::string make_dir(const std::string& templ) {
    // mkdtemp overwrites the X's in place, hence the copy. A failure gives an empty string, which
    // callers must check before building paths from it.
    std::string p = templ;
    return mkdtemp(&p[0]) ? p : "";
}

TEST(RmRf, RemovesOnlyAStagingDirectoryItself) {
    std::string staging = make_dir("/tmp/kelvo-convert-XXXXXX");
    // Differs from a staging name only by the missing dash before the random part.
    std::string nodash = make_dir("/tmp/kelvo-convertXXXXXX");
    std::string other = make_dir("/tmp/kelvo-keep-XXXXXX");
    ASSERT_FALSE(staging.empty() || nodash.empty() || other.empty());
    ASSERT_EQ(mkdir((staging + "/inner").c_str(), 0700), 0);

    // In turn: another prefix, the missing dash, a path that starts like a staging directory but
    // climbs out through "..", a directory inside one, and the bare prefix with nothing after it.
    for (const std::string& p : {other, nodash, staging + "/../" + kelvowrap::base_name(other), staging + "/inner",
                                 std::string("/tmp/kelvo-convert-")}) {
        kelvowrap::rm_rf(p);
    }
    EXPECT_TRUE(exists(other));
    EXPECT_TRUE(exists(nodash));
    EXPECT_TRUE(exists(staging + "/inner"));

    // Now the directory is named directly and goes together with inner, which shows that the
    // refusals above came from the form of the path.
    kelvowrap::rm_rf(staging);
    EXPECT_FALSE(exists(staging));
    rmdir(nodash.c_str());
    rmdir(other.c_str());
}

// Unpacked archives can hold read-only directories; an ordinary user's rm could not empty them.
TEST(RmRf, RemovesReadOnlyDirectoriesOfAnOrdinaryUser) {
    // Permission bits do not stop root, so the removal has to run under another user id, and only
    // root can hand over the files and switch to it.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    std::string staging = make_dir("/tmp/kelvo-convert-XXXXXX");
    ASSERT_FALSE(staging.empty());
    const std::string ro = staging + "/stage/ro", closed = staging + "/stage/closed";
    for (const std::string& d : {staging + "/stage", ro, ro + "/inner", closed}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    for (const std::string& f : {ro + "/f", ro + "/inner/g", closed + "/h"}) {
        int fd = open(f.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    // The staging directory changes owner too: in a sticky /tmp an ordinary user can remove only
    // entries of their own.
    for (const std::string& p : {staging, staging + "/stage", ro, ro + "/inner", closed, ro + "/f", ro + "/inner/g",
                                 closed + "/h"}) {
        ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
    }
    // Mode 0500 lets the owner list the directory but not delete from it; mode 0 on the other
    // forbids even listing. The modes come last, once everything inside exists.
    ASSERT_EQ(chmod(ro.c_str(), 0500), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, because after setuid the process may no longer change it. Status
        // 99 tells a failed switch from a finished removal.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
        kelvowrap::rm_rf(staging);
        // _exit keeps the forked copy of the test process from running exit handlers or flushing
        // inherited output a second time.
        _exit(0);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_FALSE(exists(staging));
    // Still root here, so a tree the child failed to remove does not stay behind.
    if (exists(staging)) kelvowrap::rm_rf(staging);
}

// What a link in an unpacked archive points at is never removed with it.
TEST(RmRf, RemovesLinksWithoutFollowingThem) {
    TempTree outside;
    outside.text("dir/keep.txt", "keep");
    outside.text("file.txt", "keep");
    std::string staging = make_dir("/tmp/kelvo-convert-XXXXXX");
    ASSERT_FALSE(staging.empty());
    ASSERT_EQ(mkdir((staging + "/stage").c_str(), 0700), 0);
    // A removal that descended through this link would delete keep.txt outside the staging
    // directory.
    ASSERT_EQ(symlink(outside.path("dir").c_str(), (staging + "/stage/dirlink").c_str()), 0);
    ASSERT_EQ(symlink(outside.path("file.txt").c_str(), (staging + "/stage/filelink").c_str()), 0);
    kelvowrap::rm_rf(staging);
    EXPECT_FALSE(exists(staging));
    EXPECT_EQ(read_file(outside.path("dir/keep.txt")), "keep");
    EXPECT_EQ(read_file(outside.path("file.txt")), "keep");
}

}  // namespace
#endif
