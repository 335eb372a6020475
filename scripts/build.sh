#!/usr/bin/env bash
# Configures and builds one preset (release by default): every target, or only those named after it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
shift || true
cd "$here"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" ${1:+--target "$@"}
