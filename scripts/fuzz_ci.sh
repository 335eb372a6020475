#!/usr/bin/env bash
# CI: every fuzz target for a while (60 s each by default), side by side.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
targets=(wave_file resource_json stored_values)
"$here/scripts/fuzz_build.sh" "${targets[@]/%/_fuzz}"
pids=()
for t in "${targets[@]}"; do
  "$here/scripts/fuzz.sh" "$t" "$seconds" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit "$failed"
