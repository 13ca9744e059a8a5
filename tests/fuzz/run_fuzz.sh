#!/bin/sh
# Runs the fuzzer for a bounded time over the seed corpus; what it finds goes
# to a scratch directory, never into the source tree.
# usage: run_fuzz.sh FUZZER SEED_DIR SECONDS
set -eu
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$1" -max_total_time="$3" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "$2"
