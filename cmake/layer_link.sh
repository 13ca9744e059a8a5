#!/bin/sh
# Links one layer's check program (see cmake/layer_rules.cmake). When the link
# fails because an object of the layer needs what only a layer above has, says
# so in the terms of the layer table, one line per file and symbol:
#   framework/ql_design.cpp: uses print_result(Result const&) from layer app, but layer framework may use only base, x11 (cmake/layers.cmake)
#   layer_link.sh LAYER ALLOWED NM BINARY_DIR "LAYER:FOLDER ..." -- LINK COMMAND...
set -u
layer=$1 allowed=$2 nm=$3 bindir=$4 folders=$5
shift 6
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if "$@" >"$log" 2>&1; then
  cat "$log"
  exit 0
fi
cat "$log" >&2

# "lib|object|symbol" for each undefined reference, the object from the line
# before it: ".../libhoardix_framework.a(ql_design.cpp.o): in function ...".
needs=$(awk '
  match($0, /libhoardix_[a-z0-9]+\.a\([^)]*\)/) {
    obj = substr($0, RSTART, RLENGTH); lib = obj; sub(/\.a\(.*/, "", lib); sub(/^libhoardix_/, "", lib)
    o = obj; sub(/^[^(]*\(/, "", o); sub(/\.o\)$/, "", o)
  }
  /undefined reference to `/ {
    s = $0; sub(/.*undefined reference to `/, "", s); sub(/'\''$/, "", s)
    print lib "|" o "|" s
  }' "$log" | sort -u)
[ -n "$needs" ] || exit 1

# The layer whose library defines a symbol, from the libraries built so far.
holder() {
  for lib in $(find "$bindir" -name 'libhoardix_*.a' | sort); do
    if "$nm" -C --defined-only "$lib" 2>/dev/null |
       awk -v s="$1" '{ line = $0; sub(/^[0-9a-fA-F]* *[A-Za-z] /, "", line); if (line == s) found = 1 } END { exit !found }'; then
      name=${lib##*/libhoardix_}
      echo "${name%.a}"
      return
    fi
  done
}

folder_of() {
  for pair in $folders; do
    [ "${pair%%:*}" = "$1" ] && echo "${pair#*:}" && return
  done
  echo "$1"
}

# A lower layer's own breach shows in its own check, with its own rule.
own=$(echo "$needs" | awk -F'|' -v l="$layer" '$1 == l')
if [ -z "$own" ]; then
  echo "layer $layer: fails through a layer below it, whose own check names the breach" >&2
  exit 1
fi
echo "$own" | while IFS='|' read -r lib obj sym; do
  file="$(folder_of "$lib")/$obj"
  from=$(holder "$sym")
  if [ -n "$from" ]; then
    echo "$file: uses $sym from layer $from, but layer $layer may use only $allowed (cmake/layers.cmake)" >&2
  else
    echo "$file: uses $sym, which no layer has; layer $layer may use only $allowed (cmake/layers.cmake)" >&2
  fi
done
exit 1
