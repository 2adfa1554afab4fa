#!/usr/bin/env bash
# Runs every benchmark and writes docs/performance.md with the figures, the
# machine and the date:
#   - native: the steady-state maximize pass over simulated desktops
#     (bench/maximize_bench, Google Benchmark);
#   - under Wine (32-bit tree): the pass over real windows of another process
#     against the physical floor, the idle cost of automatic mode (with nothing
#     to watch, at 50 and at 2000 windows, with minimized browser windows it
#     watches, with a browser window below the message-only parent that
#     may come onto the desktop, and with 1, 100 and 3000 browser windows
#     below a hidden window), the answer and CPU under another
#     program's churn of 1000 windows a second, how soon automatic mode maximizes a browser window once it
#     is visible (shown at its creation, shown 500 ms later, or put on the
#     desktop from the message-only parent 0.3 to 1.3 s later), a session
#     restore (200 hidden browser windows at once, each shown a second later:
#     how soon each is maximized after its show, and how many end maximized),
#     when the window's ticks come once their period is set afresh,
#     start-up, each beside a minimal Win32 program; sizes and imports of the
#     exes.
#
#   scripts/bench.sh              all of it (about fifteen minutes)
#   scripts/bench.sh --old DIR    the same, and beside the figures of this tree
#                                 those of the source tree DIR (an earlier
#                                 version, e.g. `git worktree add DIR COMMIT`):
#                                 its wendax.exe and its long-run pass, measured
#                                 in the same run
#
# Build trees: build/bench-native and build/bench-x86 (own Wine prefix) of
# the presets of those names, and DIR/build/bench-native and DIR/build/bench-x86
# with the same settings. Raw output goes to build/bench-*.txt, and
# bench/report.py writes the page from it. Benchmarks measure; they never fail
# a build.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
. scripts/lib.sh
old=
case "${1:-}" in
  --old) old=$(cd "${2:?--old needs a source tree}" && pwd) || exit 1 ;;
  "") ;;
  *) echo "usage: scripts/bench.sh [--old SRCDIR]"; exit 2 ;;
esac
out=docs/performance.md
native=build/bench-native
x86=build/bench-x86
mkdir -p build docs

scripts/setup.sh || { echo "bench: setup failed"; exit 1; }

echo "bench: native build"
cmake --preset bench-native >build/bench-native-configure.log 2>&1 &&
  cmake --build "$native" --target maximize_bench >build/bench-native-build.log 2>&1 ||
  { echo "bench: native build failed (build/bench-native-build.log)"; exit 1; }
echo "bench: maximize pass on simulated desktops"
timeout 600 "$native/bench/maximize_bench" --benchmark_min_time=0.3 \
  --benchmark_out=build/bench-native.json --benchmark_out_format=json >build/bench-native.txt 2>&1 ||
  { echo "bench: maximize_bench failed (build/bench-native.txt)"; exit 1; }
# The long run: the same pass with a short and with a long handled list.
long_run='BM_MaximizePass_FlatDesktop/windows:10000/handled:(1000|32767)/'
rm -f build/bench-native-old.json build/bench-old.txt
if [ -n "$old" ]; then
  # What "before" is, for the report.
  git -C "$old" log -1 --format='`%h` (%s)' >build/bench-old.txt 2>/dev/null || echo "\`$old\`" >build/bench-old.txt
  echo "bench: the long-run pass of $old"
  mapfile -t flags < <(preset_flags bench-native "$old")
  cmake -S "$old" -B "$old/build/bench-native" "${flags[@]}" >build/bench-native-old-build.log 2>&1 &&
    cmake --build "$old/build/bench-native" --target maximize_bench >>build/bench-native-old-build.log 2>&1 &&
    timeout 600 "$old/build/bench-native/bench/maximize_bench" --benchmark_min_time=0.3 \
      --benchmark_filter="$long_run" --benchmark_out=build/bench-native-old.json \
      --benchmark_out_format=json >build/bench-native-old.txt 2>&1 ||
    echo "bench: the old tree's maximize_bench failed (build/bench-native-old-*.txt, -build.log)"
fi

echo "bench: 32-bit Windows build"
cmake --preset bench-x86 >build/bench-x86-configure.log 2>&1 &&
  cmake --build "$x86" --target wendax wine_pass_bench bench_minimal bench_startup >build/bench-x86-build.log 2>&1 ||
  { echo "bench: Windows build failed (build/bench-x86-build.log)"; exit 1; }
old_exe=
if [ -n "$old" ]; then
  echo "bench: 32-bit Windows build of $old"
  mapfile -t flags < <(preset_flags bench-x86 "$old")
  if cmake -S "$old" -B "$old/build/bench-x86" "${flags[@]}" >build/bench-x86-old-build.log 2>&1 &&
    cmake --build "$old/build/bench-x86" --target wendax >>build/bench-x86-old-build.log 2>&1; then
    old_exe=$old/build/bench-x86/wendax.exe
  else
    echo "bench: the old tree's Windows build failed (build/bench-x86-old-build.log)"
  fi
fi

