#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets and runs each for SECONDS (default 20)
# from a seed corpus written by the project's own writers, under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/build.sh fuzz
# Absolute, because a target may change its working folder (the card lists are read from it).
out=$PWD/build/fuzz/runs
mkdir -p "$out"
status=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=${target##*/fuzz_}
  corpus="$out/$name"
  mkdir -p "$corpus"
  if [ -x "build/fuzz/fuzz/seeds_$name" ]; then "build/fuzz/fuzz/seeds_$name" "$corpus"; fi
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$out/$name-" "$corpus" > "$out/$name.log" 2>&1; then
    echo "fuzz target $name failed:"; tail -n 40 "$out/$name.log"; status=1
  fi
done
exit $status
