// Steady-state cost of the maximize pass: every browser window on the desktop
// is already in the handled list, so a pass only walks and judges.
//
// Desktops of N top-level windows, one in ten a browser window, with H entries
// in the handled list. The open browser windows are the newest entries (the
// stale ones belong to windows closed long ago), so a lookup by a search of
// the list would scan nearly all of it, as in a long run. With H = 0 the
// browser windows are minimized: they pass the class rule and are skipped
// before the lookup, which gives the floor of the same walk without any list.
//
// Two desktops: SimDesktop (what the tests use; it records every call and
// finds the next window by a search of the Z-order, so its walk is quadratic)
// and FlatDesktop below (O(1) per call, records nothing), which shows the cost
// of the logic itself.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "BrowserWorld.h"
#include "browser/clsWendax.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"
#include "settings/basRegistry.h"

// Heap allocations made while a pass runs: the texts of each window cost some.
static std::atomic<long long> g_allocations{0};

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace wendax {
namespace {

class QuietUi : public UiServices {
 public:
  void Beep() override {}
  void DoEvents() override {}
  void Pause(unsigned) override {}
};

// Windows in a plain array, handle = kBase + 4 * index; the Z-order is a
// successor array, so every call is O(1). Only what a pass asks is answered.
class FlatDesktop : public WindowManager {
 public:
  static constexpr Hwnd kDesktop = 0x10010;
  static constexpr Hwnd kBase = 0x20000;

  struct Win {
    std::string cls, caption;
    bool minimized = false;
  };

  Hwnd Add(Win w) {
    windows_.push_back(std::move(w));
    next_.push_back(0);
    return kBase + 4 * static_cast<Hwnd>(windows_.size() - 1);
  }
  /// The top-level windows, top first.
  void SetOrder(const std::vector<Hwnd>& order) {
    first_ = order.empty() ? 0 : order.front();
    for (std::size_t i = 0; i < order.size(); ++i)
      next_[Index(order[i])] = i + 1 < order.size() ? order[i + 1] : 0;
  }

  Hwnd GetDesktopWindow() override { return kDesktop; }
  Hwnd GetWindow(Hwnd h, unsigned cmd) override {
    if (h == kDesktop) return cmd == win::kGwChild ? first_ : 0;
    if (!Valid(h) || cmd != win::kGwHwndNext) return 0;
    return next_[Index(h)];
  }
  int GetWindowTextA(Hwnd h, char* buffer, int max) override {
    return Copy(Valid(h) ? windows_[Index(h)].caption : std::string(), buffer, max);
  }
  int GetClassNameA(Hwnd h, char* buffer, int max) override {
    return Valid(h) ? Copy(windows_[Index(h)].cls, buffer, max) : 0;
  }
  bool GetWindowRect(Hwnd h, Rect* r) override {
    if (!Valid(h)) return false;
    *r = Rect{0, 0, 800, 600};
    return true;
  }
  bool IsIconic(Hwnd h) override { return Valid(h) && windows_[Index(h)].minimized; }
  bool IsWindowVisible(Hwnd h) override { return Valid(h); }
  bool IsZoomed(Hwnd h) override { return Valid(h) && !windows_[Index(h)].minimized; }
  bool ShowWindowAsync(Hwnd h, int) override {
    ++shows;
    return Valid(h);
  }
  bool SetWindowPos(Hwnd h, Hwnd, int, int, int, int, unsigned) override { return Valid(h); }
  std::uint32_t GetWindowThreadProcessId(Hwnd, std::uint32_t* pid) override {
    if (pid) *pid = 2000;
    return 8000;
  }
  std::intptr_t GetWindowLongA(Hwnd, int) override { return 0x400000; }
  bool PostMessageA(Hwnd h, unsigned, std::uintptr_t, std::intptr_t) override { return Valid(h); }
  bool SendMessageTimeoutA(Hwnd h, unsigned, std::uintptr_t, std::intptr_t, unsigned, unsigned,
                           std::uintptr_t* result) override {
    if (result) *result = 0;
    return Valid(h);
  }
  std::int16_t GetKeyState(int) override { return 0; }
  std::uint32_t GetCurrentProcessId() override { return 1000; }
  std::uint32_t GetTickCount() override { return 0; }
  std::uint32_t GetModuleFileNameA(std::intptr_t, char*, std::uint32_t) override { return 0; }
  std::uint32_t GetModuleFileNameW(std::intptr_t, wchar_t*, std::uint32_t) override { return 0; }
  std::uint32_t GetFileAttributesW(const wchar_t*) override { return win::kInvalidFileAttributes; }

  long long shows = 0;

 private:
  std::size_t Index(Hwnd h) const { return static_cast<std::size_t>((h - kBase) / 4); }
  bool Valid(Hwnd h) const {
    return h >= kBase && (h - kBase) % 4 == 0 && Index(h) < windows_.size();
  }
  static int Copy(const std::string& text, char* buffer, int max) {
    if (max <= 0) return 0;
    const int n = std::min(static_cast<int>(text.size()), max - 1);
    text.copy(buffer, static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
  }

  std::vector<Win> windows_;
  std::vector<Hwnd> next_;
  Hwnd first_ = 0;
};

// What an ordinary desktop shows besides the browser: captions of typical
// length, and folder windows that go through the caption search too.
const char* const kOtherClasses[] = {"Notepad", "CabinetWClass",      "Shell_TrayWnd",   "OpusApp",
                                     "XLMAIN",  "ConsoleWindowClass", "tooltips_class32"};
const char* const kOtherCaptions[] = {"Unbenannt - Editor",
                                      "C:\\Dokumente und Einstellungen\\Eigene Dateien",
                                      "",
                                      "Bericht 2004.doc - Microsoft Word",
                                      "Microsoft Excel - Umsatz.xls",
                                      "Eingabeaufforderung",
                                      ""};

std::string BrowserCaption(int i) {
  return "Seite " + std::to_string(i) + " - Microsoft Internet Explorer";
}

// Everything one measured desktop needs, built once per (N, H) and reused by
// every run of the benchmark; a steady-state pass changes nothing. The world
// of the pass's tests, with a toolkit that does nothing.
template <class Desktop>
using Scene = BrowserWorld<Desktop, QuietUi>;

// Handle values of the windows that were closed long ago: outside every range
// either desktop hands out.
constexpr Hwnd kStaleBase = 0x400000;

std::unique_ptr<Scene<SimDesktop>> BuildSim(int n, int handled) {
  auto s = std::make_unique<Scene<SimDesktop>>();
  s->wendax.init();
  const int browsers = n / 10;
  // Every browser window is a handled one (at the end of the list), or, with
  // an empty list, minimized.
  std::vector<Hwnd> browserHandles;
  for (int i = 0; i < browsers; ++i) browserHandles.push_back(kStaleBase + 2 * (handled + i));
  // Fill the list through the pass itself: one window at a time, maximized,
  // pushed down (which ends the walk), then closed.
  const int stale = handled > 0 ? handled - browsers : 0;
  std::vector<Hwnd> fill;
  for (int i = 0; i < stale; ++i) fill.push_back(kStaleBase + 2 * i);
  if (handled > 0) fill.insert(fill.end(), browserHandles.begin(), browserHandles.end());
  for (Hwnd h : fill) {
    s->desk.Add(WindowDesc("IEFrame", "x").Handle(h));
    s->wendax.Maximize(true);
    s->desk.Destroy(h);
    s->desk.ClearCalls();
  }
  int b = 0;
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 5 && b < browsers) {
      WindowDesc desc("IEFrame", BrowserCaption(i));
      desc.Handle(browserHandles[b++]);
      if (handled > 0)
        desc.Zoomed();
      else
        desc.Iconic();
      s->desk.Add(desc);
    } else {
      s->desk.Add(WindowDesc(kOtherClasses[i % 7], kOtherCaptions[i % 7]));
    }
  }
  s->desk.ClearCalls();
  return s;
}

std::unique_ptr<Scene<FlatDesktop>> BuildFlat(int n, int handled) {
  auto s = std::make_unique<Scene<FlatDesktop>>();
  s->wendax.init();
  const int browsers = n / 10;
  std::vector<Hwnd> order, browserHandles;
  for (int i = 0; i < n; ++i) {
    const bool browser = i % 10 == 5 && static_cast<int>(browserHandles.size()) < browsers;
    FlatDesktop::Win w{browser ? "IEFrame" : kOtherClasses[i % 7],
                       browser ? BrowserCaption(i) : kOtherCaptions[i % 7], false};
    w.minimized = browser && handled == 0;
    order.push_back(s->desk.Add(w));
    if (browser) browserHandles.push_back(order.back());
  }
  // The stale entries are windows of this desktop that no walk reaches.
  const int stale = handled > 0 ? handled - browsers : 0;
  std::vector<Hwnd> fill;
  for (int i = 0; i < stale; ++i) fill.push_back(s->desk.Add({"IEFrame", "x", false}));
  if (handled > 0) fill.insert(fill.end(), browserHandles.begin(), browserHandles.end());
  for (Hwnd h : fill) {
    s->desk.SetOrder({h});
    s->wendax.Maximize(true);
  }
  s->desk.SetOrder(order);
  s->desk.shows = 0;
  return s;
}

template <class Desktop>
Scene<Desktop>& Cached(int n, int handled, std::unique_ptr<Scene<Desktop>> (*build)(int, int)) {
  static std::map<std::pair<int, int>, std::unique_ptr<Scene<Desktop>>> cache;
  auto& slot = cache[{n, handled}];
  if (!slot) slot = build(n, handled);
  return *slot;
}

long long Shows(SimDesktop& d) { return d.CallCount("ShowWindowAsync"); }
long long Shows(FlatDesktop& d) { return d.shows; }

template <class Desktop>
void RunPasses(benchmark::State& state, Scene<Desktop>& s) {
  const int n = static_cast<int>(state.range(0));
  const std::int32_t before = HandledListProbe::Count(s.wendax);
  const long long allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    s.wendax.Maximize(false);
    if constexpr (std::is_same_v<Desktop, SimDesktop>) s.desk.ClearCalls();
  }
  const long long allocations = g_allocations.load() - allocationsBefore;
  if (HandledListProbe::Count(s.wendax) != before || Shows(s.desk) != 0) {
    state.SkipWithError("not a steady state: the pass maximized a window");
    return;
  }
  const double windows = static_cast<double>(state.iterations()) * n;
  state.SetItemsProcessed(static_cast<std::int64_t>(windows));
  state.counters["per_window"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_window"] = allocations / windows;
  state.counters["list_bytes"] = HandledListProbe::Count(s.wendax)
                                     ? (HandledListProbe::Capacity(s.wendax) + 1.0) * sizeof(Hwnd)
                                     : 0.0;
}

void BM_MaximizePass_SimDesktop(benchmark::State& state) {
  RunPasses(state, Cached<SimDesktop>(static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)), BuildSim));
}

