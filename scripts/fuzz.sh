#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds: scripts/fuzz.sh TARGET SECONDS
# TARGET is wave_file, resource_json or stored_values. Builds what it needs in the sanitizer build
# (build/debug, clang), seeds the run with every shipped file of its kind, keeps the growing corpus
# in build/fuzz/corpus/TARGET and any crashing input in build/fuzz/findings/TARGET. Exits non-zero
# when the fuzzer found a crash, a leak or a hang.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: fuzz.sh TARGET SECONDS}"
seconds="${2:?usage: fuzz.sh TARGET SECONDS}"
case "$target" in
  wave_file) seeds=("$here"/data/*.json) ;;
  resource_json) mapfile -t seeds < <(find "$here/data/resources" -name '*.json') ;;
  stored_values) seeds=("$here"/fuzz/stored_seeds/*) ;;
  *) echo "fuzz.sh: unknown target '$target' (wave_file, resource_json, stored_values)" >&2; exit 2 ;;
esac
build="$here/build/fuzz"
"$here/scripts/fuzz_build.sh" "${target}_fuzz"
fuzzer="$here/build/debug/fuzz/${target}_fuzz"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
seeddir="$build/seeds/$target"
mkdir -p "$corpus" "$findings" "$seeddir"
for f in "${seeds[@]}"; do [[ -f "$f" ]] && cp "$f" "$seeddir/"; done

log="$build/$target.log"
set +e
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeddir" >"$log" 2>&1
rc=$?
set -e
execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")"
crashes="$(find "$findings" -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' | wc -l)"
hangs="$(find "$findings" -name 'timeout-*' | wc -l)"
echo "fuzz $target: ${seconds} s, $execs executions, $crashes crashes, $hangs hangs (log $log)"
if ((rc != 0)); then
  tail -40 "$log" >&2
  exit 1
fi
