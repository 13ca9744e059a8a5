// Where --export puts a scan. A file is replaced only by a whole new one,
// made beside it after the scan (so the scan never counts it) and renamed over
// it once every byte is written; a scan that falls short, a failed write or a
// stop signal leaves what was there. A fifo, a device or "-" (standard
// output) is written directly and never removed.
#pragma once

#include <cstdio>
#include <string>

#include "scan/json_export.h"

class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Before the scan: false with the error line when to cannot be written,
    // so that nothing is scanned.
    bool open(const std::string& to, std::string& error);
    // After a complete scan: false with the error line when it was not written.
    bool write(const ScanTree& t, const ExportMeta& meta, std::string& error);
    bool to_stdout() const { return to_ == "-"; }

private:
    std::string cannot(const std::string& why) const;
    std::string to_;
    FILE* direct_ = nullptr;  // a fifo, a device or standard output
};
