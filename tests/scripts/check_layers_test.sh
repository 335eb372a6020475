#!/usr/bin/env bash
# Runs the layer check on small trees made here: a tree in order passes, and each way of breaking
# the order fails with the offending file and line named.
# Usage: check_layers_test.sh PATH/TO/check_layers.sh
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of three rows, lowest first: base, then left and right side by side, then app/.
make_tree() {
  local t="$work/$1"
  rm -rf "$t"
  mkdir -p "$t/src/base" "$t/src/left" "$t/src/right" "$t/app"
  cat >"$t/README.md" <<'EOF'
# Tree

## Folders

| folder | what it holds |
|---|---|
| `src/base/` | the bottom |
| `src/left/`, `src/right/` | side by side |
| `app/` | the top |
| `data/` | not a source layer |

## Next
| `src/stray/` | a table outside the folder table names no layer |
EOF
  printf '#pragma once\n#include <vector>\n' >"$t/src/base/kinds.h"
  printf '#include "base/kinds.h"\n#include "left/own.h"\n' >"$t/src/left/own.h"
  printf '#include "base/kinds.h"\n#include "left/own.h"\n' >"$t/src/right/use.cpp"
  printf '#include "right/use.h"\n#include "windowed.h"\n' >"$t/app/main.cpp"
  echo "$t"
}

# expect NAME WANT_STATUS TREE [TEXT...]: runs the check on TREE; the status must be WANT_STATUS and
# the output must hold every TEXT.
expect() {
  local name="$1" want="$2" tree="$3"
  shift 3
  local out status
  out="$("$check" "$tree" 2>&1)"
  status=$?
  if [[ "$status" != "$want" ]]; then
    echo "FAIL $name: exit $status, wanted $want"
    echo "$out"
    failures=$((failures + 1))
    return
  fi
  for text in "$@"; do
    if [[ "$out" != *"$text"* ]]; then
      echo "FAIL $name: output lacks: $text"
      echo "$out"
      failures=$((failures + 1))
      return
    fi
  done
  echo "ok   $name"
}

t="$(make_tree in_order)"
expect "a tree in order passes" 0 "$t" "src/base/ < src/left/, src/right/ < app/"

t="$(make_tree upward)"
printf '\n#include "right/use.h"\n' >>"$t/src/base/kinds.h"
expect "an include of a higher folder fails" 1 "$t" \
  'src/base/kinds.h:4: includes "right/use.h": src/right/ stands above src/base/'

t="$(make_tree ring)"
printf '#include "right/use.h"\n' >"$t/src/left/back.cpp"
expect "folders side by side that include each other fail" 1 "$t" \
  'src/left/back.cpp:1: includes "right/use.h": src/left/ and src/right/ include each other' \
  'src/right/use.cpp:2: includes "left/own.h"'

t="$(make_tree unplaced)"
mkdir -p "$t/src/stray"
printf '#include "base/kinds.h"\n' >"$t/src/stray/x.cpp"
expect "a folder without a row fails" 1 "$t" "src/stray/x.cpp: src/stray/ has no row in the folder table"

t="$(make_tree no_readme)"
rm "$t/README.md"
expect "a tree without the table is an error, not a pass" 2 "$t" "no README.md"

exit $((failures > 0))
