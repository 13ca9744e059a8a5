// The usage text hoardix's common options parser prints for --help and after
// every usage error, as the tests expect it byte for byte.
#pragma once

inline const char* const kHoardixUsage =
    "usage: hoardix [common options] [app options]\n"
    "app options: --kelvo --depth --logic --min-size --selftest --tree --disk-usage --no-follow "
    "-x --one-file-system --exclude --exclude-from --export --import --compare --list --files --types --sort --reverse --window --tui --print-on-exit "
    "(common options come first; --logic ... is verbatim)\n"
    "common options:\n"
    "  --help                 show this help and exit 0 (no GUI)\n"
    "  --version              print app name + version and exit 0\n"
    "  --theme <name>         color theme (bare --theme lists themes, exit 0)\n"
    "  --theme=<name>         same; QUILLET_THEME env fallback, CLI wins\n"
    "  --geometry WxH         window size, 200x150..7680x4320\n"
    "  --fullscreen           fullscreen window\n"
    "  --screenshot FILE.png  capture own window after settle, then exit\n"
    "  --verbose / --quiet    log verbosity\n"
    "  --render-mode MODE     immediate|dirty|retained (default retained;\n"
    "                         QUILLET_RENDER_MODE env fallback)\n"
    "  --prerender            retained + warm caches on first frame\n"
    "  --logging FILE.csv     CSV log (append; header timestamp,app,event,root_fs_free_bytes,root_fs_used_bytes)\n"
    "  --interval SECONDS     logging sample interval (default 5, must be > 0)\n";
