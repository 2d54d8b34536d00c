#!/usr/bin/env bash
# build.sh KIND: configures and builds one build tree under build/KIND.
#   release  optimised program and tools
#   test     debug build with AddressSanitizer and UndefinedBehaviorSanitizer, with the tests
#   bench    optimised benchmarks
#   fuzz     libFuzzer targets (clang)
#   tsan     ThreadSanitizer tree with only the threaded tests (tests/ThreadedTests.cmake)
# VORN_JOBS sets the number of parallel compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${VORN_JOBS:-$(nproc)}
case "$kind" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF) ;;
  test)    args=(-DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_TESTS=ON) ;;
  bench)   args=(-DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=ON) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug -DVORN_TSAN=ON -DVORN_TESTS=ON) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=Debug -DVORN_FUZZ=ON -DVORN_TESTS=OFF
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
if [ "$kind" = bench ]; then bash scripts/install-deps.sh bench; fi
cmake -S . -B "build/$kind" "${args[@]}" > /dev/null
# The TSan tree builds what its tests need and no more (not every tool and test program).
targets=()
if [ "$kind" = tsan ]; then targets=(--target vorn_threaded_tests); fi
cmake --build "build/$kind" -j "$jobs" "${targets[@]}"
