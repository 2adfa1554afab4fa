"""Writes docs/performance.md from the raw figures scripts/bench.sh leaves in
build/ (bench-native*.json, bench-x86.txt, bench-sizes.txt, bench-old.txt):
the targets with their verdicts, then each measurement's table.

    python3 bench/report.py docs/performance.md   (from the repository's root)
"""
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

def us(r): return r["real_time"] if r["time_unit"] == "us" else r["real_time"] / 1000
def pass_runs(path):
    found = {}
    if not os.path.exists(path): return [], found
    benchmarks = json.load(open(path))["benchmarks"]
    for r in benchmarks:
        m = re.match(r'BM_MaximizePass_(\w+)/windows:(\d+)/handled:(\d+)', r["name"])
        if m: found[(m.group(1), int(m.group(2)), int(m.group(3)))] = r
    return benchmarks, found
runs, passes = pass_runs("build/bench-native.json")
_, old_passes = pass_runs("build/bench-native-old.json")
def long_run(found):
    short, long = found.get(("FlatDesktop", 10000, 1000)), found.get(("FlatDesktop", 10000, 32767))
    return (short, long, f"{us(long) / us(short):.3f}") if short and long else (short, long, "?")

pass_rows = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("pass ")]
idle_lines = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("idle ")]
below = [i for i in idle_lines if int(i.get("below", "0")) > 0]
deep = [i for i in idle_lines if int(i.get("below", "0")) < 0]
idles = [i for i in idle_lines if i.get("watched", "0") == "0" and i.get("below", "0") == "0"]
churns = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("churn ")]
def churn(exe, mode):
    return next((c for c in churns if c.get("exe") == exe and c.get("mode") == mode), {})
restends = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("restend ")]
def restend(exe):
    return next((r for r in restends if r.get("exe") == exe), {})
watched = [i for i in idle_lines if i.get("watched", "0") != "0"]
def quiet(exe, windows):
    return [i for i in idles if i.get("exe", "new") == exe and i.get("windows", "50") == str(windows)]
def median(values):
    values = sorted(float(v) for v in values)
    n = len(values)
    return f"{(values[(n - 1) // 2] + values[n // 2]) / 2:.3f}" if values else "?"
idle = dict(quiet("new", 50)[0]) if quiet("new", 50) else {}
for key in ("ratio_timer", "ratio_walk", "ratio_wintimer"):
    idle[key] = median(i.get(key, "0") for i in quiet("new", 50))
def quiet_ratio(exe, windows, key="ratio_walk"):
    return median(i.get(key, "0") for i in quiet(exe, windows))
def deep_ratio(exe, n, key="ratio_walk"):
    return median(i.get(key, "0") for i in deep if i.get("exe") == exe and i.get("below") == str(-n))
def below_ratio(exe, key="ratio_wintimer"):
    return median(i.get(key, "0") for i in below if i.get("exe") == exe)
def watched_ratio(exe, n, key="ratio_wintimer"):
    return median(i.get(key, "0") for i in watched if i.get("exe") == exe and i.get("watched") == str(n))
reacts = [kv(l) for l in open("build/bench-x86.txt") if l.startswith("react ")]
def react(exe, others, watched_windows, arrival="now"):
    return next((r for r in reacts if r.get("exe") == exe and r.get("others") == str(others)
                 and r.get("watched") == str(watched_windows) and r.get("arrival", "now") == arrival), {})
arrivals = {"now": "shown as it is made",
            "late": "made hidden, shown 500 ms later",
            "toplevel": "put on the desktop (SetParent from the message-only parent) 0.3 to 1.3 s after its creation"}
def state_name(others, watched_windows):
    return (f"ticks {'running (one minimized browser window watched)' if watched_windows else 'paused (nothing watched)'}"
            f", {others} other windows")
