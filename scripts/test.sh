#!/usr/bin/env bash
# Checks the folder layers, installs what is missing, builds, and runs every test: the optimised
# build, then the debug build under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# headless run of the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
"$here/scripts/check_layers.sh"
"$here/scripts/setup.sh"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for preset in release debug; do
  "$here/scripts/build.sh" "$preset"
  ctest --preset "$preset" -j"$(nproc)"
done
smoke="$(mktemp -d)"
trap 'rm -rf "$smoke"' EXIT
./build/release/app/garrivon --headless --frames 600 --data-dir "$smoke"
echo "smoke: headless run of 600 frames passed"
./build/release/app/garrivon --headless --autoplay --runs 2 --level level1_waves.json --seed 1 --data-dir "$smoke" \
  >"$smoke/summary.txt" 2>"$smoke/autoplay.log"
grep -q "Total Runs: 2" "$smoke/summary.txt"
echo "smoke: two auto-played runs passed"
./scripts/crash_test.sh 30
./scripts/fuzz_ci.sh 60
