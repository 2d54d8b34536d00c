#!/usr/bin/env bash
# screens.sh: photographs every screen of the game. The scripted player plays the real game
# headless (the manual clock, a presenter without a window, only mouse and key messages) from
# a new player's first start through each episode to the ending, and the tour writes one PNG
# per screen, a contact sheet (contact.png) and an index (index.txt) into build/screens/.
# Same seed, same pictures. It builds what it needs first: the optimised game with its test
# programs in build/tour. VORN_JOBS sets the number of parallel compile jobs (default: all
# cores); VORN_SEED seeds the game (default 12345); VORN_SCREENS_PARTS plays only some parts of
# the tour, e.g. "menus,ending" (menus, episode1 .. episode4, ending).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${VORN_JOBS:-$(nproc)}
cmake -S . -B build/tour -DCMAKE_BUILD_TYPE=Release -DVORN_SANITIZE=OFF -DVORN_TESTS=ON > /dev/null
cmake --build build/tour -j "$jobs" --target test_shell
out=build/screens
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home XDG_CACHE_HOME=$home \
VORN_SCREENS_DIR=$(pwd)/$out VORN_SCREENS_SEED=${VORN_SEED:-12345} VORN_SCREENS_PARTS=${VORN_SCREENS_PARTS:-} \
  build/tour/tests/test_shell --gtest_filter="ScreenTour.DISABLED_EveryScreen" --gtest_also_run_disabled_tests \
  > "$out/tour.log" 2>&1 || status=$?
grep -E '^(screens:|  )' "$out/tour.log" || true
if [ "$status" -ne 0 ]; then
  echo "--- the tour missed screens or stopped early (see $out/tour.log):" >&2
  grep -E 'Failure|Expected|Which is|screens the tour' -A2 "$out/tour.log" >&2 || true
fi
echo "pictures: $out/*.png, contact sheet: $out/contact.png"
exit "$status"
