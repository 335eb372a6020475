#!/usr/bin/env bash
# The balance sweep: plays many independent auto-play series and first tries in parallel
# processes, each in its own data folder (a data folder holds one game at a time), and writes
#   runs.csv    one row per run
#   report.md   first-try win rates per level, the progression curve, streaks, card picks, seeds
#   curve.png   runs needed to first clear each level, every series and their median
#
# A series starts from a fresh store and plays from the menu, spending its coins between runs as
# the auto-player does. A first try is one run of one level from a fresh store, started from the
# menu as a player would (the tutorial starts by itself): the starting team, random picks.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  cat <<EOF
usage: scripts/balance.sh [--series N] [--runs N] [--first-tries N] [--jobs N] [--seed S]
                          [--out DIR] [--exe FILE]
  --series N       series from a fresh store (default 30)
  --runs N         runs per series (default 120)
  --first-tries N  first tries of each level, Tutorial and 1 to 10 (default 100; 0: none)
  --jobs N         processes at once (default 6)
  --seed S         series i (from 1) plays seed S+i-1; first try j of level L (Tutorial: 0)
                   plays seed S+10000*(L+1)+j (default 1)
  --out DIR        where runs.csv, report.md and curve.png go (default build/balance)
  --exe FILE       the game (default build/release/app/garrivon)
EOF
}

series=30 runs=120 first_tries=100 jobs=6 seed=1
out="$here/build/balance"
exe="$here/build/release/app/garrivon"

# ---- one task (run by the workers below) ----
# --task KIND INDEX SEED LEVEL RUNS, with BALANCE_WORK, BALANCE_EXE and BALANCE_OUT set: plays it
# and writes $BALANCE_WORK/rows/KIND_INDEX.csv; a failed one leaves its output in $BALANCE_OUT/failed.
if [[ "${1:-}" == "--task" ]]; then
  kind=$2 index=$3 task_seed=$4 level=$5 task_runs=$6
  work=$BALANCE_WORK exe=$BALANCE_EXE
  data="$work/data/${kind}_$index"
  rm -rf "$data" && mkdir -p "$data" "$work/rows" "$work/out"
  args=(--headless --autoplay --runs "$task_runs" --seed "$task_seed" --data-dir "$data")
  stdout="$work/out/${kind}_$index.txt"
  case "$level" in
    menu) ;;
    island:*)
      # The island's run as a player starts it from the menu, with the starting team: a store the
      # game made, past the tutorial, with that island selected and no coins to spend.
      "$exe" --headless --frames 1 --data-dir "$data" >/dev/null 2>&1
      sqlite3 "$data/preferences.db" \
        "INSERT OR REPLACE INTO prefs VALUES('Tutorial1_Completed', 0, 10);
         INSERT OR REPLACE INTO prefs VALUES('PlayerData:selectedLevelIdx', 0, $((${level#island:} - 1)));
         INSERT OR REPLACE INTO prefs VALUES('PlayerData:currencyContainers', 2,
           '{\"list\":[{\"currencyType\":0,\"amount\":0}]}');"
      ;;
    *) args+=(--level "$level") ;;
  esac
  fail() {
    mkdir -p "$BALANCE_OUT/failed"
    cp "$stdout" "$data/garrivon.log" "$BALANCE_OUT/failed/" 2>/dev/null || true
    echo "balance: $kind $index (seed $task_seed) $1; its output is in $BALANCE_OUT/failed" >&2
    exit 1
  }
  "$exe" "${args[@]}" >"$stdout" 2>/dev/null || fail "exited with $?"
  # "Run 3: level2_waves.json lost in wave 4; coins earned 152, spent 300; team 3; talents 1; cards a:L b:R"
  # ("lost (stalled) in wave 4": a run the game's loop ended, counted as a loss)
  awk -v kind="$kind" -v idx="$index" -v seed="$task_seed" '
    /^===== RUNS =====$/ { on = 1; next }
    on && /^Run [0-9]+: / {
      line = $0
      sub(/^Run /, "", line); run = line; sub(/:.*/, "", run)
      sub(/^[0-9]+: /, "", line)
      file = line; sub(/ .*/, "", file)
      level = file
      if (level == "Tutorial.json") level = 0
      else { sub(/^level/, "", level); sub(/_waves\.json$/, "", level) }
      result = (line ~ / won in wave /) ? 1 : 0
      stalled = (line ~ / lost \(stalled\) in wave /) ? 1 : 0
      wave = line; sub(/.* in wave /, "", wave); sub(/;.*/, "", wave)
      earned = line; sub(/.*coins earned /, "", earned); sub(/,.*/, "", earned)
      spent = line; sub(/.*, spent /, "", spent); sub(/;.*/, "", spent)
      team = line; sub(/.*; team /, "", team); sub(/;.*/, "", team)
      talents = line; sub(/.*; talents /, "", talents); sub(/;.*/, "", talents)
      picks = line; sub(/.*; cards ?/, "", picks); gsub(/,/, "", picks)
      printf "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", kind, idx, seed, run, level, result, stalled,
             wave, earned, spent, team, talents, picks
    }' "$stdout" >"$work/rows/${kind}_$index.csv"
  [[ -s "$work/rows/${kind}_$index.csv" ]] || fail "printed no runs"
  rm -rf "$data" "$stdout"
  exit 0
fi

whole_number() {
  [[ "$2" =~ ^[0-9]+$ ]] || { echo "balance: $1 needs a whole number, not \"$2\"" >&2; exit 2; }
}
while (($#)); do
  case "$1" in
    --series) whole_number "$1" "${2:-}"; series=$2; shift 2 ;;
    --runs) whole_number "$1" "${2:-}"; runs=$2; shift 2 ;;
    --first-tries) whole_number "$1" "${2:-}"; first_tries=$2; shift 2 ;;
    --jobs) whole_number "$1" "${2:-}"; jobs=$2; shift 2 ;;
    --seed) whole_number "$1" "${2:-}"; seed=$2; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --exe) exe=${2:?--exe needs a file}; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "balance: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
