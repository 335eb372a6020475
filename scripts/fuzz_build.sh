#!/usr/bin/env bash
# Builds the named libFuzzer targets with clang in build/fuzz (configured on first use).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/fuzz"
if [[ ! -f "$build/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGARRIVON_FUZZ=ON -DGARRIVON_TESTS=OFF -DGARRIVON_BENCH=OFF >/dev/null
fi
# Builds share a machine with others; a lock keeps parallel fuzz runs from building at once.
exec 9>"$build/.build.lock"
flock 9
cmake --build "$build" --target "$@" -- -j"${GARRIVON_FUZZ_JOBS:-6}" >"$build/build.log" 2>&1 || {
  tail -30 "$build/build.log" >&2
  exit 1
}
