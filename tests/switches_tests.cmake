# The scan switches (sizes on disk, links, file systems, excludes) on real trees.
if(NOT WIN32)
  hoardix_test(scan_switches_test scan_switches_test.cpp)
endif()