states = [(o, w) for o in (0, 2000) for w in (0, 1)]
bursts = {b.get("exe"): b for b in (kv(l) for l in open("build/bench-x86.txt") if l.startswith("burst "))}
start = next((kv(l) for l in open("build/bench-x86.txt") if l.startswith("startup ")), {})
steps = {s.get("mode", ""): s for s in (kv(l) for l in open("build/bench-x86.txt") if l.startswith("steps "))}
memory = next((kv(l) for l in open("build/bench-x86.txt") if l.startswith("memory ")), {})
frozen = {(f.get("windows"), f.get("bottom")): f for f in (kv(l) for l in open("build/bench-x86.txt")
                                                         if l.startswith("frozen "))}
timer = next((kv(l) for l in open("build/bench-x86.txt") if l.startswith("timer ")), {})
errors = [l.strip() for l in open("build/bench-x86.txt") if l.startswith("error")]
sizes = [kv(l) | {"exe": l.split()[1].replace(",before", " (before)")} for l in open("build/bench-sizes.txt")]

def verdict(value, target):
    try: return "met" if float(value) <= target else "**not met**"
    except ValueError: return "no figure"

L = []
L.append("# Performance\n")
L.append(f"Measured by `scripts/bench.sh` on {date}. Machine: {cpu}, {cores} cores, {mem} RAM, "
         f"{platform.system()} {platform.release()}; {wine}; {gcc}. Builds: MinSizeRel (what ships). "
         "Other work may have shared the machine; ratios are taken within one run, side by side.\n")

L.append("## Targets\n")
have_old = any(i.get("exe") == "old" for i in watched) or bool(old_passes)
before = open("build/bench-old.txt").read().strip() if os.path.exists("build/bench-old.txt") else ""
L.append("Figure: this tree. Before: " + (f"{before}, measured in the same run, same build type."
         if have_old and before else "not measured in this run (`scripts/bench.sh --old DIR`).") + "\n")
L.append("| What | Figure | Before | Target | |")
L.append("|---|---|---|---|---|")
def target(what, figure, before, limit, unit=""):
    L.append(f"| {what} | {figure}{unit if figure != '?' else ''} | {before}{unit if before not in ('?', '') else ''} | "
             + (f"<= {limit}{unit} | {verdict(figure, float(limit))} |" if limit is not None else " | |"))
for p in pass_rows:
    target(f"steady-state pass over {p.get('toplevel')} real windows ({p.get('windows')} of another process), vs the bare loop",
           p.get('ratio', '?'), "", "1.10")
target(f"idle CPU, automatic mode, 50 windows, {idle.get('seconds','?')} s, vs a program with only a 1000 ms timer",
       idle.get('ratio_timer', '?'), "", "1.5")
target("the same, vs a minimized window with a 1000 ms timer", idle.get('ratio_wintimer', '?'), "", None)
target("the same, vs a program with a 1000 ms timer that makes the bare walk at each tick",
       idle.get('ratio_walk', '?'), quiet_ratio("old", 50), "0.10")
target("the same at 2000 windows, vs that program", quiet_ratio("new", 2000), "", "0.10")
for n, limit in ((1, "1.2"), (10, "2.0")):
    target(f"the same with {n} minimized browser window{'s' if n > 1 else ''} watched, vs a minimized window with a 1000 ms timer",
           watched_ratio("new", n), watched_ratio("old", n), limit)
    target("... vs the timer only", watched_ratio("new", n, "ratio_timer"), watched_ratio("old", n, "ratio_timer"), None)
target("the same with a browser window below the message-only parent (not on the desktop yet), vs the program "
       "that walks at each tick", below_ratio("new", "ratio_walk"), below_ratio("old", "ratio_walk"), "0.10")
target("... vs a minimized window with a 1000 ms timer", below_ratio("new"), below_ratio("old"), None)
for n in (1, 100, 3000):
    target(f"the same with {n} browser window{'s' if n > 1 else ''} below a hidden window (tracked by the "
           "watch), vs the program that walks at each tick", deep_ratio("new", n), deep_ratio("old", n), "1.0")
for mode, name in (("auto", "automatic mode"), ("manual", "manual mode after a click of the button")):
    target(f"under another program's churn of 1000 windows a second, WM_NULL answered, p95, {name}",
           churn("new", mode).get("answer_p95_ms", "?"), churn("old", mode).get("answer_p95_ms", "?"), "100", " ms")
