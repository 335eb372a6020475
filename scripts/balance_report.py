#!/usr/bin/env python3
"""The balance sweep's report: reads runs.csv (scripts/balance.sh) and writes report.md and
curve.png (through gnuplot) beside it."""
import argparse
import csv
import math
import os
import shutil
import subprocess
import sys
from collections import defaultdict

LEVELS = list(range(0, 11))  # 0 is the tutorial
COLUMNS = ["kind", "series", "seed", "run", "level", "result", "stalled", "wave", "coins_earned",
           "coins_spent", "team", "talents", "picks"]


def level_name(level):
    return "Tutorial" if level == 0 else f"level {level}"


def read_runs(path):
    runs = []
    with open(path, newline="") as f:
        reader = csv.DictReader(f)
        if reader.fieldnames != COLUMNS:
            sys.exit(f"balance_report: {path} has columns {reader.fieldnames}, expected {COLUMNS}")
        for row in reader:
            for key in ("series", "seed", "run", "level", "result", "stalled", "wave", "coins_earned",
                        "coins_spent", "team", "talents"):
                row[key] = int(row[key])
            row["picks"] = row["picks"].split()
            runs.append(row)
    return runs


def percentile(sorted_values, p):
    """Nearest-rank percentile; values may hold math.inf for series that never got there."""
    if not sorted_values:
        return math.inf
    rank = max(1, math.ceil(p / 100 * len(sorted_values)))
    return sorted_values[rank - 1]


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 0.0
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def fmt_runs(value):
    return "not reached" if value == math.inf else str(value)


def pct(wins, n):
    return f"{100 * wins / n:.1f} %" if n else "-"


def first_tries(runs):
    """level -> [wins, runs, stalled runs]"""
    tally = defaultdict(lambda: [0, 0, 0])
    for r in runs:
        if r["kind"] == "first":
            tally[r["level"]][0] += r["result"]
            tally[r["level"]][1] += 1
            tally[r["level"]][2] += r["stalled"]
    return tally


def series_of(runs):
    by_series = defaultdict(list)
    for r in runs:
        if r["kind"] == "series":
            by_series[r["series"]].append(r)
    for rows in by_series.values():
        rows.sort(key=lambda r: r["run"])
    return dict(sorted(by_series.items()))


def first_clears(rows):
    """level -> the run (1-based) of its first win."""
    clears = {}
    for r in rows:
        if r["result"] and r["level"] not in clears:
            clears[r["level"]] = r["run"]
    return clears


def longest_losing_streak(rows):
    """(length, level) of the longest run of losses in a row on one level."""
    best, level_of_best, streak, level = 0, None, 0, None
    for r in rows:
        if r["result"]:
            streak = 0
            continue
        streak = streak + 1 if r["level"] == level else 1
        level = r["level"]
        if streak > best:
            best, level_of_best = streak, level
    return best, level_of_best


def card_table(runs, top=5):
    """The most-picked card sides: runs that took them against runs that did not, over the first
    tries of levels 1 to 10 (a level's first tries all start alike). 'Level-matched' compares
    each taking run with the win rate of its own level's runs that did not take the card."""
    pool = [r for r in runs if r["kind"] == "first" and r["level"] > 0]
    if not pool:
        pool = [r for r in runs if r["level"] > 0]
    counts = defaultdict(int)
    for r in pool:
        for pick in set(r["picks"]):
            counts[pick] += 1
    table = []
    for pick, _ in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))[:top]:
        took = [r for r in pool if pick in r["picks"]]
        not_took = [r for r in pool if pick not in r["picks"]]
        without_by_level = defaultdict(lambda: [0, 0])
        for r in not_took:
            without_by_level[r["level"]][0] += r["result"]
            without_by_level[r["level"]][1] += 1
        expected = sum(without_by_level[r["level"]][0] / without_by_level[r["level"]][1]
                       for r in took if without_by_level[r["level"]][1])
        matched = [r for r in took if without_by_level[r["level"]][1]]
        table.append({
            "pick": pick, "runs": len(took),
            "with": (sum(r["result"] for r in took), len(took)),
            "without": (sum(r["result"] for r in not_took), len(not_took)),
            "matched": (sum(r["result"] for r in matched), expected, len(matched)),
        })
    return table, len(pool)


