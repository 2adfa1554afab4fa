// The browser and advert rules over any desktop: windows of any class,
// caption, size, show state and child tree come and go, get restored by the
// user, hang, and close when asked, while Maximize and Killer run (Killer's
// event processing may run a nested Maximize). Whatever happens: no crash, no
// handle is maximized twice, no handled window is judged, no call waits on a
// hung window, and a plain pass over a quiet desktop leaves no browser window
// unhandled.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "browser/clsWendax.h"
#include "HandledListProbe.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"
#include "settings/basRegistry.h"

namespace {

using namespace wendax;

[[noreturn]] void Fail(const char* what, Hwnd h) {
  std::fprintf(stderr, "browser_rules: %s (window %d)\n", what, static_cast<int>(h));
  std::abort();
}

struct World;

// Killer lets pending events run: sometimes the other programs close their
// windows then, sometimes the user clicks the button (a nested pass).
class Events : public UiServices {
 public:
  explicit Events(World& world) : world_(world) {}
  void Beep() override {}
  void DoEvents() override;
  void Pause(unsigned) override {}

 private:
  World& world_;
};

struct World {
  explicit World(FuzzedDataProvider& input) : in(input) {}

  FuzzedDataProvider& in;
  SimDesktop desktop;
  SimText text;
  SimRegistry registryApi;
  basRegistry registry{registryApi, text};
  Events events{*this};
  clsWendax wendax{desktop, registry, text, events};
  std::set<Hwnd> handled;  // every handle shown maximized so far
  std::vector<Hwnd> gone;  // handles of destroyed windows, for reuse

  std::string Pick(const std::vector<std::string>& choices) {
    const std::size_t i = in.ConsumeIntegralInRange<std::size_t>(0, choices.size());
    return i < choices.size() ? choices[i] : in.ConsumeRandomLengthString(300);
  }
  std::string Class() {
    return Pick({"IEFrame", "ieframe", "IEFRAME ", "CabinetWClass", "cabinetwclass", "CabinetWClas",
                 "WorkerA", "Notepad", ""});
  }
  std::string Caption() {
    std::string caption;
    for (int parts = in.ConsumeIntegralInRange(0, 3); parts > 0; --parts)
      caption += Pick({"Internet Explorer", "internet EXPLORER", "Werbung", "oPoDo", "Start - ",
                       std::string(260, 'x'), "Internet Explore"});
    return caption;
  }
  WindowDesc Desc(const std::string& cls) {
    WindowDesc desc(cls, Caption());
    // Mostly near the advert height limit; sometimes any edges at all.
    if (in.ConsumeBool()) {
      desc.rect.left = in.ConsumeIntegralInRange(-3000, 3000);
      desc.rect.top = in.ConsumeIntegralInRange(-3000, 3000);
      desc.Size(in.ConsumeIntegralInRange(0, 1200), in.ConsumeIntegralInRange(195, 205));
    } else {
      desc.rect = Rect{in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                       in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    }
    const std::uint8_t flags = in.ConsumeIntegral<std::uint8_t>();
    if (flags & 1) desc.Hidden();
    if (flags & 2) desc.Iconic();
    if (flags & 4) desc.Zoomed();
    if (flags & 8) desc.OnTop();
    if ((flags & 0x70) == 0x70) desc.Hung();
    if (flags & 0x80) desc.RefusesClose();
    return desc;
  }
  void AddChildren(Hwnd parent, int depth) {
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
      const Hwnd child = desktop.AddChild(parent, Desc(in.ConsumeBool() ? "WorkerA" : Class()));
      if (depth < 2 && in.ConsumeBool()) AddChildren(child, depth + 1);
    }
  }
  Hwnd AnyWindow() {
    const auto& z = desktop.ZOrder();
    if (z.empty()) return 0;
    return z[in.ConsumeIntegralInRange<std::size_t>(0, z.size() - 1)];
  }

