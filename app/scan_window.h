// The scan window, opened for a bare command line when a display is named.
#pragma once

int gui_main();
