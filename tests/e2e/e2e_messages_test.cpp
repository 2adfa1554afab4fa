// Any program on the desktop can post or send any message with any
// parameters to Wendax's window. A pointer or a size in them is outside
// input: no such message may end Wendax, hang it or break its window. Each
// group starts one wendax.exe and fires its cases at it one after another;
// after each case the window must answer, keep its place and layout, and
// still carry out a menu click.
#include "e2e_fixture.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace e2e {
namespace {

// What a case's lParam is. Posted and sent across processes, a number is
// a number; the system copies a structure only for the messages it knows
// to carry one, and for those it reads the structure in the sender.
enum class Arg {
  Value,         // the number itself: 0, 0x10, 0xFFFF0000, a handle, a size
  ImageHeader,   // readable memory of Wendax that is no rectangle: its own exe header
  NoAccess,      // a committed page of Wendax that cannot be read
  Guard,         // a guard page of Wendax: reading it faults once
  Reserved,      // reserved and not committed
  Straddling,    // a rectangle whose last half lies on a page that cannot be read
  GoodRect,      // a real rectangle on the screen, inside Wendax
  CreateStruct,  // a CREATESTRUCT in the sender, its lpCreateParams the value
};

// Which of Wendax's windows a case goes to.
enum class Target { Main, ToolTip, Button, CheckBox };

struct Case {
  std::string what;
  UINT msg;
  WPARAM wParam;
  Arg arg;
  LPARAM value;
  bool post;
  int dpi = 0;         // laid out for this DPI afterwards; 0: as before
  bool moves = false;  // to the rectangle the message names
  Target target = Target::Main;
};

struct Group {
  const char* name;
  std::vector<Case> cases;
};
void PrintTo(const Group& g, std::ostream* os) { *os << g.name; }

const LPARAM kLow = 0x10;
const LPARAM kHigh = static_cast<LPARAM>(0xFFFF0000u);
// The place a good rectangle moves the window to.
const POINT kElsewhere = {100, 120};

std::string Hex(unsigned long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%#llx", v);
  return buf;
}

std::string ArgName(Arg arg, LPARAM value) {
  switch (arg) {
    case Arg::Value:
      return "lParam " + Hex(static_cast<ULONG_PTR>(value));
    case Arg::ImageHeader:
      return "lParam at the exe header";
    case Arg::NoAccess:
      return "lParam on a no-access page";
    case Arg::Guard:
      return "lParam on a guard page";
    case Arg::Reserved:
      return "lParam on reserved memory";
    case Arg::Straddling:
      return "lParam straddling into a no-access page";
    case Arg::GoodRect:
      return "lParam a good rectangle";
    case Arg::CreateStruct:
      return "a CREATESTRUCT with lpCreateParams " + Hex(value);
  }
  return "?";
}

struct ArgValue {
  Arg arg;
  LPARAM value;
};
const ArgValue kNumbers[] = {{Arg::Value, 0}, {Arg::Value, kLow}, {Arg::Value, kHigh}};
const ArgValue kBadPointers[] = {{Arg::Value, 0},       {Arg::Value, kLow},  {Arg::Value, kHigh},
                                 {Arg::ImageHeader, 0}, {Arg::NoAccess, 0},  {Arg::Guard, 0},
                                 {Arg::Reserved, 0},    {Arg::Straddling, 0}};

// Each wParam with each lParam, posted and sent.
void Add(std::vector<Case>& cases, const char* name, UINT msg, std::vector<WPARAM> wParams,
         std::vector<ArgValue> args, int dpi = 0) {
  for (WPARAM w : wParams)
    for (const ArgValue& a : args)
      for (bool post : {true, false})
        cases.push_back({std::string(post ? "posted " : "sent ") + name + " wParam " + Hex(w) +
                             ", " + ArgName(a.arg, a.value),
                         msg, w, a.arg, a.value, post, dpi});
}

// Posted only: sent, a control's own commands reach the control's code
// with the sender's numbers as they are, which no program can check for it.
void AddPosted(std::vector<Case>& cases, Target target, const char* to, UINT msg,
               std::vector<ArgValue> args) {
  for (const ArgValue& a : args) {
    Case c{std::string("posted to the ") + to + " " + Hex(msg) + ", " + ArgName(a.arg, a.value),
           msg,
           0,
           a.arg,
           a.value,
           true};
    c.target = target;
    cases.push_back(c);
  }
}

WPARAM Dpi(int dpi) { return MAKEWPARAM(dpi, dpi); }

std::vector<Group> Groups() {
  std::vector<Group> groups;

  Group outOfRange{"DpiOutOfRange", {}};
  std::vector<ArgValue> all(std::begin(kBadPointers), std::end(kBadPointers));
  all.push_back({Arg::GoodRect, 0});
  Add(outOfRange.cases, "WM_DPICHANGED", WM_DPICHANGED,
      {Dpi(0), Dpi(1), Dpi(95), Dpi(961), Dpi(65535), MAKEWPARAM(96, 0), MAKEWPARAM(0, 96)}, all);
  groups.push_back(outOfRange);

  // A good DPI and no rectangle to go by: laid out for it where it stands.
  Group noRect{"DpiWithoutRectangle", {}};
  for (int dpi : {96, 144, 192})
    Add(noRect.cases, "WM_DPICHANGED", WM_DPICHANGED, {Dpi(dpi)},
        std::vector<ArgValue>(std::begin(kBadPointers), std::end(kBadPointers)), dpi);
  // The way the system sends it: to the rectangle it names.
  for (bool post : {true, false})
    noRect.cases.push_back(
        {std::string(post ? "posted" : "sent") + " WM_DPICHANGED 144, a good rectangle",
         WM_DPICHANGED, Dpi(144), Arg::GoodRect, 0, post, 144, true});
  groups.push_back(noRect);

  Group life{"WindowLifecycle", {}};
  Add(life.cases, "WM_NCCREATE", WM_NCCREATE, {0},
      {{Arg::Value, 0},
       {Arg::Value, kLow},
       {Arg::Value, kHigh},
       {Arg::CreateStruct, 0},
       {Arg::CreateStruct, kLow}});
  Add(life.cases, "WM_CREATE", WM_CREATE, {0},
      {{Arg::Value, 0}, {Arg::Value, kLow}, {Arg::CreateStruct, 0}, {Arg::CreateStruct, kLow}});
  Add(life.cases, "WM_DESTROY", WM_DESTROY, {0}, {{Arg::Value, 0}});
  Add(life.cases, "WM_NCDESTROY", WM_NCDESTROY, {0}, {{Arg::Value, 0}});
  groups.push_back(life);

  Group pointers{"Pointers", {}};
  const struct {
    const char* name;
    UINT msg;
    WPARAM wParam;
  } withPointer[] = {
      {"WM_GETMINMAXINFO", WM_GETMINMAXINFO, 0},
      {"WM_WINDOWPOSCHANGING", WM_WINDOWPOSCHANGING, 0},
      {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, 0},
      {"WM_NCCALCSIZE", WM_NCCALCSIZE, TRUE},
      {"WM_SETTINGCHANGE", WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS},
      {"WM_NOTIFY", WM_NOTIFY, 100},
      {"WM_COPYDATA", WM_COPYDATA, 0},
      {"WM_DRAWITEM", WM_DRAWITEM, 100},
      {"WM_MEASUREITEM", WM_MEASUREITEM, 100},
      {"WM_HELP", WM_HELP, 0},
      {"WM_STYLECHANGING", WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE)},
      {"WM_STYLECHANGED", WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE)},
      {"WM_GETDPISCALEDSIZE", WM_GETDPISCALEDSIZE, 144},
  };
  for (const auto& m : withPointer)
    Add(pointers.cases, m.name, m.msg, {m.wParam}, {std::begin(kNumbers), std::end(kNumbers)});
  groups.push_back(pointers);

  // Numbers that name a control, a timer, a command, a device context.
  Group ids{"HandlesAndIds", {}};
  Add(ids.cases, "WM_COMMAND", WM_COMMAND,
      {MAKEWPARAM(0, 0), MAKEWPARAM(99, 0), MAKEWPARAM(199, 0), MAKEWPARAM(205, 0),
       MAKEWPARAM(0xFFFF, 0), MAKEWPARAM(200, 1), MAKEWPARAM(0xFFFF, 0xFFFF)},
      {std::begin(kNumbers), std::end(kNumbers)});
  Add(ids.cases, "WM_TIMER", WM_TIMER, {0, 2, 0xFFFF, static_cast<WPARAM>(-1)},
      {std::begin(kNumbers), std::end(kNumbers)});
  Add(ids.cases, "WM_SYSCOMMAND", WM_SYSCOMMAND,
      {0, 0x10, 0xFFF0, static_cast<WPARAM>(0xFFFF0010u)},
      {std::begin(kNumbers), std::end(kNumbers)});
  Add(ids.cases, "WM_ACTIVATE", WM_ACTIVATE, {WA_INACTIVE, WA_ACTIVE, 0xFFFF},
      {std::begin(kNumbers), std::end(kNumbers)});
  Add(ids.cases, "WM_SETFOCUS", WM_SETFOCUS, {0x10, static_cast<WPARAM>(0xFFFF0000u)},
      {{Arg::Value, 0}});
  const struct {
    const char* name;
    UINT msg;
  } withDc[] = {{"WM_CTLCOLORBTN", WM_CTLCOLORBTN},
                {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC},
                {"WM_CTLCOLORDLG", WM_CTLCOLORDLG},
                {"WM_ERASEBKGND", WM_ERASEBKGND}},
    changed[] = {{"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE},
                 {"WM_SYSCOLORCHANGE", WM_SYSCOLORCHANGE},
                 {"WM_THEMECHANGED", WM_THEMECHANGED}};
  for (const auto& m : withDc)
    Add(ids.cases, m.name, m.msg, {0x10, static_cast<WPARAM>(0xFFFF0000u)},
        {std::begin(kNumbers), std::end(kNumbers)});
  Add(ids.cases, "WM_QUERYENDSESSION", WM_QUERYENDSESSION, {0},
      {std::begin(kNumbers), std::end(kNumbers)});
  Add(ids.cases, "WM_ENDSESSION", WM_ENDSESSION, {FALSE},
      {std::begin(kNumbers), std::end(kNumbers)});
  for (const auto& m : changed)
    Add(ids.cases, m.name, m.msg, {0, static_cast<WPARAM>(0xFFFF0010u)},
        {std::begin(kNumbers), std::end(kNumbers)});
  groups.push_back(ids);

  // The controls' own commands carry pointers too, and a close destroys one.
  Group controls{"Controls", {}};
  const std::vector<ArgValue> bad = {{Arg::Value, kLow}, {Arg::Value, kHigh}};
  // TTM_ACTIVATE (WM_USER + 1) to TTM_GETCURRENTTOOLW (WM_USER + 59) and one more.
  for (UINT m = WM_USER + 1; m <= WM_USER + 60; ++m)
    AddPosted(controls.cases, Target::ToolTip, "tool tip", m, bad);
  for (UINT m = BCM_FIRST; m <= BCM_FIRST + 0x10; ++m) {
    AddPosted(controls.cases, Target::Button, "button", m, bad);
    AddPosted(controls.cases, Target::CheckBox, "check box", m, bad);
  }
  AddPosted(controls.cases, Target::ToolTip, "tool tip", WM_CLOSE, {{Arg::Value, 0}});
  AddPosted(controls.cases, Target::Button, "button", WM_CLOSE, {{Arg::Value, 0}});
  AddPosted(controls.cases, Target::CheckBox, "check box", WM_CLOSE, {{Arg::Value, 0}});
  groups.push_back(controls);
  return groups;
}

