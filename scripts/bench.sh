#!/usr/bin/env bash
# Runs every benchmark and writes docs/performance.md with the figures, the
# machine and the date:
#   - native: the steady-state maximize pass over simulated desktops
#     (bench/maximize_bench, Google Benchmark);
#   - under Wine (32-bit tree): the pass over real windows of another process
#     against the physical floor, the idle cost of automatic mode, start-up,
#     each beside a minimal Win32 program; sizes and imports of the exes.
#
#   scripts/bench.sh            all of it (about five minutes)
#
# Build trees: build/bench-native and build/bench-x86 (own Wine prefix). Raw
# output goes to build/bench-*.txt. Benchmarks measure; they never fail a build.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
out=docs/performance.md
native=build/bench-native
x86=build/bench-x86
mkdir -p build docs

scripts/setup.sh || { echo "bench: setup failed"; exit 1; }

echo "bench: native build"
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DWENDAX_TESTS=OFF >build/bench-native-configure.log 2>&1 &&
  cmake --build "$native" --target maximize_bench >build/bench-native-build.log 2>&1 ||
  { echo "bench: native build failed (build/bench-native-build.log)"; exit 1; }
echo "bench: maximize pass on simulated desktops"
timeout 600 "$native/bench/maximize_bench" --benchmark_min_time=0.3 \
  --benchmark_out=build/bench-native.json --benchmark_out_format=json >build/bench-native.txt 2>&1 ||
  { echo "bench: maximize_bench failed (build/bench-native.txt)"; exit 1; }

echo "bench: 32-bit Windows build"
cmake -S . -B "$x86" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DWENDAX_TESTS=OFF >build/bench-x86-configure.log 2>&1 &&
  cmake --build "$x86" --target wendax wine_pass_bench bench_minimal >build/bench-x86-build.log 2>&1 ||
  { echo "bench: Windows build failed (build/bench-x86-build.log)"; exit 1; }

trap 'scripts/winerun "$x86" --stop >/dev/null 2>&1' EXIT
winpath() { printf 'Z:%s' "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
wendax_exe=$(winpath "$x86/wendax.exe")
minimal_exe=$(winpath "$x86/bench/bench_minimal.exe")
wine_bench() {
  echo "bench: wine $*"
  WINERUN_TIMEOUT=600 scripts/winerun "$x86" "$x86/bench/wine_pass_bench.exe" "$@" 2>>build/bench-x86-stderr.txt |
    tr -d '\r' | grep -E '^(pass|idle|startup|error)' | tee -a build/bench-x86.txt
}
: >build/bench-x86.txt
: >build/bench-x86-stderr.txt
scripts/winerun "$x86" --start >/dev/null 2>&1 || true
wine_bench pass 200 60
wine_bench pass 2000 12
# Three rounds: a few ms of CPU over 30 s is a noisy figure.
for round in 1 2 3; do wine_bench idle 30 "$wendax_exe" "$minimal_exe"; done
wine_bench idle 30 "$wendax_exe" "$minimal_exe" watched
wine_bench startup 15 "$wendax_exe" "$minimal_exe"
scripts/winerun "$x86" --stop >/dev/null 2>&1
trap - EXIT

for exe in "$x86/wendax.exe" "$x86/bench/bench_minimal.exe"; do
  printf 'size %s bytes=%s imports=%s\n' "$(basename "$exe")" "$(stat -c %s "$exe")" \
    "$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | paste -sd, -)"
done >build/bench-sizes.txt

python3 - "$out" <<'PY'
import json, os, platform, re, subprocess, sys, datetime

out = sys.argv[1]
def sh(cmd):
    try: return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()
    except Exception: return ""
def kv(line):
    return dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))

cpu = sh("sed -n 's/^model name\\s*: //p' /proc/cpuinfo | head -1")
cores = sh("nproc")
mem = sh("awk '/MemTotal/ {printf \"%.0f GB\", $2/1048576}' /proc/meminfo")
wine = sh("wine --version")
gcc = sh("i686-w64-mingw32-g++-posix --version | head -1")
date = datetime.date.today().isoformat()

runs = json.load(open("build/bench-native.json"))["benchmarks"]
def row(name):
    for r in runs:
        if r["name"] == name: return r
def us(r): return r["real_time"] if r["time_unit"] == "us" else r["real_time"] / 1000
passes = {}
for r in runs:
    m = re.match(r'BM_MaximizePass_(\w+)/windows:(\d+)/handled:(\d+)', r["name"])
    if m: passes[(m.group(1), int(m.group(2)), int(m.group(3)))] = r

pass_rows = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("pass ")]
idle_lines = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("idle ")]
idles = [i for i in idle_lines if i.get("watched") != "1"]
watched = [i for i in idle_lines if i.get("watched") == "1"]
def median(values):
    values = sorted(float(v) for v in values)
    return f"{values[len(values) // 2]:.3f}" if values else "?"
