/*
 * Gives a bare name, leaving the PATH lookup to its user.
 */
#include "app/file_manager.h"

std::string file_manager_program() { return "xdg-open"; }