stop_wine_on_exit "$x86"
winpath() { printf 'Z:%s' "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
wendax_exe=$(winpath "$x86/wendax.exe")
minimal_exe=$(winpath "$x86/bench/bench_minimal.exe")
wine_bench() {
  echo "bench: wine $*"
  WINERUN_TIMEOUT=600 scripts/winerun "$x86" "$x86/bench/wine_pass_bench.exe" "$@" 2>>build/bench-x86-stderr.txt |
    tr -d '\r' | grep -E '^(pass|idle|react|burst|startup|steps|memory|churn|restend|frozen|timer|error)' | tee -a build/bench-x86.txt
}
: >build/bench-x86.txt
: >build/bench-x86-stderr.txt
scripts/winerun "$x86" --start >/dev/null 2>&1 || true
wine_bench pass 200 60
wine_bench pass 2000 12
exes=(new); [ -n "$old_exe" ] && exes=(old new)
declare -A exe_path=([new]=$wendax_exe)
[ -n "$old_exe" ] && exe_path[old]=$(winpath "$old_exe")
# Three rounds: a few ms of CPU over 30 s is a noisy figure. Nothing watched:
# old and new side by side at 50 windows, this tree alone at 2000 (where a
# pass costs most).
for round in 1 2 3; do
  order=("${exes[@]}"); [ $round = 2 ] && order=($(printf '%s\n' "${exes[@]}" | tac))
  for e in "${order[@]}"; do wine_bench idle 30 "${exe_path[$e]}" "$minimal_exe" 0 "$e"; done
done
for round in 1 2 3; do wine_bench idle 30 "$wendax_exe" "$minimal_exe" 0 new 2000; done
# A browser window below the message-only parent, not yet on the desktop:
# Wine would not report its move there.
for round in 1 2 3; do
  order=("${exes[@]}"); [ $round = 2 ] && order=($(printf '%s\n' "${exes[@]}" | tac))
  for e in "${order[@]}"; do wine_bench idle 30 "${exe_path[$e]}" "$minimal_exe" 0 "$e" 50 1; done
done
# 1, 100 and 3000 browser windows below one hidden window, which the watch
# tracks; old and new in turn.
for n in 1 100 3000; do
  for e in "${exes[@]}"; do wine_bench idle 20 "${exe_path[$e]}" "$minimal_exe" 0 "$e" 50 "-$n"; done
done
# Another program makes and destroys 1000 top-level windows a second:
# automatic mode, and manual mode after a click of the button.
for mode in auto manual; do
  for e in "${exes[@]}"; do wine_bench churn 15 "${exe_path[$e]}" "$minimal_exe" "$e" "$mode"; done
done
# A browser window opened at each moment of the end of the watch's rest
# from that churn, one start of each exe per moment.
restend_args=(); for e in "${exes[@]}"; do restend_args+=("$e=${exe_path[$e]}"); done
wine_bench restend 10000 13500 500 "${restend_args[@]}"
# Old and new side by side: with 1 and 10 minimized browser windows watched,
# three rounds each, which of the two goes first alternating.
for watched in 1 10; do
  for round in 1 2 3; do
    order=("${exes[@]}"); [ $round = 2 ] && order=($(printf '%s\n' "${exes[@]}" | tac))
    for e in "${order[@]}"; do wine_bench idle 30 "${exe_path[$e]}" "$minimal_exe" "$watched" "$e"; done
  done
done
# Reaction: ticks paused (nothing watched) and running (one window watched),
# with 0 and with 2000 other windows; each exe in turn on the same desktop.
react_exes=(); for e in "${exes[@]}"; do react_exes+=("$e=${exe_path[$e]}"); done
for others in 0 2000; do
  for watched in 0 1; do wine_bench react 20 "$others" "$watched" "${react_exes[@]}"; done
done
# Windows that come up late: shown 500 ms after their creation, and put on
# the desktop from the message-only parent 0.3 to 1.3 s after it (at any
# phase of the ticks).
for arrival in late=500 toplevel=300-1300; do
  for watched in 0 1; do wine_bench react 20 0 "$watched" "$arrival" "${react_exes[@]}"; done
done
# A session restore: 200 hidden browser windows at once, each shown by its
# program a second later; three bursts for each exe.
wine_bench burst 200 3 "${react_exes[@]}"
# Rounds of one start of each program: a start is some 100 ms, and its ratio
# moves by several per cent with the load of the moment.
wine_bench startup 41 "$wendax_exe" "$minimal_exe" ${old_exe:+"${exe_path[old]}"}
wine_bench steps 15 "$(winpath "$x86/bench/bench_startup.exe")"
wine_bench steps 15 "$(winpath "$x86/bench/bench_startup.exe")" auto
wine_bench memory 10000 "$wendax_exe" "$minimal_exe"
wine_bench frozen 5 "$wendax_exe"
wine_bench timer 10
stop_wine_trees

for exe in "$x86/wendax.exe" "$x86/bench/bench_minimal.exe" ${old_exe:+"$old_exe"}; do
  name=$(basename "$exe"); [ "$exe" = "$old_exe" ] && name="$name,before"
  printf 'size %s bytes=%s imports=%s\n' "$name" "$(stat -c %s "$exe")" \
    "$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | paste -sd, -)"
done >build/bench-sizes.txt

python3 bench/report.py "$out"
