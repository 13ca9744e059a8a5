#include "scan/json_import.h"

bool import_scan_text(const char*, size_t, bool, ScanTree&, ImportError& err) {
    err.reason = "not implemented";
    err.offset = 0;
    return false;
}

bool import_scan_file(const std::string& file, bool disk_usage, ScanTree& t, ImportError& err) {
    (void)file;
    return import_scan_text(nullptr, 0, disk_usage, t, err);
}
