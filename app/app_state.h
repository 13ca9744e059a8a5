// The program's process-wide records, built before main runs.
#pragma once

#include "framework/ql_options.h"

extern QlOptions g_opts;
extern const QlTheme* g_theme;  // the selected theme, copied from g_opts after parsing