// Memory inside Wendax's process, made from outside the way a program that
// has the rights to another process can, for lParams to point at.
class RemoteMemory {
 public:
  explicit RemoteMemory(HWND wendax) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                           FALSE, probe::ProcessOf(wendax));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    image_ = static_cast<ULONG_PTR>(GetWindowLongPtrW(wendax, GWLP_HINSTANCE));
    if (!process_) return;
    DWORD old = 0;
    pages_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, 2 * page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    noAccess_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, page_, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
    guard_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, page_, MEM_COMMIT | MEM_RESERVE,
                                               PAGE_READWRITE | PAGE_GUARD));
    reserved_ =
        static_cast<char*>(VirtualAllocEx(process_, nullptr, page_, MEM_RESERVE, PAGE_NOACCESS));
    ok_ = pages_ && noAccess_ && guard_ && reserved_ && image_ &&
          VirtualProtectEx(process_, pages_ + page_, page_, PAGE_NOACCESS, &old);
  }
  ~RemoteMemory() {
    if (process_) CloseHandle(process_);  // the memory goes with the process
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool ok() const { return ok_; }
  /// The lParam for `arg`; a good rectangle is written first.
  LPARAM Address(Arg arg, const RECT& good) {
    auto at = [](const void* p) { return reinterpret_cast<LPARAM>(p); };
    switch (arg) {
      case Arg::ImageHeader:
        return static_cast<LPARAM>(image_);
      case Arg::NoAccess:
        return at(noAccess_);
      case Arg::Guard:
        return at(guard_);
      case Arg::Reserved:
        return at(reserved_);
      case Arg::Straddling:
        return at(pages_ + page_ - sizeof(RECT) / 2);
      case Arg::GoodRect:
        return WriteProcessMemory(process_, pages_, &good, sizeof good, nullptr) ? at(pages_) : 0;
      default:
        return 0;
    }
  }

 private:
  HANDLE process_ = nullptr;
  DWORD page_ = 4096;
  ULONG_PTR image_ = 0;
  char* pages_ = nullptr;  // read-write, then no access
  char* noAccess_ = nullptr;
  char* guard_ = nullptr;
  char* reserved_ = nullptr;
  bool ok_ = false;
};

