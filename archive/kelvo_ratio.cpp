/*
 * Runs the ratio report as one pass over the open archive: the header is checked first, then
 * read_entries prints the rows and fills the totals for the closing summary.
 */
#include "archive/kelvo_ratio.h"

#include <cstdio>

#include "archive/file_status.h"
#include "archive/kelvo_header.h"
#include "archive/refuse.h"
#include "base/exit_status.h"

namespace kelvowrap {

int cmd_ratio(const std::string& archive) {
    bool not_regular = false;
    FILE* in = open_regular_file(archive, not_regular);
    if (not_regular) return refuse(kExitCannot, "%s is not a file", archive.c_str());
    if (!in) {
        std::perror(archive.c_str());
        return kExitCannot;
    }
    int rc = read_file_header(in, archive, stderr);
    RatioTotals totals;
    if (rc == kExitOk) rc = read_entries(in, stdout, stderr, totals);
    std::fclose(in);
    // A list cut short ends here, so its rows may be out already but no totals follow.
    if (rc != kExitOk) return rc;
    print_ratio_totals(stdout, totals, file_size(archive));
    return kExitOk;
}

}  // namespace kelvowrap
