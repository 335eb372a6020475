#!/usr/bin/env bash
# Builds the .deb, unpacks it into a scratch root and checks what a player would get: its
# dependencies, its desktop entry and AppStream file, and the installed game running headless from
# a folder outside the checkout on the data and art it installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deb="$("$here/scripts/package.sh" | tail -n 1)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "package: $(basename "$deb") depends on $depends"
for lib in libsdl2-2.0 libsdl2-image libsdl2-ttf libsdl2-mixer libbox2d libsqlite3 libspdlog; do
  grep -q "$lib" <<<"$depends" || { echo "package: no dependency on $lib" >&2; exit 1; }
done
if grep -q -- '-dev' <<<"$depends"; then echo "package: depends on a -dev package" >&2; exit 1; fi

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

run="$root/run"
mkdir -p "$run"
cd "$run"
"$root/usr/bin/garrivon" --version
"$root/usr/bin/garrivon" --headless --frames 600 --data-dir "$run/frames" >/dev/null 2>&1
grep -qF "Installed data in $root/usr/share/garrivon/data" "$run/frames/garrivon.log" ||
  { echo "package: the installed game did not read its installed data" >&2; exit 1; }
echo "package: installed game ran 600 frames headless"
"$root/usr/bin/garrivon" --headless --autoplay --runs 2 --level level1_waves.json --seed 1 --data-dir "$run/auto" \
  >"$run/summary.txt" 2>/dev/null
grep -q "Total Runs: 2" "$run/summary.txt"
echo "package: installed game auto-played two runs"