  // What the logic asked of the desktop since the last check, in order.
  void Check(bool killer) {
    const bool emptyList = handled.empty();
    for (const SimCall& call : desktop.Calls()) {
      if (killer && emptyList) Fail("Killer walked with an empty handled list", call.hwnd);
      if (call.name == "ShowWindowAsync" && call.a == win::kSwShowMaximized) {
        if (!handled.insert(call.hwnd).second) Fail("maximized twice", call.hwnd);
      } else if (call.name == "GetWindowRect" || call.name == "PostMessageA") {
        if (handled.count(call.hwnd)) Fail("judged a handled window", call.hwnd);
        if (!killer) Fail("the maximize pass judged a window", call.hwnd);
      }
    }
    desktop.ClearCalls();
    if (desktop.BlockingCalls() != 0) Fail("a call waited on a hung window", 0);
    if (HandledListProbe::Count(wendax) != static_cast<std::int32_t>(handled.size()))
      Fail("handled count differs from the windows maximized", HandledListProbe::Count(wendax));
  }

  bool IsBrowser(Hwnd h) {
    const SimWindow& w = desktop.Window(h);
    const std::wstring cls = text.ToLower(text.FromAnsi(w.cls));
    const std::wstring caption = text.ToLower(text.FromAnsi(w.caption.substr(0, 253)));
    return cls == L"ieframe" ||
           (cls == L"cabinetwclass" &&
            caption.find(text.ToLower(wendax.m_IE5Titel)) != std::wstring::npos);
  }

  // After a plain pass with nothing hung, every browser window shown is handled.
  void CheckComplete() {
    for (Hwnd h : desktop.ZOrder())
      if (desktop.Window(h).hung) return;
    for (Hwnd h : desktop.ZOrder())
      if (IsBrowser(h) && !desktop.Window(h).minimized && !handled.count(h))
        Fail("a browser window was left unhandled", h);
  }

  void Step() {
    switch (in.ConsumeIntegralInRange(0, 10)) {
      case 0:
      case 1: {
        const Hwnd h = desktop.Add(Desc(Class()));
        AddChildren(h, 0);
        break;
      }
      case 2:  // a window takes the handle of one that closed
        if (!gone.empty()) {
          WindowDesc desc = Desc(Class());
          desc.Handle(gone[in.ConsumeIntegralInRange<std::size_t>(0, gone.size() - 1)]);
          AddChildren(desktop.Add(desc), 0);
        }
        break;
      case 3:
        if (const Hwnd h = AnyWindow()) {
          desktop.Destroy(h);
          gone.push_back(h);
        }
        break;
      case 4:  // the user restores, minimizes or maximizes a window
        if (const Hwnd h = AnyWindow()) {
          const int shows[] = {win::kSwShowNormal, win::kSwMinimize, win::kSwRestore,
                               win::kSwShowMaximized, win::kSwHide};
          desktop.Window(h).hung = false;
          desktop.ShowWindowAsync(h, shows[in.ConsumeIntegralInRange(0, 4)]);
          desktop.ClearCalls();
        }
        break;
      case 5:
        if (const Hwnd h = AnyWindow()) desktop.Window(h).hung = !desktop.Window(h).hung;
        break;
      case 6:
        desktop.DeliverPosted();
        break;
      case 7:
        wendax.Killer();
        Check(true);
        break;
      default: {
        const bool bottom = in.ConsumeBool();
        wendax.Maximize(bottom);
        Check(false);
        if (!bottom) CheckComplete();
        break;
      }
    }
  }
};

void Events::DoEvents() {
  // The nested pass is checked together with the walk it ran in.
  switch (world_.in.ConsumeIntegralInRange(0, 3)) {
    case 1:
      world_.desktop.DeliverPosted();
      break;
    case 2:
      world_.wendax.Maximize(world_.in.ConsumeBool());
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  World world(in);
  if (in.ConsumeBool()) {
    world.registryApi.SetRaw(win::kHkeyLocalMachine, "Software\\Microsoft\\Internet Explorer\\Main",
                             "Window Title", win::kRegSz,
                             world.Pick({"Internet Explorer", "Explorer", "x"}));
  }
  world.wendax.init();
  for (int steps = 0; steps < 200 && in.remaining_bytes() > 0; ++steps) world.Step();
  return 0;
}
