#!/usr/bin/env bash
# Keeps the source folders in their layer order. The order is the folder table of README.md: its
# rows that name `src/...` or `app/` folders, lowest first; folders named in one row stand side by
# side. Every quoted include under src/ and app/ must name a folder of the same row or of a lower
# one, and no folders may include each other round a ring. Each offending include is printed as
# file:line; the exit status is 1 when there is any.
#
# Usage: check_layers.sh [ROOT]   (ROOT: the checkout to read, by default this script's own)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
if [[ ! -f README.md ]]; then
  echo "layers: no README.md in $root" >&2
  exit 2
fi
mapfile -t files < <(find src app -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | LC_ALL=C sort)
if ((${#files[@]} == 0)); then
  echo "layers: no sources under $root/src or $root/app" >&2
  exit 2
fi

awk '
function folder_of(path,   parts) {
  if (path ~ /^app\//) return "app/"
  split(path, parts, "/")
  return "src/" parts[2] "/"
}
function fail(where, msg) { print where ": " msg; bad++ }

# The folder table: the rows between "## Folders" and the next heading.
FNR == NR {
  if ($0 ~ /^## /) { in_table = ($0 ~ /^## Folders/); next }
  if (!in_table || $0 !~ /^\|/) next
  split($0, cells, "|")
  named = 0
  n = split(cells[2], ticks, "`")
  for (i = 2; i <= n; i += 2)
    if (ticks[i] ~ /^src\/[A-Za-z0-9_]+\/$/ || ticks[i] == "app/") {
      if (!named) { rows++; named = 1 }
      rank[ticks[i]] = rows
      order[rows] = order[rows] (order[rows] == "" ? "" : ", ") ticks[i]
    }
  next
}

# The sources.
FNR == 1 { from = folder_of(FILENAME); nfiles++
  if (!(from in rank) && !(from in unplaced)) {
    unplaced[from] = 1
    fail(FILENAME, from " has no row in the folder table of README.md")
  }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  inc = $0
  sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  if (inc !~ /\//) next
  split(inc, parts, "/")
  to = "src/" parts[1] "/"
  if (!(to in rank) || !(from in rank) || to == from) next
  nincludes++
  where = FILENAME ":" FNR
  if (rank[to] > rank[from]) {
    fail(where, "includes \"" inc "\": " to " stands above " from " in the layer order")
    next
  }
  if (!((from, to) in edge)) { edge[from, to] = 1; nodes[from] = 1; nodes[to] = 1 }
  lines[from, to] = lines[from, to] where "\t" inc "\n"
}

END {
  # Folders that reach each other through includes form a ring.
  for (a in nodes) for (b in nodes) reach[a, b] = ((a, b) in edge)
  for (k in nodes) for (a in nodes) if (reach[a, k]) for (b in nodes) if (reach[k, b]) reach[a, b] = 1
  for (key in edge) {
    split(key, ab, SUBSEP)
    if (!reach[ab[2], ab[1]]) continue
    m = split(lines[key], found, "\n")
    for (i = 1; i < m; i++) {
      split(found[i], f, "\t")
      fail(f[1], "includes \"" f[2] "\": " ab[1] " and " ab[2] " include each other round a ring")
    }
  }
  if (bad) { printf "layers: %d include(s) against the order\n", bad; exit 1 }
  s = ""
  for (r = 1; r <= rows; r++) s = s (r > 1 ? " < " : "") order[r]
  printf "layers: %d files, %d includes between folders, all in order: %s\n", nfiles, nincludes, s
}
' README.md "${files[@]}"
