#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, clang with libFuzzer, ASan and UBSan)
# and runs each one for a bounded time from its committed corpus.
#
#   scripts/fuzz.sh [seconds]     seconds per target, default 5
#
# Build tree: build/fuzz, of the preset "fuzz" (FUZZ_BUILD_DIR overrides it).
# New inputs go to the tree's own copy of the corpus; a failing input is kept
# there as <target>-crash-* and named in the output. Ends with "N passed,
# N failed"; the exit code is 0 only when every target ran clean.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
. scripts/lib.sh
seconds=${1:-5}
tree=${FUZZ_BUILD_DIR:-$root/build/fuzz}
targets="parse_number query_string browser_rules"

case $seconds in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [seconds]" >&2; exit 2 ;; esac
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found (scripts/setup.sh installs it)"
  summary_line 0 1
  exit 1
fi

mkdir -p "$tree"
# A tree first configured from tests/fuzz alone is configured afresh.
if [ -f "$tree/CMakeCache.txt" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$tree/CMakeCache.txt"; then
  rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
fi
if ! { cmake --preset fuzz -B "$tree" >"$tree/configure.log" 2>&1 &&
       timeout 600 cmake --build "$tree" >"$tree/build.log" 2>&1; }; then
  echo "fuzz: build failed (see $tree/configure.log and $tree/build.log)"
  tail -20 "$tree/build.log" 2>/dev/null
  summary_line 0 1
  exit 1
fi

passed=0 failed=0
for target in $targets; do
  work=$tree/run/$target
  mkdir -p "$work/corpus"
  cp -n "$root/tests/fuzz/corpus/$target/"* "$work/corpus/" 2>/dev/null
  rm -f "$work/$target-"crash-* "$work/$target-"leak-* "$work/$target-"timeout-* "$work/$target-"oom-*
  log=$work/fuzz.log
  # The first corpus folder takes what the run finds; the committed one is only read.
  # A unit may take a while under the sanitizers and coverage on a loaded
  # 2-core machine (a desktop whose windows keep vanishing under the advert
  # walk took 17 s once): only a unit past a minute counts as hung.
  timeout --kill-after=10 $((seconds + 180)) "$tree/tests/fuzz/fuzz_$target" \
    -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/corpus" "$root/tests/fuzz/corpus/$target" \
    >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $target: ok, ${runs:-?} runs in ${seconds}s"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED (exit $rc, log $log)"
    grep -m1 -E "^(parse_number|query_string|browser_rules):|ERROR: |runtime error" "$log" | sed 's/^/  /'
    ls "$work/$target-"* 2>/dev/null | sed 's/^/  input: /'
    failed=$((failed + 1))
  fi
done
summary_line "$passed" "$failed"
[ $failed -eq 0 ]
