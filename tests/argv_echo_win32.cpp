// Prints each argument it was given on a line of its own, as UTF-8, the way
// Windows splits its command line: what a child started with that line sees.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/utf16_win32.h"

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 99;
    for (int i = 1; i < argc; ++i) std::printf("[%s]\n", wide_to_utf8(argv[i]).c_str());
    std::fflush(stdout);
    return 0;
}
