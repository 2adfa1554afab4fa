#!/usr/bin/env bash
# Builds and tests Wendax: natively (logic against the simulated backends),
# then for 32- and 64-bit Windows with the tests run under Wine.
#
#   scripts/test.sh                  all presets: native, mingw-x86, mingw-x64
#   scripts/test.sh native           one or more presets only
#
# Per preset one line of counts; the whole ctest output is in
# build/<preset>/ctest.log, and the output of failing tests is shown. The last
# line is the sum: "N passed, N failed". Exits non-zero if anything failed or
# did not build.
set -u
cd "$(dirname "$0")/.." || exit 1
. scripts/lib.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native mingw-x86 mingw-x64)
for p in "${presets[@]}"; do
  case $p in native|mingw-x86|mingw-x64) ;; *) echo "test.sh: no preset '$p'" >&2; exit 2 ;; esac
done

scripts/setup.sh || { echo "test.sh: setup failed"; summary_line 0 1; exit 1; }

for p in "${presets[@]}"; do
  [ "$p" = native ] || stop_wine_on_exit "build/$p"
done

passed=0 failed=0 allreruns=0

# Shows the output of each failing test from a ctest log, at most 80 lines each.
show_failures() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { show = ($0 ~ /\*\*\*|Not Run|Failed|Timeout|Exception/); n = 0 }
    /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ { show = 0 }
    show && n++ < 80 { print "    " $0 }
  ' "$1"
}

for p in "${presets[@]}"; do
  dir=build/$p
  mkdir -p "$dir"
  start=$SECONDS
  if ! cmake --preset "$p" >"$dir/configure.log" 2>&1; then
    echo "$p: configure failed (build/$p/configure.log):"
    tail -20 "$dir/configure.log" | sed 's/^/    /'
    failed=$((failed + 1))
    continue
  fi
  built=1
  # -k 0: build all that builds, so the tests of the other parts still run.
  if ! cmake --build --preset "$p" -- -k 0 >"$dir/build.log" 2>&1; then
    built=0
    echo "$p: build failed (build/$p/build.log):"
    grep -E -A6 'error|FAILED:' "$dir/build.log" | head -40 | sed 's/^/    /'
  fi
  # Made here, not by the first test: a new prefix takes longer than the
  # test lister may wait on a slow machine.
  if [ "$p" != native ] && ! scripts/winerun "$dir" --start >"$dir/wine-start.log" 2>&1; then
    echo "$p: Wine did not start (build/$p/wine-start.log)"
  fi
  ctest --preset "$p" >"$dir/ctest.log" 2>&1
  rc=$?
  counted=1
  read_ctest_summary "$dir/ctest.log" || counted=0
  good=$summary_passed bad=$summary_failed
  # Every test runs once: a test that ran twice was rerun, which must not be.
  reruns=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$dir/ctest.log" |
    sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/\1/' | sort | uniq -d | wc -l)
  allreruns=$((allreruns + reruns))
  # A tree that did not build, or a ctest that failed without counting a
  # failed test (no tests, a crash), counts as one failure.
  [ $built -eq 1 ] || bad=$((bad + 1))
  if [ $rc -ne 0 ] && [ "$bad" -eq 0 ]; then bad=1; fi
  passed=$((passed + good)) failed=$((failed + bad))
  echo "$p: $good passed, $bad failed, $reruns rerun ($((SECONDS - start)) s)"
  if [ $rc -ne 0 ]; then
    [ $counted -eq 1 ] || tail -20 "$dir/ctest.log" | sed 's/^/    /'
    show_failures "$dir/ctest.log"
  fi
  [ "$p" = native ] || scripts/winerun "$dir" --stop >/dev/null 2>&1
done

# --- fuzz step: the fuzz targets for a few seconds each (scripts/fuzz.sh), one test in the sum ---
if [[ " ${presets[*]} " == *" native "* ]]; then
  if scripts/fuzz.sh >build/fuzz.log 2>&1; then
    passed=$((passed + 1)); echo "fuzz: 1 passed, 0 failed"
  else
    failed=$((failed + 1)); echo "fuzz: 0 passed, 1 failed (build/fuzz.log):"; grep -v ': ok,' build/fuzz.log | tail -20 | sed 's/^/    /'
  fi
fi
# --- end of fuzz step ---

# --- package step: each Windows tree's release zip builds and its exe carries the version, one test each ---
for p in "${presets[@]}"; do
  [ "$p" != native ] && [ -f "build/$p/CMakeCache.txt" ] || continue
  if line=$(scripts/check-package.sh "build/$p"); then
    passed=$((passed + 1)); echo "$p package: 1 passed, 0 failed ($line)"
  else
    failed=$((failed + 1)); echo "$p package: 0 passed, 1 failed ($line)"
  fi
done
# --- end of package step ---

# --- install step: each Windows tree's installer under Wine in a prefix of its own (scripts/check-install.sh) ---
for p in "${presets[@]}"; do
  [ "$p" != native ] && [ -f "build/$p/CMakeCache.txt" ] || continue
  out=$(scripts/check-install.sh "build/$p")
  if read_summary <<<"$(tail -1 <<<"$out")"; then
    good=$summary_passed bad=$summary_failed
  else
    good=0 bad=1
  fi
  passed=$((passed + good)) failed=$((failed + bad))
  echo "$p install: $good passed, $bad failed (build/$p/install-test.log)"
  [ "$bad" -eq 0 ] || head -n -1 <<<"$out"
done
# --- end of install step ---

trap - EXIT
stop_wine_trees
echo "tests run more than once: $allreruns"
summary_line "$passed" "$failed"
[ "$failed" -eq 0 ]
