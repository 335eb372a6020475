#!/usr/bin/env bash
# Builds the named libFuzzer targets; they are part of the sanitizer build (the debug preset).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="$here/build/debug"
mkdir -p "$build"
# Parallel fuzz runs share one build folder; the lock keeps them from configuring it at once
# (CMake rewrites its generated files in place) or building at once.
exec 9>"$build/.fuzz_build.lock"
flock 9
cmake --preset debug >/dev/null
cmake --build --preset debug --target "$@" -- -j"$(nproc)" >"$build/fuzz_build.log" 2>&1 || {
  tail -30 "$build/fuzz_build.log" >&2
  exit 1
}