target("under that churn, CPU of automatic mode vs the program that walks at each tick",
       churn("new", "auto").get("ratio_walk", "?"), churn("old", "auto").get("ratio_walk", "?"), "1.0")
target("... of manual mode after a click of the button, vs that program",
       churn("new", "manual").get("ratio_walk", "?"), churn("old", "manual").get("ratio_walk", "?"), None)
target("a browser window opened at any moment of the end of the watch's rest from that churn, first visible to "
       "maximized, max", restend("new").get("max_ms", "?"), restend("old").get("max_ms", "?"), None, " ms")
for others, w in states:
    target(f"reaction, a new browser window first visible to maximized, p95, {state_name(others, w)}",
           react("new", others, w).get("p95_ms", "?"), react("old", others, w).get("p95_ms", "?"), "300", " ms")
for w in (0, 1):
    target(f"reaction, a browser window shown 500 ms after its creation, first visible to maximized, p95, "
           f"{state_name(0, w)}",
           react("new", 0, w, "late").get("p95_ms", "?"), react("old", 0, w, "late").get("p95_ms", "?"),
           "300", " ms")
for w in (0, 1):
    target(f"a window put on the desktop from the message-only parent 0.3 to 1.3 s after its creation, on the desktop "
           f"to maximized, p95, {state_name(0, w)}",
           react("new", 0, w, "toplevel").get("p95_ms", "?"), react("old", 0, w, "toplevel").get("p95_ms", "?"),
           "2000", " ms")
burst_new, burst_old = bursts.get("new", {}), bursts.get("old", {})
def burst_share(b):
    try: return f"{b['ended_maximized']} of {int(b['windows']) * int(b['rounds'])}"
    except KeyError: return "?"
target("a session restore, 200 hidden browser windows at once, each shown 1 s later: its show to maximized, p95",
       burst_new.get("p95_ms", "?"), burst_old.get("p95_ms", "?"), None, " ms")
target("... ended maximized", burst_share(burst_new), burst_share(burst_old) if burst_old else "", None)
target("... maximized while still hidden and held (within 1.9 s of its creation)",
       burst_new.get("maximized_hidden_early", "?"), burst_old.get("maximized_hidden_early", ""), "0")
target("long run: steady pass at 10 000 windows with 32 767 handled entries, vs the same with 1 000",
       long_run(passes)[2], long_run(old_passes)[2], "1.3")
target("start-up, process start to window shown, vs a minimal window program", start.get('ratio', '?'),
       start.get('old_ratio', ''), "1.2")
target("the same, vs a minimal window program that also loads comctl32 and makes a button and a tool tip",
       start.get('ratio_controls', '?'), "", "1.1")
step_names = (("loader", "loading the program, to its entry"), ("window", "the window: class, menu, main window"),
              ("controls", "the controls: button, check box, font, small icon"),
              ("settings", "the load: settings and browser title (registry)"),
              ("pass", "the load: passes, and the own window's place in the Z-order (window manager)"),
              ("watch", "the load: the creation watch"), ("load", "the rest of the load"),
              ("show", "the first showing, to the window visible"))
for mode, name in (("", "started plain"), ("auto", "started with auto")):
    for key, what in step_names:
        target(f"start-up step, {name}: {what}", steps.get(mode, {}).get(f"{key}_ms", "?"), "", None, " ms")
for when, key in (("after start", "ratio_ws"), ("after 10 000 passes", "ratio_ws_after")):
    target(f"resident memory (working set) {when}, vs the minimal window program", memory.get(key, "?"), "", "1.3")
target("growth of the resident memory over 10 000 passes", memory.get("growth_ws_kb", "?"), "", "0", " KB")
for windows, hung in (("1", "a browser window that hangs once it has answered the pass's question"),
                      ("12", "12 browser windows hung a moment before (not yet marked hung)")):
    for bottom, limit in (("0", "250"), ("1", "500")):
        target(f"a click of the button while {hung}, {'push to bottom' if bottom == '1' else 'plain'}: "
               "the click's time, max", frozen.get((windows, bottom), {}).get("max_ms", "?"), "", limit, " ms")
