/*
 * Checks only that DISPLAY exists, without trying to connect to it.
 */
#include "app/window_launch.h"

#include <cstdlib>

bool window_available() { return std::getenv("DISPLAY") != nullptr; }

void leave_own_console() {}
