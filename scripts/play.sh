#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" release
exec "$here/build/release/app/garrivon" "$@"
