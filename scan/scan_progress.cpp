#include "scan/scan_progress.h"

ScanProgressFn& scan_progress_hook() {
    static ScanProgressFn hook;
    return hook;
}