for key, what, limit in (
        ("soon_first", "250 ms set after 1000 ms: the call to the first tick", "700"),
        ("soon_period", "... the first tick to the second", "700"),
        ("steady_first", "1000 ms set after a stop: the call to the first tick", "1600"),
        ("steady_period", "... the first tick to the second", "1600"),
        ("again_first", "1000 ms set again 600 ms into a period of 1000 ms: the second call to the next tick",
         "1600")):
    target(f"the window's timer, its period set afresh, {what}, max", timer.get(f"{key}_max_ms", "?"), "",
           limit, " ms")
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

L.append("## Reaction of automatic mode (Wine, 32-bit)\n")
L.append("From the moment a browser window (`IEFrame`) of another process is first visible (just before its "
         "program shows it without activation, or just after it moved it onto the desktop) to `IsZoomed` being true "
         "for it, seen by that process, which polls every millisecond while it takes its messages. "
         "`wendax.exe auto` runs on the same desktop; each trial comes 0.3 to 1.3 s after the last one "
         "(the same pseudo-random moments for each exe), so it falls at any phase of the tick; the window is then "
         "destroyed. A window not maximized within 3 s (4 s for one put on the desktop) counts as that limit. "
         "Before and after in turn on the same desktop, which goes first alternating by state.\n")
L.append("| window | state | exe | windows on the desktop | trials | not maximized | median | p95 | max | min |")
L.append("|---|---|---|---|---|---|---|---|---|---|")
for arrival, kinds in (("now", states), ("late", [(0, 0), (0, 1)]), ("toplevel", [(0, 0), (0, 1)])):
    for others, w in kinds:
        for exe in ("old", "new"):
            r = react(exe, others, w, arrival)
            if r:
                L.append(f"| {arrivals[arrival]} | {state_name(others, w)} | {'before' if exe == 'old' else 'this tree'} | "
                         f"{r.get('toplevel')} | {r.get('trials')} | {r.get('missed')} | {r.get('median_ms')} ms | "
                         f"{r.get('p95_ms')} ms | {r.get('max_ms')} ms | {r.get('min_ms')} ms |")
L.append("\nA new window is reported by the platform's creation event; the pass then comes after a short wait "
         "that lets the window finish being made (a half-made window is not judged), whether the ticks were "
         "paused or running. Before, a report woke paused ticks the same way, but running ticks went on at their "
         "pace of one a second, so a new window waited for the next one. A window made hidden is held while it "
         "stays hidden, up to 2 s after its creation, and looked at soon after it shows; before, the early pass "
         "showed it maximized while hidden and its own show gave it its normal size back for good. A browser "
         "window below another parent keeps the ticks running, as Wine does not report its move onto the "
         "desktop; the first tick after the move takes it (before: never).\n")

L.append("## A session restore (Wine, 32-bit)\n")
L.append("Another process makes 200 hidden browser windows (`IEFrame`, each with a visible `WorkerA` pane) at once "
         "on 50 threads, and shows each normal 1 s after its creation, as a browser restoring its session does; "
         "`wendax.exe auto` runs, its ticks paused. From each window's show to `IsZoomed` being true for it, seen "
         "by that process; a window not maximized after its show within 5 s (one maximized while still hidden, "
         "whose own show then gave it its normal size back, or one never maximized) counts as 5 s. Three bursts "
         "for each exe, one after the other; figures over all their windows. A window maximized while hidden "
         "within 1.9 s of its creation was still held; one maximized later was shown late by its program, "
         "past its hold, and is shown maximized by the rule for windows that stay hidden.\n")
L.append("| exe | windows | ended maximized | maximized while hidden | of them while held | median | p95 | max |")
L.append("|---|---|---|---|---|---|---|---|")
for exe in ("old", "new"):
    b = bursts.get(exe)
    if b:
        L.append(f"| {'before' if exe == 'old' else 'this tree'} | {int(b.get('windows', 0)) * int(b.get('rounds', 0))} | "
                 f"{b.get('ended_maximized')} | {b.get('maximized_hidden')} | {b.get('maximized_hidden_early', '?')} | "
                 f"{b.get('median_ms')} ms | "
                 f"{b.get('p95_ms')} ms | {b.get('max_ms')} ms |")
