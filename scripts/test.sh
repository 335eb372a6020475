#!/usr/bin/env bash
# Checks the folder layers, installs what is missing, builds, and runs every test: the optimised
# game and its benchmarks, then every test suite in the debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the packaged game unpacked outside the checkout, headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
"$here/scripts/check_layers.sh"
"$here/scripts/setup.sh"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The suites run once, in the sanitizer build; `ctest --preset release` runs them optimised by hand.
"$here/scripts/build.sh" release garrivon garrivon_menu_icons garrivon_bench
"$here/scripts/build.sh" debug
ctest --preset debug -j"$(nproc)"
"$here/scripts/test_package.sh"
./scripts/crash_test.sh 30
./scripts/fuzz_ci.sh 60
