// The scan window's widgets, created once by its start-up and kept until exit.
#pragma once

#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/list_view.h"
#include "widgets/text_view.h"
#include "widgets/window_globals.h"

extern GtkLabel *g_dir_label, *g_top_label, *g_minsize_label, *g_depth_label, *g_tree_label;
extern GtkLabel *g_status_label, *g_summary_label;
extern GtkEntry *g_dir_entry, *g_top_entry, *g_minsize_entry, *g_depth_entry;
extern GtkCheckButton* g_tree_check;
// The scan switches: what the scan counts, as the console's switches.
extern GtkLabel* g_exclude_label;
extern GtkEntry* g_exclude_entry;
extern GtkCheckButton *g_disk_usage_check, *g_no_follow_check, *g_one_fs_check;
extern GtkButton *g_scan_button, *g_selftest_button, *g_mock_button, *g_up_button;
extern GtkTextView* g_view;
extern GtkListView* g_list;  // in the view's place while a listing is shown
extern GtkEntry* g_focused_entry;  // the field that has the keys; null while another control has them

