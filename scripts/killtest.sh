#!/usr/bin/env bash
# killtest.sh: kills the game 200 times at random moments (while a level is played, during a
# purchase, at a level's result, while it exits) and checks after each kill that no save the
# game had made is lost, that every player file reads whole, and that the next start reaches
# the main menu. Prints the kills by moment at the end.
# It builds what it needs first: the optimised game with its test programs in build/playthrough
# (shared with playthrough.sh). VORN_JOBS sets the number of parallel compile jobs (default:
# all cores); VORN_KILL_ROUNDS the number of kills (default 200); VORN_KILL_PHASES the moments
# aimed at (default play,buy,result,exit); VORN_KILL_SEED the random moments (default fixed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${VORN_JOBS:-$(nproc)}
cmake -S . -B build/playthrough -DCMAKE_BUILD_TYPE=Release -DVORN_SANITIZE=OFF -DVORN_TESTS=ON > /dev/null
cmake --build build/playthrough -j "$jobs" --target test_shell
export DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) XDG_CACHE_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"' EXIT
VORN_KILL_ROUNDS=${VORN_KILL_ROUNDS:-200} VORN_KILL_PHASES=${VORN_KILL_PHASES:-play,buy,result,exit} \
  build/playthrough/tests/test_shell --gtest_filter=KilledGame.NeverLosesASaveAndAlwaysStartsAgain