class HostileMessages : public WendaxTest, public testing::WithParamInterface<Group> {
 protected:
  // Starts Wendax and notes how its window stands: the state every case
  // must leave it in, or lead to.
  bool Begin() {
    if (!StartWendax()) return false;
    window_ = probe::FindWendax(WendaxProcess(process_).pid());
    if (!window_ || !probe::Settled(window_)) return false;
    GetWindowRect(window_, &home_);
    const probe::MenuItem* onTop = probe::FindMenuItem(probe::ReadMenu(window_), kGerman.onTop);
    if (!onTop) return false;
    onTopId_ = onTop->id;
    button_ = probe::Button(window_);
    checkBox_ = probe::CheckBox(window_);
    toolTip_ = nullptr;
    probe::WaitUntil([&] {  // made once the window is on the screen
      for (HWND h : probe::TopLevelWindows())
        if (probe::ProcessOf(h) == probe::ProcessOf(window_) &&
            probe::ClassName(h) == TOOLTIPS_CLASSW)
          toolTip_ = h;
      return toolTip_ != nullptr;
    });
    memory_.reset(new RemoteMemory(window_));
    return button_ && checkBox_ && toolTip_ && memory_->ok();
  }

  HWND To(Target target) const {
    switch (target) {
      case Target::ToolTip:
        return toolTip_;
      case Target::Button:
        return button_;
      case Target::CheckBox:
        return checkBox_;
      default:
        return window_;
    }
  }

