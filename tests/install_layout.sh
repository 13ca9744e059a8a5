#!/bin/sh
# cmake --install puts the program, and nothing of the tests, under the prefix.
set -eu
build=$1
exe=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
got=$(cd "$prefix" && find . -type f | sort)
if [ "$got" != "./bin/$exe" ]; then
  echo "installed files: $got (want ./bin/$exe only)" >&2
  exit 1
fi
[ -x "$prefix/bin/$exe" ]
