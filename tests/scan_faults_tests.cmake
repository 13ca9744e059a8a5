# The scan under faults: huge sizes, descriptor limits, hostile names, signals.
if(NOT WIN32)
  hoardix_test(huge_sizes_test huge_sizes_test.cpp)
endif()
if(NOT WIN32)
  hoardix_test(descriptor_limit_test descriptor_limit_test.cpp)
  target_compile_definitions(descriptor_limit_test PRIVATE HOARDIX_BIN="$<TARGET_FILE:hoardix>")
endif()