  bool Topmost() const { return (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

  // The lParam inside Wendax; a good rectangle is the window's own size at `place`.
  LPARAM Remote(Arg arg, POINT place = kElsewhere) {
    RECT good = home_;
    OffsetRect(&good, place.x - home_.left, place.y - home_.top);
    return memory_->Address(arg, good);
  }

  // Fires the case; true when the system let it through.
  bool Fire(const Case& c) {
    // The system copies this one, and its strings, into Wendax.
    CREATESTRUCTW cs = {};
    cs.lpCreateParams = reinterpret_cast<void*>(c.value);
    cs.lpszName = cs.lpszClass = L"Fremd";
    cs.cx = cs.cy = 50;
    const LPARAM l = c.arg == Arg::Value          ? c.value
                     : c.arg == Arg::CreateStruct ? reinterpret_cast<LPARAM>(&cs)
                                                  : Remote(c.arg);
    if (c.post) return PostMessageW(To(c.target), c.msg, c.wParam, l) != 0;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(To(c.target), c.msg, c.wParam, l, SMTO_NORMAL, 5000, &result) != 0;
  }

  // What is wrong with the window after the case, or "" when nothing is.
  std::string Check(const Case& c) {
    // Posted after the case, so carried out after it: a menu click.
    const bool before = Topmost();
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(onTopId_, 0), 0);
    if (!probe::WaitUntil([&] { return Topmost() != before; }, 5000)) {
      if (!WendaxProcess(process_).Running()) return "Wendax ended";
      if (!IsWindow(window_)) return "its window is gone";
      if (!probe::Answers(window_, 2000)) return "Wendax does not answer";
      return "a menu click does nothing";
    }
    if (!probe::ClickMenu(window_, onTopId_) || Topmost() != before)
      return "a sent menu click does nothing";
    if (probe::Text(window_) != L"Wendax") return "caption " + probe::Narrow(probe::Text(window_));
    if (!IsWindow(button_) || !IsWindow(checkBox_) || !IsWindow(toolTip_))
      return "a control or the tool tip is gone";
    if (!IsWindowVisible(window_)) return "the window is hidden";
    RECT r;
    GetWindowRect(window_, &r);
    const POINT place = c.moves ? kElsewhere : POINT{home_.left, home_.top};
    if (r.left != place.x || r.top != place.y)
      return "moved to " + std::to_string(r.left) + "," + std::to_string(r.top);
    if (!c.dpi) {
      if (r.right - r.left != home_.right - home_.left ||
          r.bottom - r.top != home_.bottom - home_.top)
        return "resized to " + std::to_string(r.right - r.left) + "x" +
               std::to_string(r.bottom - r.top);
      return "";
    }
    // Laid out for the new DPI: the button at its twips.
    const RECT b = probe::ChildRect(probe::Button(window_));
    const long width = MulDiv(1935, c.dpi, 1440), height = MulDiv(375, c.dpi, 1440);
    if (!Near(b.right - b.left, width) || !Near(b.bottom - b.top, height))
      return "button " + std::to_string(b.right - b.left) + "x" + std::to_string(b.bottom - b.top) +
             ", not " + std::to_string(width) + "x" + std::to_string(height);
    return "";
  }

  // Back to the DPI of the screen and to the start place, the way the system
  // would do it; false when that does not work.
  bool Restore() {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window_, WM_DPICHANGED, Dpi(probe::Dpi().cy),
                        Remote(Arg::GoodRect, {home_.left, home_.top}), SMTO_NORMAL, 5000, &result);
    RECT r;
    GetWindowRect(window_, &r);
    return EqualRect(&r, &home_) != FALSE;
  }

