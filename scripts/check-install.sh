#!/usr/bin/env bash
# Builds a Windows tree's package (zip, installer, manifests) and tests the
# installer and the per-machine package under Wine:
# tests/install/ (install_test) in a prefix and on a desktop of its own
# (<tree>/install-test/wine; a 32-bit tree's also in a 64-bit one,
# <tree>/install-test-wow64/wine), then the manifests' check and the
# per-machine packages' tables and codes (tests/install/check_msi_tables.py).
#
#   scripts/check-install.sh build/mingw-x86
#
# The log is <tree>/install-test.log. The last line is "N passed, N failed",
# one per test; exit code 0 when all passed.
set -u
cd "$(dirname "$0")/.." || exit 1
. scripts/lib.sh
tree=${1:?usage: scripts/check-install.sh <windows build tree>}
[ -f "$tree/CMakeCache.txt" ] || { echo "install: $tree is not a build tree"; summary_line 0 1; exit 1; }
log=$tree/install-test.log
: >"$log"

# The installer, the older release and the test, then the package (zip,
# installer, manifests) through CPack itself: it needs only wendax.exe, not
# every target that `--target package` would build first.
if ! cmake --build "$tree" --target install_test >>"$log" 2>&1 ||
   ! (cd "$tree" && cpack --config CPackConfig.cmake) >>"$log" 2>&1; then
  echo "install: the package or install_test did not build ($log)"
  summary_line 0 1
  exit 1
fi

# The tests' prefix has the bitness of the tree's programs.
state=$tree/install-test
triple=$(tree_triple "$tree")
wine_tree "$state" "$triple"
# A 32-bit tree's packages meet 64-bit Windows most of the time: its tests
# run once more in a 64-bit prefix of their own, where the per-machine package
# goes to "Program Files (x86)" and its Run value to the 32-bit registry view.
wow=
if [ $triple = i686-w64-mingw32 ]; then
  wow=$tree/install-test-wow64
  wine_tree "$wow" x86_64-w64-mingw32
  stop_wine_on_exit "$wow"
fi
stop_wine_on_exit "$state"

passed=0 failed=0
# One run of install_test in the prefix; its counts are added.
run_install_test() {
  local out=$state/run.log ok bad rc
  "$@" >"$out" 2>&1
  rc=$?
  cat "$out" >>"$log"
  ok=$(grep -c '^\[       OK \]' "$out")
  bad=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)' "$out")
  # A crash or hang counts once, beside what was counted.
  [ $rc -eq 0 ] || [ "$bad" -gt 0 ] || bad=1
  passed=$((passed + ok)) failed=$((failed + bad))
}

if scripts/winerun "$state" --start >>"$log" 2>&1; then
  # Wine takes a program's locale from the environment it starts in (the
  # name alone: no system locale needs to be installed), and the installer
  # that install_test starts inherits it: the tests of the installer's
  # language, and of its pages' texts, run again with German as the user's
  # language.
  run_install_test env LC_ALL=C.UTF-8 INSTALL_TEST_LANGUAGE=en \
    scripts/winerun "$state" "$tree/tests/install/install_test.exe"
  run_install_test env LC_ALL=de_DE.UTF-8 INSTALL_TEST_LANGUAGE=de scripts/winerun "$state" \
    "$tree/tests/install/install_test.exe" --gtest_filter='*Language*:*PagesFit*'
else
  echo "install: Wine did not start ($log)"
  failed=$((failed + 1))
fi
if [ -n "$wow" ]; then
  scripts/winerun "$state" --stop >/dev/null 2>&1
  if scripts/winerun "$wow" --start >>"$log" 2>&1; then
    # All but the one that needs 32-bit Windows.
    run_install_test env LC_ALL=C.UTF-8 INSTALL_TEST_LANGUAGE=en \
      scripts/winerun "$wow" "$tree/tests/install/install_test.exe" \
      --gtest_filter='-*Win64InstallerRefusesThirtyTwoBitWindows*'
  else
    echo "install: Wine (64-bit) did not start ($log)"
    failed=$((failed + 1))
  fi
fi

if python3 tests/install/check_manifests.py "$tree" >>"$log" 2>&1; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi
# The per-machine packages' tables, read back with msitools, and their codes
# beside the published release's.
msis=$(ls "$tree"/wendax-*.msi "$tree"/tests/install/wendax-*.msi "$tree"/tests/install/other/wendax-*.msi 2>/dev/null)
published=$(ls "$tree"/tests/install/published-*/release/wendax-*.msi 2>/dev/null)
if [ -n "$msis" ]; then
  # shellcheck disable=SC2086
  if python3 tests/install/check_msi_tables.py $msis ${published:+--published $published} >>"$log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
fi
[ "$failed" -eq 0 ] || grep -E '^\[  FAILED  \]|Failure|Expected|Which is|  Actual|manifests:|msi tables:' "$log" | head -40 | sed 's/^/    /'
summary_line "$passed" "$failed"
[ "$failed" -eq 0 ]
