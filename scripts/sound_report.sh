#!/usr/bin/env bash
# Builds the sound report tool and writes the waveform statistics of every synthesised sound
# (length, peak, RMS, brightness) to assets/sound_waveforms.txt, or to the file given.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-assets/sound_waveforms.txt}"
cmake --build --preset release --target garrivon_sound_report >/dev/null
./build/release/app/garrivon_sound_report "$out"
echo "wrote $out"
