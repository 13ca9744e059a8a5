# The scan switches (sizes on disk, links, file systems, excludes) on real trees.
hoardix_test(scan_switches_test hoardix_base test_support_proc)
