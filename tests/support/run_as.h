// Running the program under test as another user, for trees root could read anyway.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/proc.h"

// Runs hoardix with the given user and group id and no supplementary groups.
// ok is false when the switch could not be made (not root, or no setpriv).
struct RunAsOutput {
    bool ok = false;
    ProcOutput proc;
};
RunAsOutput run_hoardix_as(int uid, const std::vector<std::string>& args, const ProcOptions& opt = ProcOptions());

// Runs work in a forked child as the given user and group id (root may remove
// anything, so a permission is only tested as another user) and returns what
// it gave back; "" when the switch failed.
std::string output_as_user(int uid, const std::function<std::string()>& work);

// Gives the tree at root, root included, to the given user and group id,
// links as links; false when any entry could not be given.
bool give_tree_to(const std::string& root, int uid);
