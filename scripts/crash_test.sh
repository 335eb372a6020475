#!/usr/bin/env bash
# Crash consistency: auto-play on one data folder, killed with SIGKILL at random moments. After
# each kill the store must pass SQLite's integrity check, the game must start on it, and the coin
# balance must never have gone down. Usage: scripts/crash_test.sh [KILLS] (default 30).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="$here/build/release/app/garrivon"
kills="${1:-30}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
db="$data/preferences.db"

coins() {
  # The stored balance; 0 before the first write.
  local text
  text="$(sqlite3 "$db" "SELECT value FROM prefs WHERE key = 'PlayerData:currencyContainers'" 2>/dev/null || true)"
  python3 -c 'import json,sys
t=sys.argv[1]
print(sum(c.get("amount",0) for c in json.loads(t)["list"] if c.get("currencyType",0)==0) if t else 0)' "$text"
}

before=0
highest=0
for ((i = 1; i <= kills; i++)); do
  "$game" --headless --autoplay --runs 1000 --level level1_waves.json --seed "$i" --data-dir "$data" \
    >/dev/null 2>&1 &
  pid=$!
  # 0.2 to 2.2 s in: from the store's first writes to the middle of a run.
  sleep "$(python3 -c 'import random; print(round(random.uniform(0.2, 2.2), 3))')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -f "$db" ]]; then
    verdict="$(sqlite3 "$db" 'PRAGMA integrity_check' 2>&1)"
    if [[ "$verdict" != "ok" ]]; then
      echo "crash test: kill $i left a damaged store: $verdict" >&2
      exit 1
    fi
  fi
  if ! "$game" --headless --frames 5 --data-dir "$data" >"$data/start.log" 2>&1; then
    echo "crash test: the game did not start after kill $i" >&2
    cat "$data/start.log" >&2
    exit 1
  fi
  now="$(coins)"
  if ((now < before)); then
    echo "crash test: coins went down from $before to $now after kill $i" >&2
    exit 1
  fi
  before="$now"
  ((now > highest)) && highest="$now"
done
echo "crash test: $kills kills, store intact and the game started after each; coins ${highest} at most, never down"