((first_tries <= 9999)) || { echo "balance: at most 9999 first tries per level (their seeds would overlap)" >&2; exit 2; }
((jobs > 0)) || { echo "balance: --jobs must be at least 1" >&2; exit 2; }
((series > 0 && runs == 0)) && { echo "balance: --runs must be at least 1" >&2; exit 2; }
[[ -x "$exe" ]] || { echo "balance: no game at $exe (build it: ./scripts/build.sh release)" >&2; exit 2; }
for tool in python3 gnuplot sqlite3; do
  command -v "$tool" >/dev/null || { echo "balance: $tool is missing (./scripts/setup.sh installs it)" >&2; exit 2; }
done

mkdir -p "$out"
out="$(cd "$out" && pwd)"
# Data folders in memory where there is some: every coin landing writes through to the store.
work_root=/dev/shm
[[ -d "$work_root" && -w "$work_root" ]] || work_root="${TMPDIR:-/tmp}"
work="$(mktemp -d "$work_root/garrivon-balance.XXXXXX")"
trap 'rm -rf "$work"' EXIT

tasks="$work/tasks"
: >"$tasks"
for ((i = 1; i <= series; i++)); do echo "series $i $((seed + i - 1)) menu $runs" >>"$tasks"; done
# The tutorial run starts by itself; the islands are started from the menu.
levels=(Tutorial.json)
for ((l = 1; l <= 10; l++)); do levels+=("island:$l"); done
for ((l = 0; l < ${#levels[@]}; l++)); do
  for ((j = 1; j <= first_tries; j++)); do
    echo "first $((l * first_tries + j)) $((seed + 10000 * (l + 1) + j)) ${levels[l]} 1" >>"$tasks"
  done
done

echo "balance: $(wc -l <"$tasks") processes ($series series of $runs runs, $first_tries first tries per level), $jobs at once"
start=$(date +%s)
failed=0
# Series first: they are the long ones.
export BALANCE_WORK="$work" BALANCE_EXE="$exe" BALANCE_OUT="$out"
rm -rf "$out/failed"
xargs -P "$jobs" -L 1 "$here/scripts/balance.sh" --task <"$tasks" || failed=1
seconds=$(($(date +%s) - start))

{
  echo "kind,series,seed,run,level,result,stalled,wave,coins_earned,coins_spent,team,talents,picks"
  cat "$work"/rows/*.csv 2>/dev/null | sort -t, -k1,1 -k2,2n -k4,4n
} >"$out/runs.csv"

python3 "$here/scripts/balance_report.py" "$out/runs.csv" --out "$out" --seconds "$seconds" --jobs "$jobs" \
  --series "$series" --runs "$runs"
echo "balance: $(($(wc -l <"$out/runs.csv") - 1)) runs in $seconds s; wrote $out/runs.csv, $out/report.md, $out/curve.png"
if ((failed)); then
  echo "balance: some processes failed (named above); the report covers the rest" >&2
  exit 1
fi