L.append("")

L.append("## Idle cost of automatic mode (Wine, 32-bit)\n")
L.append(f"CPU time over {idle.get('seconds','?')} s, side by side, {idle.get('toplevel','?')} top-level windows "
         f"(50 of another process; 2000 in the rounds that say so). Source: {idle.get('source','?')} (Wine gives no "
         "times of other processes through GetProcessTimes, so they are read from /proc).\n")
L.append("| round | exe | windows of another process | minimized browser windows watched | wendax.exe auto | a 1000 ms timer only | a minimized window with a 1000 ms timer | ratio to it | the timer and the bare walk at each tick | ratio to it | wineserver (shared) |")
L.append("|---|---|---|---|---|---|---|---|---|---|---|")
for n, i in enumerate(idles + watched + below, 1):
    watching = i.get('watched', '0') + (" (and 1 below the message-only parent)" if i.get('below', '0') != '0' else "")
    L.append(f"| {n} | {'before' if i.get('exe') == 'old' else 'this tree'} | {i.get('windows', '50')} | {watching} | "
             f"{i.get('wendax_cpu_ms','?')} ms | {i.get('timer_cpu_ms','?')} ms | {i.get('wintimer_cpu_ms','?')} ms | "
             f"{i.get('ratio_wintimer','?')} | {i.get('walk_cpu_ms','?')} ms | {i.get('ratio_walk','?')} | "
             f"{i.get('wineserver_cpu_ms','?')} ms |")
L.append("\nThe ratios in the targets are the medians of the rounds of each kind. "
         "With watched windows the desktop holds them besides the 50. A tick walks the windows only when "
         "something may have changed: a window of a browser class was made (the platform reports it through "
         "an event hook), or a window the last pass had to leave (minimized, not answering, an Explorer "
         "window not yet named as the browser) now qualifies, or the last pass left windows unseen. With no "
         "such window to look at, the timer pauses until the hook reports a new window, and the process does "
         "not wake at all. With watched windows the ticks run: each tick asks each of them only whether it is "
         "still minimized (its class is read once; before, each tick asked class, caption and minimized "
         "state, three server round trips under Wine); under Wine a thread with a window also pays for its X "
         "connection at every wake-up, which a windowless timer does not.\n")

L.append("## Browser windows below other parents (Wine, 32-bit)\n")
L.append("The host makes N browser windows (`IEFrame`) below one hidden top-level window, "
         "with 50 other windows open; wendax.exe in automatic mode tracks them, since Wine does not report their "
         "move onto the desktop. CPU time of the process over the round (the wineserver's share is not told apart), "
         "beside the program that walks all top-level windows at each tick of a 1000 ms timer.\n")
L.append("| N | exe | wendax.exe auto | the walking timer program | ratio | wineserver (shared) |")
L.append("|---|---|---|---|---|---|")
for i in deep:
    L.append(f"| {-int(i.get('below'))} | {'before' if i.get('exe') == 'old' else 'this tree'} | "
             f"{i.get('wendax_cpu_ms','?')} ms | {i.get('walk_cpu_ms','?')} ms | {i.get('ratio_walk','?')} | "
             f"{i.get('wineserver_cpu_ms','?')} ms |")
L.append("\nAbout once a second a take looks for the tracked windows on the desktop (one list of each browser "
         "class's top-level windows from the server) and asks 16 of them whether they still stand below their "
         "parent; before, each tick asked every one of them.\n")
L.append("## Under another program's churn (Wine, 32-bit)\n")
L.append("Another process makes 1000 hidden top-level windows a second, each destroyed about 10 ms later, with 50 "
         "other windows open. wendax.exe's window is sent WM_NULL every 20 ms (the time to its answer), and the CPU "
         "time of wendax.exe and of the walking timer program is taken over the round.\n")
