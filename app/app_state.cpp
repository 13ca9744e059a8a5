/*
 * Defines the parsed options and the theme pointer, null until main.
 */
#include "app/app_state.h"

QlOptions g_opts;
const QlTheme* g_theme = nullptr;
