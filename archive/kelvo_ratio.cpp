#include "archive/kelvo_ratio.h"

#include <cstdio>

#include "archive/kelvo_header.h"
#include "archive/path_text.h"

namespace kelvowrap {

int cmd_ratio(const std::string& archive) {
    FILE* in = std::fopen(archive.c_str(), "rb");
    if (!in) {
        std::perror(archive.c_str());
        return 2;
    }
    int rc = read_file_header(in, archive, stderr);
    RatioTotals totals;
    if (rc == 0) rc = read_entries(in, stdout, stderr, totals);
    std::fclose(in);
    if (rc != 0) return rc;
    print_ratio_totals(stdout, totals, file_size(archive));
    return 0;
}

}  // namespace kelvowrap
