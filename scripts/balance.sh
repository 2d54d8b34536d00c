#!/usr/bin/env bash
# balance.sh: plays every level under several seeds with both styles of the scripted player
# (the expert, and the casual style that plays as a person does) and prints one table, one row
# per level: for each style the seeds with every goal met, the score's margin over the score
# goal (median, where the level has one), the time to spare at the end (median and least;
# negative: the level ended after its time, its last guests still being served), the money
# earned (mean), and the goal margin (mean over the seeds: the share of the level's time to
# spare when every goal was met, else the share of the goals' targets missed, negative). Then
# it checks the balance the levels are tuned for:
#   - the expert meets every goal of every level under every seed, with time to spare where no
#     goal has a time limit;
#   - the casual style meets every goal of each episode's first five levels under 7 of 8 seeds
#     (in proportion for other seed counts), of the whole game under 6 of 8 on average, and of
#     no level under fewer than 3 of 8;
#   - within each episode the casual style's goal margin falls from the first level to the
#     last: no level stands more than 0.05 above any level before it.
# Each level starts from a profile that has won the levels before it (a new player for the
# first level). It builds what it needs first (build/playthrough, as scripts/playthrough.sh).
# VORN_JOBS sets the parallel compile jobs and the parallel players (default: all cores);
# VORN_SEEDS the seeds per level (default 8, seeds 1..N); VORN_LEVELS limits the run to some
# levels ("1-1 2-10"); VORN_BALANCE_RAW names a file that keeps the per-seed lines (with each
# goal's count). The exit status is 0 when every check holds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${VORN_JOBS:-$(nproc)}
seeds=${VORN_SEEDS:-8}
levels=${VORN_LEVELS:-}
if [ -z "$levels" ]; then
  for e in 1 2 3 4; do for l in 1 2 3 4 5 6 7 8 9 10; do levels="$levels $e-$l"; done; done
fi
cmake -S . -B build/playthrough -DCMAKE_BUILD_TYPE=Release -DVORN_SANITIZE=OFF -DVORN_TESTS=ON > /dev/null
cmake --build build/playthrough -j "$jobs" --target test_shell
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One player process per level and style, the slowest (the later levels, the casual style) first.
for level in $levels; do for style in casual expert; do echo "$style $level"; done; done | tac |
  VORN_BALANCE_SEEDS=$seeds OUT=$out xargs -P "$jobs" -L 1 sh -c '
    VORN_BALANCE_STYLE=$0 VORN_BALANCE_LEVEL=$1 build/playthrough/tests/test_shell \
      --gtest_filter=LevelBalance.* --gtest_also_run_disabled_tests > "$OUT/$0-$1.log" 2>&1 ||
      echo "balance $1 $0 failed: see the test output" >> "$OUT/$0-$1.log"'
failed=$(cat "$out"/*.log | grep -E '^balance .* failed' || true)
if [ -n "$failed" ]; then
  echo "$failed" >&2
  for log in "$out"/*.log; do grep -qE '^balance .* failed' "$log" && grep -vE '^balance ' "$log" | tail -20 >&2; done
fi
status=0
[ -z "${VORN_BALANCE_RAW:-}" ] || cat "$out"/*.log | grep -E '^balance [0-9]+-[0-9]+ (expert|casual) seed ' > "$VORN_BALANCE_RAW"
cat "$out"/*.log | grep -E '^balance [0-9]+-[0-9]+ (expert|casual) seed ' | awk -v seeds="$seeds" -v levels="$levels" '
function median(list,    n, a, i, j, t) {
  n = split(list, a, " ")
  for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
  if (n == 0) return ""
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function least(list,    n, a, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] + 0 < m + 0) m = a[i]; return m }
{
  key = $2 SUBSEP $3
  split($7, g, "/"); met = g[1] == g[2]
  progress = $9; score = $11; target = $13; elapsed = $15; time = $17; timegoal[$2] = $19; money = $21
  spare = (time - elapsed) / 1000
  runs[key]++; allmet[key] += met; moneysum[key] += money
  spares[key] = spares[key] " " spare
  if (target > 0) margins[key] = margins[key] " " (score - target) * 100 / target
  goal[key] += met ? spare / (time / 1000) : progress - 1
}
function cell(level, style,    key, m) {
  key = level SUBSEP style
  if (!runs[key]) return sprintf("%-5s %6s %7s %6s %6s %6s", "-", "-", "-", "-", "-", "-")
  m = margins[key] == "" ? "-" : sprintf("%+.0f%%", median(margins[key]))
  return sprintf("%2d/%-2d %6s %+7.0f %+6.0f %6.0f %+6.2f", allmet[key], runs[key], m, median(spares[key]),
                 least(spares[key]), moneysum[key] / runs[key], goal[key] / runs[key])
}
END {
  printf "%-5s | %-40s | %-40s\n", "", "expert", "casual"
  printf "%-5s | %-5s %6s %7s %6s %6s %6s | %-5s %6s %7s %6s %6s %6s\n", "level", "met", "score", "spare s", "least",
         "money", "margin", "met", "score", "spare s", "least", "money", "margin"
  n = split(levels, list, " ")
  bad = 0
  for (i = 1; i <= n; i++) {
    level = list[i]
    printf "%-5s | %s | %s\n", level, cell(level, "expert"), cell(level, "casual")
    e = level SUBSEP "expert"; c = level SUBSEP "casual"
    if (runs[e] && allmet[e] < runs[e]) { problems = problems "\n  expert misses a goal of " level " under " runs[e] - allmet[e] " seeds" }
    if (runs[e] && !timegoal[level] && least(spares[e]) <= 0) { problems = problems "\n  expert has no time to spare on " level " under some seed" }
    if (runs[c]) {
      split(level, parts, "-")
      share = allmet[c] / runs[c]
      casualruns++; casualshare += share
      if (parts[2] <= 5 && share < 7 / 8) problems = problems "\n  casual meets every goal of " level " under " allmet[c] "/" runs[c] " seeds (first five: 7/8)"
      if (share < 3 / 8) problems = problems "\n  casual meets every goal of " level " under " allmet[c] "/" runs[c] " seeds (least: 3/8)"
      curve[parts[1], parts[2]] = goal[c] / runs[c]; incurve[parts[1], parts[2]] = 1
    }
  }
  if (casualruns) {
    printf "casual: every goal met under %.2f of the seeds on average (%d levels)\n", casualshare / casualruns, casualruns
    if (casualshare / casualruns < 6 / 8) problems = problems "\n  casual meets every goal under " sprintf("%.2f", casualshare / casualruns) " of the seeds on average (6/8)"
  }
  for (ep = 1; ep <= 4; ep++)
    for (l = 1; l <= 10; l++) {
      if (!incurve[ep, l]) continue
      for (k = 1; k <= 10; k++) {
        if (!incurve[ep, k] || k == l) continue
        if (k < l && curve[ep, l] > curve[ep, k] + 0.05) problems = problems sprintf("\n  casual margin of %d-%d (%+.2f) stands above %d-%d (%+.2f)", ep, l, curve[ep, l], ep, k, curve[ep, k])
      }
    }
  if (problems == "") print "balance: every check holds"
  else { print "balance: checks that do not hold:" problems; bad = 1 }
  exit bad
}' || status=$?
[ -z "$failed" ] || status=1
exit "$status"
