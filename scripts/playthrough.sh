#!/usr/bin/env bash
# playthrough.sh: plays the whole game, all forty levels, with the scripted player (a new
# player from the first start to the high-score table, only mouse and key messages) and prints
# one row per level, ending with the line "levels won: N of 40, goals missed: K" (a level
# counts as won when every goal of it is met; the levels that missed a goal follow K).
# It builds what it needs first: the optimised game with its test programs in build/playthrough.
# VORN_JOBS sets the number of parallel compile jobs (default: all cores); VORN_EPISODES plays
# fewer episodes (1..4); VORN_FIRST_EPISODE (1..4) starts the run at that episode, with the
# profile of a player who has won every earlier level; VORN_SEED seeds the game (default 12345).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${VORN_JOBS:-$(nproc)}
episodes=${VORN_EPISODES:-4}
first=${VORN_FIRST_EPISODE:-1}
cmake -S . -B build/playthrough -DCMAKE_BUILD_TYPE=Release -DVORN_SANITIZE=OFF -DVORN_TESTS=ON > /dev/null
cmake --build build/playthrough -j "$jobs" --target test_shell
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
VORN_PLAYTHROUGH_EPISODES=$episodes VORN_PLAYTHROUGH_FIRST_EPISODE=$first VORN_PLAYTHROUGH_SEED=${VORN_SEED:-12345} build/playthrough/tests/test_shell \
  --gtest_filter="PlayThrough.*" --gtest_also_run_disabled_tests > "$log" 2>&1 || status=$?
# The table (header, rows, total); the test's own report only when it failed.
grep -E '^(level |[0-9]-[0-9]|boards played:|levels won:)' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "--- the play-through stopped early or missed a goal:" >&2
  grep -vE '^(level |[0-9]-[0-9]|boards played:|levels won:)' "$log" | grep -vE '^\[ *(RUN|OK|=+|-+|PASSED) ' >&2 || true
fi
exit "$status"