L.append("| mode | exe | windows made | answers | p50 | p95 | max | wendax.exe | the walking timer program | ratio |")
L.append("|---|---|---|---|---|---|---|---|---|---|")
for c in churns:
    L.append(f"| {'automatic' if c.get('mode') == 'auto' else 'manual, button clicked'} | "
             f"{'before' if c.get('exe') == 'old' else 'this tree'} | {c.get('made')} | {c.get('answers')} | "
             f"{c.get('answer_p50_ms')} ms | {c.get('answer_p95_ms')} ms | {c.get('answer_max_ms')} ms | "
             f"{c.get('wendax_cpu_ms')} ms | {c.get('walk_cpu_ms')} ms | {c.get('ratio_walk')} |")
L.append("\nThe watch's hook callback only queues each report; the take reads at most 256 of them. Reports "
         "beyond that at two takes in a row are a flood: the watch unhooks for 10 s and the ticks walk at the "
         "timer's pace, then it listens again. In manual mode no watch runs.\n")
L.append("A browser window opened on a thread that ran all along, at each moment from 10.0 s to 13.5 s after "
         "that churn began (one start of wendax.exe for each, so that no other window brings a walk); first visible "
         "to maximized, 3 s when it was not maximized by then. The rest ends in that span: the take that hooks again "
         "looks once more, and the watch looks each second until reports flow again.\n")
L.append("| exe | moments | not maximized within 3 s | median | p95 | max | each (moment: ms) |")
L.append("|---|---|---|---|---|---|---|")
for r in restends:
    L.append(f"| {'before' if r.get('exe') == 'old' else 'this tree'} | {r.get('trials')} | {r.get('missed')} | "
             f"{r.get('median_ms')} ms | {r.get('p95_ms')} ms | {r.get('max_ms')} ms | {r.get('each')} |")

L.append("## Start-up (Wine, 32-bit)\n")
L.append(f"Process start to the first visible window: {start.get('reps','?')} rounds of one start of each program, "
         "each first in turn; medians of the times, and of the ratios taken within a round (beside them the "
         "quartiles of those ratios, which show how much one round's load moves them). "
         "wendax.exe also reads its settings and the browser title from the registry and, in manual mode, makes no pass.\n")
L.append("| program | start-up | wendax.exe / it, median (quartiles) |")
L.append("|---|---|---|")
def start_ratio(key):
    return f"{start[key]} ({start.get(key + '_p25', '?')}–{start.get(key + '_p75', '?')})" if key in start else ""
L.append(f"| wendax.exe | {start.get('wendax_ms','?')} ms | |")
L.append(f"| minimal window program | {start.get('minimal_ms','?')} ms | {start_ratio('ratio')} |")
L.append(f"| minimal window program with comctl32, a button and a tool tip | {start.get('controls_ms','?')} ms | {start_ratio('ratio_controls')} |")
if "old_ms" in start:
    L.append(f"| wendax.exe before | {start['old_ms']} ms | {start_ratio('ratio_old')} |")
L.append("")
L.append("Step by step: `bench_startup.exe` is wendax.exe's own start (the same composition, its libraries "
         "and build) with a clock on each seam; started with 50 windows of another process open, "
         f"{steps.get('', {}).get('reps', '?')} runs of each mode, medians, in ms. Its clocks cost a little: "
         "its total runs somewhat above wendax.exe's.\n")
L.append("| step | started plain | started with auto |")
L.append("|---|---|---|")
for key, what in step_names + (("after", "after the showing (not in the total): first paint, large icon, tool tips"),
                               ("total", "process start to window visible")):
    L.append(f"| {what} | {steps.get('', {}).get(key + '_ms', '?')} | {steps.get('auto', {}).get(key + '_ms', '?')} |")
L.append("")
L.append(f"Resident memory, wendax.exe started plain beside the minimal window program, 50 windows of another "
         f"process open: after the start and after {memory.get('passes', '?')} clicks of the button (a pass "
         "each). Under Wine the working set is the Linux process's resident set, Wine's own libraries "
         "included.\n")
