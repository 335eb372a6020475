#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and packs it as a .deb in build/release/package/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" release garrivon garrivon_menu_icons
rm -f build/release/package/garrivon_*.deb
(cd build/release && cpack -G DEB >/dev/null)
ls build/release/package/garrivon_*.deb
