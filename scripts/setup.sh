#!/usr/bin/env bash
# Installs what building Garrivon needs, only where it is missing: Debian packages through apt-get
# (with sudo when not root) and the npm packages that carry the art and the font.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev nlohmann-json3-dev libspdlog-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nodejs npm fonts-league-spartan
  clang lld sqlite3
  # the menu icons, the .deb and the checks of its desktop entry and AppStream file
  librsvg2-bin dpkg-dev desktop-file-utils appstream
  # the balance sweep's report and plot
  python3 gnuplot-nox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A machine may have node and npm from elsewhere; then Debian's are not needed.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ "$(id -u)" != 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Art and font packages, pinned by assets/package-lock.json.
if [[ -f "$here/assets/package.json" ]]; then
  if [[ ! -d "$here/assets/node_modules" || "$here/assets/package-lock.json" -nt "$here/assets/node_modules/.package-lock.json" ]]; then
    echo "setup: installing the art packages"
    (cd "$here/assets" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
