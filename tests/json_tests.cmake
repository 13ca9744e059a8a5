# Saved scans: the reader on good and hostile files, the export of real
# trees, and the round trips through ncdu and gdu.
hoardix_test(json_import_test hoardix_scan)
if(NOT WIN32)
  hoardix_test(json_export_test test_support_proc)
endif()
