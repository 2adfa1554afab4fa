#!/usr/bin/env bash
# The main job: Wendax next to Wine's Internet Explorer.
#
#   scripts/run.sh [wendax command line]
#
# Builds the 32-bit wendax.exe if needed, opens Wine's Internet Explorer on
# about:blank and starts wendax.exe with the given command line, both inside
# Wine's virtual desktop, through scripts/winerun with build/run as its tree:
# its private prefix (build/run/wine/prefix), on $DISPLAY when there is one
# and on winerun's private Xvfb otherwise. Without a command line it clicks
# Wendax's button, as a user would. Then it waits until the browser window is
# maximized, tells what happened to it, writes a screenshot to
# build/run/screen.png and ends Wendax, the browser and the prefix's server.
# Exit code 0 when the browser window ended up maximized. RUN_BUILD_DIR names
# another mingw-x86 build tree to take the programs from.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
tree=${RUN_BUILD_DIR:-$root/build/mingw-x86}
run=$root/build/run
mkdir -p "$run"
log=$run/wine.log
: >"$log"

say() { echo "run: $*"; }
die() { echo "run: $*" >&2; exit 2; }

for tool in cmake ninja wine wineserver Xvfb i686-w64-mingw32-g++-posix import xdotool; do
  if ! command -v "$tool" >/dev/null; then
    "$root/scripts/setup.sh"
    break
  fi
done

if [ ! -f "$tree/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset mingw-x86 -B "$tree" >"$run/build.log" 2>&1) ||
    die "configuring failed (see $run/build.log)"
fi
(cd "$root" && cmake --build "$tree" --target wendax fakebrowser probe >>"$run/build.log" 2>&1) ||
  die "building failed (see $run/build.log)"

winerun() { "$root/scripts/winerun" "$run" "$@"; }
wine_display_choose
stop_wine_on_exit "$run"
say "preparing the Wine prefix and display (the first time takes a while)"
winerun --start >>"$log" 2>&1 || die "Wine did not start (see $run/wine/wine.log)"
wine_display_ready "$run"
[ -n "${WINERUN_DISPLAY:-}" ] || say "private display $DISPLAY"

# Everything below runs bounded and with its output in the log, so that no
# Wine process holds this script's output open.
bg() { WINERUN_TIMEOUT=600 winerun "$@" </dev/null >>"$log" 2>&1 & }
probe() { WINERUN_TIMEOUT=60 winerun "$tree/tests/e2e/probe.exe" "$@" </dev/null 2>>"$log"; }

bg iexplore.exe about:blank
probe wait-window IEFrame 60000 >/dev/null || die "Wine's Internet Explorer shows no window (see $log)"
# Its first start in a prefix keeps its thread busy for a while, and a pass
# skips a window that does not answer.
probe wait-ready IEFrame 60000 >/dev/null || die "Wine's Internet Explorer does not answer (see $log)"
before=$(probe state IEFrame)

bg "$tree/wendax.exe" "$@"
probe wait-window wendax 30000 >/dev/null || die "wendax.exe shows no window (see $log)"
if [ $# -eq 0 ]; then
  say "clicking Wendax's button"
  probe click || die "the click was not handled"
fi

status=0
probe wait-maximized IEFrame 10000 || status=1
after=$(probe state IEFrame || echo "gone")
echo "Internet Explorer before: $before"
echo "Internet Explorer after:  $after"
if [ $status -eq 0 ]; then say "the browser window is maximized"; else say "the browser window is NOT maximized"; fi

desktop=$(xdotool search --name 'Wine desktop' 2>/dev/null | head -n 1 || true)
if import -window "${desktop:-root}" "$run/screen.png" 2>>"$log"; then
  say "screenshot: $run/screen.png"
fi

probe close wendax >/dev/null || true
probe wait-gone wendax 10000 >/dev/null || true
probe close IEFrame >/dev/null || true
probe wait-gone IEFrame 10000 >/dev/null || true
exit $status
