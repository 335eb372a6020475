#!/usr/bin/env bash
# Checks the folder layers, installs what is missing, builds, and runs every test: the optimised
# game and its benchmarks with the balance sweep, then every other test suite in the debug build
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the packaged game unpacked outside
# the checkout, headless, then the crash test beside the fuzzers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
started=$SECONDS
# Runs one step and says how long it took, so a slow CI shows where its time goes.
step() {
  local name="$1" t0=$SECONDS
  shift
  "$@"
  echo "step $name: $((SECONDS - t0)) s (total $((SECONDS - started)) s)"
}
step layers "$here/scripts/check_layers.sh"
step setup "$here/scripts/setup.sh"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The suites run once, in the sanitizer build; `ctest --preset release` runs them optimised by hand.
# Only the balance sweep runs optimised here: it plays whole runs, which the sanitizers slow tenfold.
step release-build "$here/scripts/build.sh" release garrivon garrivon_menu_icons garrivon_bench
step release-tests ctest --preset release -R '^balance_sweep_writes_its_csv$'
step debug-build "$here/scripts/build.sh" debug
step debug-tests ctest --preset debug -j"$(nproc)"
step package "$here/scripts/test_package.sh"
# The crash test mostly waits for its kills, so it runs beside the fuzzing, which is time-boxed.
step crash ./scripts/crash_test.sh 30 &
crash=$!
trap wait EXIT
step fuzz ./scripts/fuzz_ci.sh 60
wait "$crash"
