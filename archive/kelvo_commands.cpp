#include "archive/kelvo_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "archive/child_process.h"
#include "archive/kelvo_convert.h"
#include "archive/kelvo_locate.h"
#include "archive/kelvo_ratio.h"
#include "archive/path_text.h"
#include "base/dir_ops.h"

namespace kelvowrap {

namespace {

typedef std::vector<std::string> Args;

int usage() {
    std::fputs("usage: --kelvo create <src> <archive.kelvo> [level 0-9] [ecc 0-7]\n"
               "       --kelvo list <archive.kelvo>\n"
               "       --kelvo extract <archive.kelvo> <destdir>\n"
               "       --kelvo test <archive.kelvo>\n"
               "       --kelvo ratio <archive.kelvo>\n"
               "       --kelvo convert <in> <out>   (.tar/.tar.gz/.tgz/.zip/.gz <-> .kelvo)\n",
               stderr);
    return 2;
}

bool one_char_in(const std::string& s, char lo, char hi) { return s.size() == 1 && s[0] >= lo && s[0] <= hi; }

bool has_klvo_v5_magic(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char m[5];
    size_t n = std::fread(m, 1, sizeof m, f);
    std::fclose(f);
    return n == sizeof m && m[0] == 'K' && m[1] == 'L' && m[2] == 'V' && m[3] == 'O' && m[4] == 5;
}

int cmd_create(const Args& a) {
    const std::string& src = a[0];
    const std::string& archive = a[1];
    std::string level = a.size() > 2 ? a[2] : "6";
    std::string ecc = a.size() > 3 ? a[3] : "4";
    if (!one_char_in(level, '0', '9') || !one_char_in(ecc, '0', '7')) {
        std::fputs("kelvo-wrap: level must be 0-9, ecc 0-7\n", stderr);
        return 2;
    }
    if (!path_exists(src)) {
        std::fprintf(stderr, "kelvo-wrap: create source %s does not exist\n", src.c_str());
        return 2;
    }
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    int rc = run_argv({bin, "-c", "-" + level, "-e", ecc, "-y", operand_path(src), operand_path(archive)});
    if (rc != 0) return rc;
    if (!has_klvo_v5_magic(archive)) {
        std::fprintf(stderr, "kelvo-wrap: %s lacks KLVO v5 magic after create\n", archive.c_str());
        return 3;
    }
    std::printf("created %s (%lld bytes) from %s (level %s, ecc %s)\n", archive.c_str(), file_size(archive),
                src.c_str(), level.c_str(), ecc.c_str());
    std::fflush(stdout);
    cmd_ratio(archive);
    return 0;
}

int cmd_list(const std::string& archive) {
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    return run_argv({bin, "-l", operand_path(archive)});
}

int cmd_test(const std::string& archive) {
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    int rc = run_argv({bin, "-t", operand_path(archive)});
    if (rc != 0) return rc;
    std::printf("test OK: %s\n", archive.c_str());
    return 0;
}

int cmd_extract(const std::string& archive, const std::string& dest) {
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    make_dir(dest);  // an existing directory is fine; anything else makes the archiver fail
    int rc = run_argv({bin, "-d", "-y", operand_path(archive), operand_path(dest)});
    if (rc != 0) return rc;
    std::printf("extracted %s -> %s\n", archive.c_str(), dest.c_str());
    return 0;
}

}  // namespace

int main_dispatch(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string sub = argv[1];
    const Args a(argv + 2, argv + argc);
    const size_t n = a.size();
    if (sub == "ratio" && n == 1) return cmd_ratio(a[0]);
    if (sub == "convert" && n == 2) return cmd_convert(a[0], a[1]);
    if (sub == "create" && n >= 2 && n <= 4) return cmd_create(a);
    if (sub == "list" && n == 1) return cmd_list(a[0]);
    if (sub == "test" && n == 1) return cmd_test(a[0]);
    if (sub == "extract" && n == 2) return cmd_extract(a[0], a[1]);
    return usage();
}

}  // namespace kelvowrap