  size_t process_ = 0;
  HWND window_ = nullptr;
  RECT home_ = {};
  UINT onTopId_ = 0;
  HWND button_ = nullptr;
  HWND checkBox_ = nullptr;
  HWND toolTip_ = nullptr;
  std::unique_ptr<RemoteMemory> memory_;
};

TEST_P(HostileMessages, NeitherEndNorBreakWendax) {
  const Group& group = GetParam();
  ASSERT_TRUE(Begin());
  int delivered = 0, failed = 0;
  for (const Case& c : group.cases) {
    delivered += Fire(c) ? 1 : 0;
    const std::string wrong = Check(c);
    if (!wrong.empty()) {
      ADD_FAILURE() << c.what << ": " << wrong;
      ++failed;
      // On with a fresh copy, so that each case is judged.
      WendaxProcess(process_).Kill();
      ++process_;
      ASSERT_TRUE(Begin()) << "after " << c.what;
      continue;
    }
    if (c.dpi || c.moves) {
      ASSERT_TRUE(Restore()) << "after " << c.what;
    }
  }
  std::printf("%s: %d of %zu cases let through by the system, %d broke Wendax\n", group.name,
              delivered, group.cases.size(), failed);
}

// The window's destroy messages come while Wendax handles a close or an
// end of session that another program sent: real ones, which end it.
using ClosedByAnotherProgram = WendaxTest;

TEST_F(ClosedByAnotherProgram, ASentCloseOrEndOfSessionStillEndsWendax) {
  const struct {
    const char* name;
    bool (*send)(HWND);
  } closes[] = {
      {"WM_CLOSE", probe::SendClose},
      {"SC_CLOSE", probe::SendSysClose},
      {"WM_QUERYENDSESSION, WM_ENDSESSION",
       [](HWND h) {  // as the installer ends it
         DWORD_PTR answer = 0;
         return SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_NORMAL,
                                    5000, &answer) &&
                SendMessageTimeoutW(h, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_NORMAL, 5000,
                                    &answer);
       }},
  };
  size_t n = 0;
  for (const auto& c : closes) {
    SCOPED_TRACE(c.name);
    HWND h = StartWendax();
    ASSERT_TRUE(h);
    EXPECT_TRUE(c.send(h));
    EXPECT_TRUE(WendaxProcess(n++).WaitExit(10000)) << "Wendax still runs";
  }
}

INSTANTIATE_TEST_SUITE_P(FromAnotherProgram, HostileMessages, testing::ValuesIn(Groups()),
                         [](const testing::TestParamInfo<Group>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
