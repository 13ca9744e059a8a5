# The scan switches (sizes on disk, links, file systems, excludes) on real trees.
hoardix_test(scan_switches_test scan_switches_test.cpp)
