/*
 * Builds the candidate names from PATHEXT and tells batch files by their last four significant
 * characters.
 */
#include "archive/program_files.h"

#include <cctype>
#include <cstdlib>

namespace kelvowrap {

std::vector<std::string> program_file_names(const std::string& path) {
    std::vector<std::string> names = {path};
    const char* env = std::getenv("PATHEXT");
    std::string exts = env && *env ? env : ".COM;.EXE;.BAT;.CMD";
    size_t start = 0;
    while (start <= exts.size()) {
        size_t end = exts.find(';', start);
        if (end == std::string::npos) end = exts.size();
        // Empty elements are skipped: "k" with ".COM;;.EXE" gives "k", "k.COM" and "k.EXE".
        if (end > start) names.push_back(path + exts.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Windows drops trailing dots and blanks from a file name, so "kelvo.bat. "
// is the batch file too.
bool runs_through_command_shell(const std::string& path) {
    size_t end = path.find_last_not_of(". ");
    // The ending needs four characters up to end. In "kelvo.bat. " end is 8, so the extension is
    // cut from index 5.
    if (end == std::string::npos || end < 3) return false;
    std::string ext = path.substr(end - 3, 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bat" || ext == ".cmd";
}

}  // namespace kelvowrap