idle = dict(idles[0]) if idles else {}
for key in ("ratio_timer", "ratio_walk", "ratio_wintimer"):
    idle[key] = median(i.get(key, "0") for i in idles)
start = next((kv(l) for l in open("build/bench-x86.txt") if l.startswith("startup ")), {})
errors = [l.strip() for l in open("build/bench-x86.txt") if l.startswith("error")]
sizes = [kv(l) | {"exe": l.split()[1]} for l in open("build/bench-sizes.txt")]

def verdict(value, target):
    try: return "met" if float(value) <= target else "**not met**"
    except ValueError: return "no figure"

L = []
L.append("# Performance\n")
L.append(f"Measured by `scripts/bench.sh` on {date}. Machine: {cpu}, {cores} cores, {mem} RAM, "
         f"{platform.system()} {platform.release()}; {wine}; {gcc}. Builds: MinSizeRel (what ships). "
         "Other work may have shared the machine; ratios are taken within one run, side by side.\n")

L.append("## Targets\n")
L.append("| What | Figure | Target | |")
L.append("|---|---|---|---|")
for p in pass_rows:
    L.append(f"| steady-state pass over {p.get('toplevel')} real windows ({p.get('windows')} of another process), vs the bare loop | "
             f"{p.get('ratio')} | <= 1.10 | {verdict(p.get('ratio','x'), 1.10)} |")
L.append(f"| idle CPU, automatic mode, 50 windows, {idle.get('seconds','?')} s, vs a program with only a 1000 ms timer | "
         f"{idle.get('ratio_timer','?')} | <= 1.5 | {verdict(idle.get('ratio_timer','x'), 1.5)} |")
L.append(f"| the same, vs a minimized window with a 1000 ms timer | {idle.get('ratio_wintimer','?')} | | |")
L.append(f"| the same, vs a program that makes the bare walk at each tick | {idle.get('ratio_walk','?')} | | |")
for w in watched:
    L.append(f"| the same with one browser window minimized (looked at every second), vs the timer only | {w.get('ratio_timer','?')} | | |")
    L.append(f"| ... vs a minimized window with a 1000 ms timer | {w.get('ratio_wintimer','?')} | | |")
L.append(f"| start-up, process start to window shown, vs a minimal window program | {start.get('ratio','?')} | <= 1.3 | {verdict(start.get('ratio','x'), 1.3)} |")
L.append(f"| the same, vs a minimal window program that also loads comctl32 and makes a button and a tool tip | {start.get('ratio_controls','?')} | | |")
L.append("")
if errors: L.append("Errors: " + "; ".join(errors) + "\n")

L.append("## Maximize pass on real windows (Wine, 32-bit)\n")
L.append("One in ten windows is a browser window (`IEFrame`), all already handled; the windows belong to another "
         "process. The floor is a bare loop making the same platform calls for each window (GetWindow, GetClassNameA, "
         "GetWindowTextA, and IsIconic where the pass asks it). Alternating, medians.\n")
L.append("| windows on the desktop | handled | repetitions | pass | floor | ratio |")
L.append("|---|---|---|---|---|---|")
for p in pass_rows:
    L.append(f"| {p.get('toplevel')} | {p.get('handled')} | {p.get('reps')} | {float(p.get('pass_us',0))/1000:.2f} ms | "
             f"{float(p.get('floor_us',0))/1000:.2f} ms | {p.get('ratio')} |")
if pass_rows:
    per = float(pass_rows[0].get('floor_us', 0)) / max(1, int(pass_rows[0].get('toplevel', 1)))
    L.append(f"\nUnder Wine every one of these calls on another process's window is a round trip to the server "
             f"(about {per:.0f} µs per window here); the logic on top of it is lost in that.\n")

L.append("## Idle cost of automatic mode (Wine, 32-bit)\n")
L.append(f"CPU time over {idle.get('seconds','?')} s, side by side, {idle.get('toplevel','?')} top-level windows "
         f"(50 of another process). Source: {idle.get('source','?')} (Wine gives no times of other processes "
         "through GetProcessTimes, so they are read from /proc).\n")
L.append("| round | wendax.exe auto | a 1000 ms timer only | a minimized window with a 1000 ms timer | the timer and the bare walk at each tick | wineserver (shared) |")
L.append("|---|---|---|---|---|---|")
for n, i in enumerate(idles + watched, 1):
    L.append(f"| {n}{' (one browser window minimized)' if i.get('watched') == '1' else ''} | {i.get('wendax_cpu_ms','?')} ms | {i.get('timer_cpu_ms','?')} ms | {i.get('wintimer_cpu_ms','?')} ms | "
             f"{i.get('walk_cpu_ms','?')} ms | {i.get('wineserver_cpu_ms','?')} ms |")
