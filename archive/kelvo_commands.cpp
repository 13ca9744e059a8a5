/*
 * Checks a subcommand's name and operand count in main_dispatch, so that the handlers can index
 * their arguments without testing. The ratio report is called directly, while the others run
 * inside an InterruptScope. Those handlers refuse bad operands first, then locate the archiver
 * with need_kelvo, run it through run_argv and pass a nonzero status back unchanged. A signal
 * noted in the meantime overrides whatever the handler returned.
 */
#include "archive/kelvo_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "archive/child_process.h"
#include "archive/file_status.h"
#include "archive/kelvo_convert.h"
#include "archive/kelvo_header.h"
#include "archive/kelvo_locate.h"
#include "archive/kelvo_ratio.h"
#include "archive/path_text.h"
#include "archive/refuse.h"
#include "base/dir_ops.h"
#include "base/exit_status.h"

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
    return kExitUsage;
}

// The size test comes first, so an empty string is refused before s[0] is read, and "10" fails
// although its first character is in range.
bool one_char_in(const std::string& s, char lo, char hi) { return s.size() == 1 && s[0] >= lo && s[0] <= hi; }

// A file that cannot be opened counts as lacking the magic, and so does one shorter than five
// bytes, because check_magic is given the count really read.
bool has_klvo_v5_magic(const std::string& path) {
    bool not_regular = false;
    FILE* f = open_regular_file(path, not_regular);
    if (!f) return false;
    unsigned char m[5];
    size_t n = std::fread(m, 1, sizeof m, f);
    std::fclose(f);
    return check_magic(m, n) == Magic::V5;
}

// An archive the archiver is to read must be a file; a fifo would keep it waiting.
// A missing one is left to the archiver to report.
int check_archive_operand(const std::string& archive) {
    if (path_exists(archive) && !is_regular_file(archive))
        return refuse(kExitCannot, "%s is not a file", archive.c_str());
    return kExitOk;
}

int cmd_create(const Args& a) {
    const std::string& src = a[0];
    const std::string& archive = a[1];
    // Omitted operands take these defaults, so "create src out" runs the archiver with -6 and -e
    // 4.
    std::string level = a.size() > 2 ? a[2] : "6";
    std::string ecc = a.size() > 3 ? a[3] : "4";
    // A single digit is all that may pass, since level is joined to "-" to form an option below.
    if (!one_char_in(level, '0', '9') || !one_char_in(ecc, '0', '7'))
        return refuse(kExitUsage, "level must be 0-9, ecc 0-7");
    if (!path_exists(src)) return refuse(kExitCannot, "create source %s does not exist", src.c_str());
    // same_file is false when the archive does not exist yet, so a new output passes.
    if (same_file(src, archive)) return refuse(kExitCannot, "create output %s is the source file", archive.c_str());
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    // Level 9 and ecc 2 become the arguments -c -9 -e 2 -y, followed by the two paths.
    int rc = run_argv({bin, "-c", "-" + level, "-e", ecc, "-y", operand_path(src), operand_path(archive)});
    if (rc != 0) return rc;
    // A zero status alone is not taken as success: the archive is opened again and its first bytes
    // are checked.
    if (!has_klvo_v5_magic(archive))
        return refuse(kExitInvalidArchive, "%s lacks KLVO v5 magic after create", archive.c_str());
    std::printf("created %s (%lld bytes) from %s (level %s, ecc %s)\n", archive.c_str(), file_size(archive),
                src.c_str(), level.c_str(), ecc.c_str());
    std::fflush(stdout);
    // The result is dropped on purpose: the archive is already made and checked, so a failed
    // report does not change the status of create.
    cmd_ratio(archive);
    return kExitOk;
}

int cmd_list(const std::string& archive) {
    if (int rc = check_archive_operand(archive)) return rc;
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    return run_argv({bin, "-l", operand_path(archive)});
}

int cmd_test(const std::string& archive) {
    if (int rc = check_archive_operand(archive)) return rc;
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    int rc = run_argv({bin, "-t", operand_path(archive)});
    if (rc != 0) return rc;
    std::printf("test OK: %s\n", archive.c_str());
    return kExitOk;
}

int cmd_extract(const std::string& archive, const std::string& dest) {
    if (int rc = check_archive_operand(archive)) return rc;
    std::string bin;
    if (int rc = need_kelvo(bin)) return rc;
    make_dir(dest);  // an existing directory is fine; anything else makes the archiver fail
    int rc = run_argv({bin, "-d", "-y", operand_path(archive), operand_path(dest)});
    if (rc != 0) return rc;
    std::printf("extracted %s -> %s\n", archive.c_str(), dest.c_str());
    return kExitOk;
}

// The subcommands that run a tool; an interrupting signal ends the tool and
// unwinds through the command's own clean-up, then becomes the exit status.
int run_tool_command(const std::string& sub, const Args& a) {
    // The scope has to outlive both the handler and the interrupt_signal call below, which on
    // Windows reports 0 once the scope has ended.
    InterruptScope scope;
    int rc = kExitUsage;
    if (sub == "convert") rc = cmd_convert(a[0], a[1]);
    else if (sub == "create") rc = cmd_create(a);
    else if (sub == "list") rc = cmd_list(a[0]);
    else if (sub == "test") rc = cmd_test(a[0]);
    else if (sub == "extract") rc = cmd_extract(a[0], a[1]);
    if (int sig = interrupt_signal()) return kRunSignalBase + sig;
    return rc;
}

}  // namespace

int main_dispatch(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string sub = argv[1];
    // With only a subcommand given, argv + 2 equals argv + argc and the list is empty.
    const Args a(argv + 2, argv + argc);
    const size_t n = a.size();
    if (sub == "ratio" && n == 1) return cmd_ratio(a[0]);
    // These counts are what the handlers rely on: create reads a[0] and a[1] unconditionally and
    // tests the size only for a[2] and a[3].
    bool known = (sub == "convert" && n == 2) || (sub == "create" && n >= 2 && n <= 4) ||
                 (sub == "list" && n == 1) || (sub == "test" && n == 1) || (sub == "extract" && n == 2);
    return known ? run_tool_command(sub, a) : usage();
}

}  // namespace kelvowrap