L.append("| program | after start | after the passes |")
L.append("|---|---|---|")
L.append(f"| wendax.exe | {memory.get('wendax_ws_kb', '?')} KB | {memory.get('wendax_ws_after_kb', '?')} KB |")
L.append(f"| minimal window program | {memory.get('minimal_ws_kb', '?')} KB | {memory.get('minimal_ws_after_kb', '?')} KB |")
L.append("")

L.append("## Size and imports (32-bit, stripped, static C++ runtime)\n")
L.append("| exe | bytes | imports |")
L.append("|---|---|---|")
for s in sizes:
    L.append(f"| {s['exe']} | {s.get('bytes')} | {s.get('imports','').replace(',', ', ')} |")
L.append("")

L.append("## Maximize pass on simulated desktops (native)\n")
L.append("`bench/maximize_bench`: N top-level windows, one in ten a browser window, H entries in the handled list. "
         "The open browser windows are the newest entries, so a linear lookup would scan nearly the whole list (as in "
         "a long run: the stale entries are windows closed long ago); the lookup searches the list from its newest "
         "entry. With H = 0 the browser windows are minimized: same "
         "walk, no lookup. FlatDesktop answers each call in O(1) and records nothing (the logic's own cost); "
         "SimDesktop is the test desktop, which records every call and finds the next window by a search.\n")
L.append("| desktop | windows | handled | pass | per window | allocations per window |")
L.append("|---|---|---|---|---|---|")
for (desk, n, h), r in sorted(passes.items(), key=lambda kv: (kv[0][0] != 'FlatDesktop', kv[0][2], kv[0][1])):
    L.append(f"| {desk} | {n} | {h} | {us(r):.1f} µs | {r['per_window']*1e9:.0f} ns | {r['allocs_per_window']:.1f} |")
scan = {int(r["name"].split(":")[1]): r["real_time"] for r in runs if r["name"].startswith("BM_IsHandledScan")}
own = {int(r["name"].split(":")[1]): r["real_time"] for r in runs if r["name"].startswith("BM_IsHandled/")}
L.append("")
L.append("| handled | one lookup, search from the oldest entry | one lookup, the program's search from the newest |")
L.append("|---|---|---|")
for h in sorted(scan):
    L.append(f"| {h} | {scan[h]:.0f} ns | {own.get(h, 0):.1f} ns |")
L.append("")
f0 = passes.get(("FlatDesktop", 10000, 0))
f1, f3, ratio = long_run(passes)
o1, o3, old_ratio = long_run(old_passes)
if f0 and f1 and f3:
    L.append(f"Growth: per window the pass costs about the same at 100, 1 000 and 10 000 windows (linear in the "
             f"windows): {f0['per_window']*1e9:.0f} ns with no list, {f1['per_window']*1e9:.0f} ns with 1 000 "
             f"entries, {f3['per_window']*1e9:.0f} ns with 32 767. In absolute terms the worst case here is "
             f"{us(f3)/1000:.1f} ms per pass for 10 000 windows, once a second; on a desktop of 100 windows it is "
             f"{us(passes[('FlatDesktop', 100, 32767)]):.0f} µs.\n")
    L.append("Long run: the pass at 10 000 windows with a long run's handled list (32 767 entries) against the "
             "same pass with 1 000 entries, this tree beside the version it is compared with (measured in the same run, "
             "same build type):\n")
    L.append("| | 1 000 entries | 32 767 entries | ratio |")
    L.append("|---|---|---|---|")
    L.append(f"| this tree (search from the newest entry) | {us(f1):.1f} µs | {us(f3):.1f} µs | {ratio} |")
    if o1 and o3:
        L.append(f"| before (linear search of the list) | {us(o1):.1f} µs | {us(o3):.1f} µs | {old_ratio} |")
    L.append("\nThe list, its order and its growth stay as they are.\n")
sim = passes.get(("SimDesktop", 10000, 0))
if sim and f0:
    L.append(f"SimDesktop's per-window cost grows with the window count ({sim['per_window']*1e9:.0f} ns at 10 000 "
             "windows) because its next-window lookup searches the sibling list: a cost of the test desktop, not of "
             "the logic.\n")
open(out, "w").write("\n".join(L))
print(f"bench: wrote {out}")
