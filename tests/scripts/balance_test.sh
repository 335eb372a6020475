#!/usr/bin/env bash
# A small balance sweep: two short series and one first try of each level. The CSV holds one
# well-formed row per run, the report and the plot are written, and nonsense options are refused.
# Usage: balance_test.sh PATH/TO/balance.sh PATH/TO/garrivon
set -uo pipefail
sweep="$1" exe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! "$sweep" --series 2 --runs 3 --first-tries 1 --jobs 2 --seed 5 --out "$work/out" --exe "$exe" \
  >"$work/sweep.txt" 2>&1; then
  fail "the sweep exited with $?"
  cat "$work/sweep.txt"
fi
csv="$work/out/runs.csv"
[[ -f "$csv" ]] || fail "no runs.csv"
if [[ -f "$csv" ]]; then
  header="kind,series,seed,run,level,result,stalled,wave,coins_earned,coins_spent,team,talents,picks"
  [[ "$(head -1 "$csv")" == "$header" ]] || fail "header is \"$(head -1 "$csv")\""
  rows=$(($(wc -l <"$csv") - 1))
  ((rows == 2 * 3 + 11)) || fail "$rows rows, expected 17 (2 series of 3 runs, 11 first tries)"
  # Every row: 13 fields, integers where numbers belong, a result of 0 or 1, a known level, picks
  # as card:side words; each series numbers its runs 1, 2, 3 with its own seed; one first try per
  # level.
  problems="$(awk -F, '
    NR == 1 { next }
    NF != 13 { print "line " NR ": " NF " fields"; next }
    $1 != "series" && $1 != "first" { print "line " NR ": kind " $1 }
    { for (i = 2; i <= 12; i++) if ($i !~ /^-?[0-9]+$/) print "line " NR ": field " i " is \"" $i "\"" }
    $6 != 0 && $6 != 1 { print "line " NR ": result " $6 }
    $7 != 0 && ($7 != 1 || $6 != 0) { print "line " NR ": stalled " $7 " with result " $6 }
    $5 < 0 || $5 > 10 { print "line " NR ": level " $5 }
    $10 < 0 || $11 < 1 || $12 < 0 { print "line " NR ": spent, team or talents out of range" }
    { n = split($13, picks, " "); for (i = 1; i <= n; i++) if (picks[i] !~ /^[^ :]+:[LR]$/) print "line " NR ": pick " picks[i] }
    $1 == "first" { firsts[$5]++; if ($4 != 1) print "line " NR ": a first try numbered " $4 }
    $1 == "first" && $5 > 0 && $13 == "" { print "line " NR ": a level run without picks" }
    $1 == "series" { if ($4 != ++count[$2]) print "line " NR ": series " $2 " run " $4; seeds[$2] = $3 }
    END {
      for (l = 0; l <= 10; l++) if (firsts[l] != 1) print "level " l ": " firsts[l] + 0 " first tries"
      if (seeds[1] == seeds[2]) print "both series played seed " seeds[1]
    }' "$csv")"
  [[ -z "$problems" ]] || fail "malformed rows:"$'\n'"$problems"
fi
grep -q "^## First try with the starting team" "$work/out/report.md" 2>/dev/null || fail "no report"
grep -q "^Series (index:seed): 1:5 2:6$" "$work/out/report.md" 2>/dev/null || fail "the report names no seeds"
[[ "$(head -c 8 "$work/out/curve.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  fail "curve.png is not a PNG"

# Refused before anything runs.
for args in "--jobs 0" "--runs x" "--series 1 --runs 0" "--bogus" "--exe $work/none"; do
  # shellcheck disable=SC2086
  "$sweep" $args --out "$work/refused" >/dev/null 2>&1
  status=$?
  ((status == 2)) || fail "\"$args\" exited with $status, expected 2"
done
[[ ! -e "$work/refused/runs.csv" ]] || fail "a refused sweep wrote a CSV"

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "balance sweep checks passed"