L.append("\nThe ratios in the targets are the medians of the first rounds. A tick walks the windows only when "
         "something may have changed: a window of a browser class was made (the platform reports it through "
         "an event hook), or a window the last pass had to leave (minimized, not answering, an Explorer "
         "window not yet named as the browser) now qualifies, or the last pass left windows unseen. With no "
         "such window to look at, the timer pauses until the hook reports a new window, and the process does "
         "not wake at all. With one (the last round), each tick asks that window for its class, caption and "
         "minimized state; under Wine a thread with a window also pays for its X connection at every "
         "wake-up, which a windowless timer does not.\n")

L.append("## Start-up (Wine, 32-bit)\n")
L.append(f"Process start to the first visible window, each of the three first in turn, {start.get('reps','?')} runs each, medians. "
         "wendax.exe also reads its settings and the browser title from the registry and, in manual mode, makes no pass.\n")
L.append("| program | start-up |")
L.append("|---|---|")
L.append(f"| wendax.exe | {start.get('wendax_ms','?')} ms |")
L.append(f"| minimal window program | {start.get('minimal_ms','?')} ms |")
L.append(f"| minimal window program with comctl32, a button and a tool tip | {start.get('controls_ms','?')} ms |")
L.append("")

L.append("## Size and imports (32-bit, stripped, static C++ runtime)\n")
L.append("| exe | bytes | imports |")
L.append("|---|---|---|")
for s in sizes:
    L.append(f"| {s['exe']} | {s.get('bytes')} | {s.get('imports','').replace(',', ', ')} |")
L.append("")

L.append("## Maximize pass on simulated desktops (native)\n")
L.append("`bench/maximize_bench`: N top-level windows, one in ten a browser window, H entries in the handled list. "
         "The open browser windows are the newest entries, so each lookup scans nearly the whole list (as in a long "
         "run: the stale entries are windows closed long ago). With H = 0 the browser windows are minimized: same "
         "walk, no lookup. FlatDesktop answers each call in O(1) and records nothing (the logic's own cost); "
         "SimDesktop is the test desktop, which records every call and finds the next window by a search.\n")
L.append("| desktop | windows | handled | pass | per window | allocations per window |")
L.append("|---|---|---|---|---|---|")
for (desk, n, h), r in sorted(passes.items(), key=lambda kv: (kv[0][0] != 'FlatDesktop', kv[0][2], kv[0][1])):
    L.append(f"| {desk} | {n} | {h} | {us(r):.1f} µs | {r['per_window']*1e9:.0f} ns | {r['allocs_per_window']:.1f} |")
scan = {int(r["name"].split(":")[1]): r["real_time"] for r in runs if r["name"].startswith("BM_IsHandledScan")}
index = {int(r["name"].split(":")[1]): r["real_time"] for r in runs if r["name"].startswith("BM_IsHandledIndex")}
L.append("")
L.append("| handled | one lookup, linear (as specified) | one lookup, hash index beside the list |")
L.append("|---|---|---|")
for h in sorted(scan):
    L.append(f"| {h} | {scan[h]:.0f} ns | {index.get(h, 0):.1f} ns |")
L.append("")
f0 = passes.get(("FlatDesktop", 10000, 0)); f1 = passes.get(("FlatDesktop", 10000, 1000)); f3 = passes.get(("FlatDesktop", 10000, 32767))
if f0 and f3:
    share = 1 - f0["per_window"] / f3["per_window"]
    L.append(f"Growth: per window the pass costs about the same at 100, 1 000 and 10 000 windows (linear in the "
             f"windows) and grows with the handled list: {f0['per_window']*1e9:.0f} ns with no list, "
             f"{f1['per_window']*1e9:.0f} ns with 1 000 entries, {f3['per_window']*1e9:.0f} ns with 32 767, where the "
             f"linear lookup is {share*100:.0f} % of the pass. A hash set beside the list (same answers, the list "
             "and its order untouched) would take that to a few ns per lookup, at about 30 bytes per entry. In "
             "absolute terms the worst case here is "
             f"{us(f3)/1000:.1f} ms per pass for 10 000 windows, once a second; on a desktop of 100 windows it is "
             f"{us(passes[('FlatDesktop', 100, 32767)]):.0f} µs. Under Wine a pass over 200 windows costs milliseconds "
             "in platform calls, so the index pays only for runs that have handled tens of thousands of windows.\n")
sim = passes.get(("SimDesktop", 10000, 0))
if sim and f0:
    L.append(f"SimDesktop's per-window cost grows with the window count ({sim['per_window']*1e9:.0f} ns at 10 000 "
             "windows) because its next-window lookup searches the sibling list: a cost of the test desktop, not of "
             "the logic.\n")
open(out, "w").write("\n".join(L))
print(f"bench: wrote {out}")
PY
