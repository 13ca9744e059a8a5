/*
 * Plants a fake explorer.exe in a temporary folder, makes that the current folder while
 * file_manager_program picks its program, then checks the answer without regard to case.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "app/file_manager.h"
#include "base/utf16_win32.h"
#include "tests/support/temp_tree.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An explorer.exe planted in the current folder is never the one run.
TEST(FileManager, IsTheWindowsFoldersExplorerByItsFullPath) {
    TempTree tree;
    tree.text("explorer.exe", "MZ planted\n");
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(utf8_to_wide(tree.root()).c_str()));
    const std::string program = file_manager_program();
    // Windows will not remove a folder that is a process's current one, so the old one returns
    // before tree goes out of scope.
    SetCurrentDirectoryW(before);
    EXPECT_EQ(lower(program), "c:\\windows\\explorer.exe");  // wine's Windows folder
    EXPECT_NE(GetFileAttributesW(utf8_to_wide(program).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