def write_plot(out, series, clears_by_series, medians, p10s, p90s):
    data = os.path.join(out, "curve.dat")
    with open(data, "w") as f:
        f.write("# level median p10 p90\n")
        for level in LEVELS:
            if medians[level] != math.inf:
                low = p10s[level]
                high = p90s[level] if p90s[level] != math.inf else medians[level]
                f.write(f"{level} {medians[level]} {low} {high}\n")
        f.write("\n\n")
        for index, clears in clears_by_series.items():
            f.write(f"# series {index}\n")
            for level in LEVELS:
                if level in clears:
                    f.write(f"{level} {clears[level]}\n")
            f.write("\n\n")
    png = os.path.join(out, "curve.png")
    blocks = " , ".join(f"'{data}' index {i + 1} using 1:2 with lines lc rgb '#c8c8c8' notitle"
                        for i in range(len(clears_by_series)))
    script = f"""
set terminal pngcairo size 1000,640 font 'Sans,11'
set output '{png}'
set title 'Runs needed to first clear each level ({len(series)} series from a fresh store, coins spent)'
set xlabel 'level (0: tutorial)'
set ylabel 'runs played until the first win'
set xrange [-0.3:10.3]
set xtics 1
set yrange [0:*]
set grid ytics
set key top left
plot '{data}' index 0 using 1:3:4 with filledcurves lc rgb '#b0d0f0' title '10th to 90th percentile', \\
     {blocks + ', ' if blocks else ''}\\
     '{data}' index 0 using 1:2 with linespoints lw 3 pt 7 lc rgb '#1f5fa8' title 'median'
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    os.remove(data)
    return png


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("csv")
    parser.add_argument("--out", required=True)
    parser.add_argument("--seconds", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=0)
    parser.add_argument("--series", type=int, default=0)
    parser.add_argument("--runs", type=int, default=0)
    args = parser.parse_args()
    runs = read_runs(args.csv)
    lines = ["# Balance sweep", ""]
    lines.append(f"{len(runs)} runs in {args.seconds} s with {args.jobs} processes at once "
                 f"({args.series} series of {args.runs} runs asked for).")
    lines.append("")

    # ---- first tries ----
    tally = first_tries(runs)
    lines += ["## First try with the starting team (random picks)", "",
              "| level | runs | wins | win rate | 95 % interval | stalled |", "|---|---|---|---|---|---|"]
    for level in LEVELS:
        wins, n, stalled = tally.get(level, (0, 0, 0))
        low, high = wilson(wins, n)
        lines.append(f"| {level_name(level)} | {n} | {wins} | {pct(wins, n)} | "
                     f"{100 * low:.0f}-{100 * high:.0f} % | {stalled} |"
                     if n else f"| {level_name(level)} | 0 | - | - | - | - |")
    lines.append("")

    # ---- progression ----
    series = series_of(runs)
    clears_by_series = {index: first_clears(rows) for index, rows in series.items()}
    medians, p10s, p90s = {}, {}, {}
    lines += [f"## Progression: {len(series)} series from a fresh store, coins spent between runs", "",
              "Runs needed to first clear each level (the run of the first win; a series that never "
              "cleared it counts as not reached).", "",
              "| level | series that cleared | median | 10th pct | 90th pct | min | max |",
              "|---|---|---|---|---|---|---|"]
    for level in LEVELS:
        values = sorted(c.get(level, math.inf) for c in clears_by_series.values())
        reached = [v for v in values if v != math.inf]
        medians[level], p10s[level], p90s[level] = (percentile(values, 50), percentile(values, 10),
                                                    percentile(values, 90))
        lines.append(f"| {level_name(level)} | {len(reached)}/{len(values)} | {fmt_runs(medians[level])} | "
                     f"{fmt_runs(p10s[level])} | {fmt_runs(p90s[level])} | "
                     f"{min(reached) if reached else '-'} | {max(reached) if reached else '-'} |")
    lines.append("")
    streaks = {index: longest_losing_streak(rows) for index, rows in series.items()}
    if streaks:
        worst = max(streaks.items(), key=lambda kv: kv[1][0])
        lines.append(f"Longest losing streak on one level: {worst[1][0]} runs "
                     f"(series {worst[0]}, {level_name(worst[1][1]) if worst[1][1] is not None else '-'}).")
        stalls = defaultdict(int)
        for rows in series.values():
            for r in rows:
                stalls[r["level"]] += r["stalled"]
        where = ", ".join(f"{level_name(level)}: {n}" for level, n in sorted(stalls.items()) if n)
        lines.append(f"Runs that found no end, ended by the game's loop and counted as losses: "
                     f"{sum(stalls.values())}" + (f" ({where})" if where else "") + ".")
        lines.append("")
    if series:
        lines += ["| series | seed | runs | wins | level 10 first cleared | longest losing streak | "
                  "coins earned | coins spent | team at the end | talents at the end |",
                  "|---|---|---|---|---|---|---|---|---|---|"]
        for index, rows in series.items():
            streak, at = streaks[index]
            last = rows[-1]
            lines.append(f"| {index} | {rows[0]['seed']} | {len(rows)} | {sum(r['result'] for r in rows)} | "
                         f"{fmt_runs(clears_by_series[index].get(10, math.inf))} | "
                         f"{streak} ({level_name(at) if at is not None else '-'}) | "
                         f"{sum(r['coins_earned'] for r in rows)} | {sum(r['coins_spent'] for r in rows)} | "
                         f"{last['team']} | {last['talents']} |")
        lines.append("")

    # ---- cards ----
    table, pool = card_table(runs)
    lines += ["## The five most-picked card sides", "",
              f"Over {pool} first tries of levels 1 to 10. 'Level-matched' sets the wins of the runs that "
              "took the side against the wins expected from the win rate of their own level's runs "
              "that did not.", "",
              "| card side | runs that took it | win rate with | win rate without | level-matched: wins / expected |",
              "|---|---|---|---|---|"]
    for row in table:
        w, n = row["with"]
        wo, no = row["without"]
        mw, expected, mn = row["matched"]
        lines.append(f"| {row['pick']} | {row['runs']} | {pct(w, n)} | {pct(wo, no)} | "
                     f"{mw} / {expected:.1f} of {mn} |")
    lines.append("")

    # ---- seeds ----
    seeds = sorted({(r["kind"], r["series"], r["seed"]) for r in runs})
    series_seeds = [f"{s}:{seed}" for kind, s, seed in seeds if kind == "series"]
    first_seeds = [seed for kind, _, seed in seeds if kind == "first"]
    lines += ["## Seeds", ""]
    if series_seeds:
        lines.append("Series (index:seed): " + " ".join(series_seeds))
    if first_seeds:
        lines.append(f"First tries: seeds {min(first_seeds)} to {max(first_seeds)} "
                     "(level L's try j plays base + 10000 x (L + 1) + j).")
    lines.append("")

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "report.md"), "w") as f:
        f.write("\n".join(lines))
    if shutil.which("gnuplot") and series:
        write_plot(args.out, series, clears_by_series, medians, p10s, p90s)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