void BM_MaximizePass_FlatDesktop(benchmark::State& state) {
  RunPasses(state, Cached<FlatDesktop>(static_cast<int>(state.range(0)),
                                       static_cast<int>(state.range(1)), BuildFlat));
}

// The lookup alone, as the pass makes it for an open window (near the end of
// the list): a search from the oldest entry, and the program's own, which
// searches from the newest.
void BM_IsHandledScan(benchmark::State& state) {
  const int handled = static_cast<int>(state.range(0));
  std::vector<Hwnd> list;
  for (int i = 0; i < handled; ++i) list.push_back(kStaleBase + 2 * i);
  Hwnd probe = list.back();
  benchmark::DoNotOptimize(list.data());
  for (auto _ : state) {
    bool found = false;
    for (int i = 0; i < handled; ++i)
      if (list[static_cast<std::size_t>(i)] == probe) {
        found = true;
        break;
      }
    benchmark::DoNotOptimize(found);
    benchmark::ClobberMemory();
  }
}

void BM_IsHandled(benchmark::State& state) {
  const int handled = static_cast<int>(state.range(0));
  Scene<SimDesktop>& s = Cached(100, handled, BuildSim);
  const Hwnd probe = HandledListProbe::List(s.wendax)[HandledListProbe::Count(s.wendax) - 1];
  for (auto _ : state) {
    bool found = s.wendax.IsHandled(probe);
    benchmark::DoNotOptimize(found);
    benchmark::ClobberMemory();
  }
}

void PassArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"windows", "handled"});
  for (int handled : {0, 1000, 32767})
    for (int windows : {100, 1000, 10000}) b->Args({windows, handled});
}

BENCHMARK(BM_MaximizePass_FlatDesktop)
    ->Apply(PassArgs)
    ->MinWarmUpTime(0.05)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaximizePass_SimDesktop)
    ->Apply(PassArgs)
    ->MinWarmUpTime(0.05)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsHandledScan)->ArgName("handled")->Arg(1000)->Arg(32767);
BENCHMARK(BM_IsHandled)->ArgName("handled")->Arg(1000)->Arg(32767);

}  // namespace
}  // namespace wendax

BENCHMARK_MAIN();
