#!/usr/bin/env bash
# Builds the named libFuzzer targets; they are part of the sanitizer build (the debug preset).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
cmake --preset debug >/dev/null
build="$here/build/debug"
# Builds share a machine with others; a lock keeps parallel fuzz runs from building at once.
exec 9>"$build/.fuzz_build.lock"
flock 9
cmake --build --preset debug --target "$@" -- -j"$(nproc)" >"$build/fuzz_build.log" 2>&1 || {
  tail -30 "$build/fuzz_build.log" >&2
  exit 1
}
