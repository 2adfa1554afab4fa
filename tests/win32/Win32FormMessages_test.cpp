// Messages other programs send or post to the real main window: any program
// on the desktop can send any message with any parameters. Forged creation,
// destruction, commands and ticks, DPI changes with bad parameters, and the
// real closing messages sent from another thread.
#include "Win32FormFixture.h"

#include <iterator>

#include "WaitUntil.h"

namespace wendax {
namespace {

using namespace formtest;

// Memory of this process that a message's lParam can point at.
class Pages {
 public:
  Pages() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_ = info.dwPageSize;
    DWORD old = 0;
    pair_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * size_, MEM_COMMIT, PAGE_READWRITE));
    if (pair_) VirtualProtect(pair_ + size_, size_, PAGE_NOACCESS, &old);
    noAccess_ = VirtualAlloc(nullptr, size_, MEM_COMMIT, PAGE_NOACCESS);
    guard_ = VirtualAlloc(nullptr, size_, MEM_COMMIT, PAGE_READWRITE | PAGE_GUARD);
    reserved_ = VirtualAlloc(nullptr, size_, MEM_RESERVE, PAGE_NOACCESS);
  }
  ~Pages() {
    for (void* p : {static_cast<void*>(pair_), noAccess_, guard_, reserved_})
      if (p) VirtualFree(p, 0, MEM_RELEASE);
  }
  bool ok() const { return pair_ && noAccess_ && guard_ && reserved_; }
  /// A rectangle whose second half lies on a page that cannot be read.
  LPARAM Straddling() const { return At(pair_ + size_ - sizeof(RECT) / 2); }
  LPARAM NoAccess() const { return At(noAccess_); }
  LPARAM Guard() const { return At(guard_); }
  LPARAM Reserved() const { return At(reserved_); }

 private:
  static LPARAM At(const void* p) { return reinterpret_cast<LPARAM>(p); }
  DWORD size_ = 4096;
  char* pair_ = nullptr;
  void* noAccess_ = nullptr;
  void* guard_ = nullptr;
  void* reserved_ = nullptr;
};

TEST_F(Win32FormTest, ADpiChangeWithABadDpiOrRectangleNeitherCrashesNorMisplacesTheWindow) {
  Pages pages;
  ASSERT_TRUE(pages.ok());
  RECT home;
  GetWindowRect(hwnd, &home);
  RECT elsewhere = home;
  OffsetRect(&elsewhere, 100 - home.left, 120 - home.top);
  const LPARAM good = reinterpret_cast<LPARAM>(&elsewhere);
  const LPARAM bad[] = {0,
                        0x10,
                        static_cast<LPARAM>(0xFFFF0000u),
                        reinterpret_cast<LPARAM>(GetModuleHandleW(nullptr)),  // the exe header
                        pages.NoAccess(),
                        pages.Guard(),
                        pages.Reserved(),
                        pages.Straddling()};
  struct {
    WPARAM wParam;
    int dpi;  // laid out for afterwards, 0: as before
  } const dpis[] = {
      {MAKEWPARAM(0, 0), 0},       {MAKEWPARAM(1, 1), 0},         {MAKEWPARAM(95, 95), 0},
      {MAKEWPARAM(961, 961), 0},   {MAKEWPARAM(65535, 65535), 0}, {MAKEWPARAM(96, 0), 0},
      {MAKEWPARAM(0, 144), 0},     {MAKEWPARAM(96, 96), 96},      {MAKEWPARAM(144, 144), 144},
      {MAKEWPARAM(960, 960), 960},
  };
  const int screenDpi = ScreenDpi();
  for (const auto& d : dpis) {
    std::vector<LPARAM> lParams(std::begin(bad), std::end(bad));
    lParams.push_back(good);
    for (LPARAM l : lParams) {
      SCOPED_TRACE(testing::Message() << "DPI " << LOWORD(d.wParam) << "/" << HIWORD(d.wParam)
                                      << ", lParam " << std::hex << l);
      SendMessageW(hwnd, WM_DPICHANGED, d.wParam, l);
      RECT r, button;
      GetWindowRect(hwnd, &r);
      GetWindowRect(Child(0), &button);
      const bool moves = d.dpi && l == good;
      EXPECT_EQ(r.left, moves ? 100 : home.left);
      EXPECT_EQ(r.top, moves ? 120 : home.top);
      const int dpi = d.dpi ? d.dpi : screenDpi;
      EXPECT_NEAR(button.right - button.left, MulDiv(1935, dpi, 1440), 1);
      EXPECT_NEAR(button.bottom - button.top, MulDiv(375, dpi, 1440), 1);
      // Back, the way the system would do it.
      SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(screenDpi, screenDpi),
                   reinterpret_cast<LPARAM>(&home));
      GetWindowRect(hwnd, &r);
      ASSERT_TRUE(EqualRect(&r, &home));
    }
  }
}

// Only the system makes and destroys the window, from inside CreateWindowEx
// and DestroyWindow. Sent from another thread, or posted, these are forged:
// the window stays bound to its form, whole and working.
TEST_F(Win32FormTest, ForgedCreateAndDestroyMessagesLeaveTheWindowWhole) {
  // Bound to this, the window would answer to a form that is not there.
  alignas(Win32Form) static unsigned char stranger[sizeof(Win32Form)] = {};
  CREATESTRUCTW cs = {};
  cs.lpCreateParams = stranger;
  cs.lpszName = L"Fremd";
  const struct {
    const char* name;
    UINT msg;
    LPARAM lParam;
  } forged[] = {
      {"WM_NCCREATE", WM_NCCREATE, reinterpret_cast<LPARAM>(&cs)},
      {"WM_CREATE", WM_CREATE, reinterpret_cast<LPARAM>(&cs)},
      {"WM_DESTROY", WM_DESTROY, 0},
      {"WM_NCDESTROY", WM_NCDESTROY, 0},
  };
  const int menuId = Win32Form::CommandId(Ctl::oOnTop);
  for (const auto& f : forged) {
    for (bool post : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (post ? "posted " : "sent from another thread ") << f.name);
      if (post) {
        PostMessageW(hwnd, f.msg, 0, f.lParam);
        form->DoEvents();  // through the program's own dispatch
      } else {
        SendFromAnotherThread(f.msg, 0, f.lParam);
      }
      MSG quit;
      EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
      EXPECT_EQ(form->Handle(), hwnd);
      EXPECT_EQ(Text(hwnd), L"Wendax");
      EXPECT_EQ(form->ToolTip(Ctl::bMaximiere), L"alle MS Internet Explorer Fenster maximieren");
      events.menuClicks.clear();
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(menuId, 0), 0);
      EXPECT_EQ(events.menuClicks, std::vector<Ctl>{Ctl::oOnTop});
    }
  }
  EXPECT_EQ(events.Count("close"), 0);
}

// The program's own DestroyWindow may run inside a message another program
// sent: its destroy messages are the real ones.
class Win32FormForeignCloseTest : public Win32FormTest,
                                  public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Win32FormForeignCloseTest, SentFromAnotherThreadItEndsAllTheSame) {
  SendFromAnotherThread(GetParam().msg, GetParam().wParam, ENDSESSION_CLOSEAPP);
  Pump();
  EXPECT_EQ(events.Count("unload"), 1);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(form->Handle(), nullptr);
  EXPECT_EQ(quitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(FromAnotherThread, Win32FormForeignCloseTest,
                         ::testing::Values(CloseCase{"WmClose", WM_CLOSE, 0},
                                           CloseCase{"SystemMenuOrAltF4", WM_SYSCOMMAND, SC_CLOSE},
                                           CloseCase{"EndOfSession", WM_ENDSESSION, TRUE}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return info.param.name;
                         });

// A forged command or tick is taken for a real one only when it names one
// the window has; then it does what the real one does.
TEST_F(Win32FormTest, ForgedCommandsAndTicksRaiseOnlyWhatTheRealOnesWould) {
  // Sent, so straight to the window: no real tick can come in between.
  const LPARAM button = reinterpret_cast<LPARAM>(Child(0));
  const struct {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    const char* raises;  // nullptr: nothing
  } cases[] = {
      {WM_COMMAND, MAKEWPARAM(0, 0), 0, nullptr},
      {WM_COMMAND, MAKEWPARAM(99, 0), 0, nullptr},
      {WM_COMMAND, MAKEWPARAM(102, 0), 0, nullptr},
      {WM_COMMAND, MAKEWPARAM(199, 0), 0, nullptr},
      {WM_COMMAND, MAKEWPARAM(205, 0), 0, nullptr},
      {WM_COMMAND, MAKEWPARAM(0xFFFF, 0), 0, nullptr},
      {WM_COMMAND, MAKEWPARAM(200, 1), 0, nullptr},           // an accelerator
      {WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0, nullptr},  // a control's id as a menu item
      {WM_COMMAND, MAKEWPARAM(999, BN_CLICKED), button, nullptr},
      {WM_COMMAND, MAKEWPARAM(100, BN_SETFOCUS), button, nullptr},
      {WM_COMMAND, MAKEWPARAM(200, BN_CLICKED), 0x10, nullptr},   // a menu id as a control
      {WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0x10, "button"},  // a click on the button
      {WM_COMMAND, MAKEWPARAM(203, 0), 0x0, "menu"},
      {WM_TIMER, 0, 0, nullptr},
      {WM_TIMER, 2, 0, nullptr},
      {WM_TIMER, 0xFFFF, 0, nullptr},
      {WM_TIMER, 1, 0, "timer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.msg << " " << c.wParam << " " << c.lParam);
    events.calls.clear();
    SendMessageW(hwnd, c.msg, c.wParam, c.lParam);
    const std::vector<std::string> raised =
        c.raises ? std::vector<std::string>{c.raises} : std::vector<std::string>{};
    EXPECT_EQ(events.calls, raised);
  }
}

// A pass pauses while a window it pushed settles: what another program sends
// meanwhile is answered before the pause ends, as its sender waits; what is
// posted waits for the loop.
TEST_F(Win32FormTest, APauseAnswersWhatIsSentAndLeavesWhatIsPostedQueued) {
  form->Load();
  Pump();
  events.recordTicks = false;
  events.calls.clear();
  const std::wstring caption = Text(hwnd);
  static const wchar_t kAnswered[] = L"answered";
  ForeignSend send{hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kAnswered)};
  HANDLE thread = CreateThread(nullptr, 0, SendFromThread, &send, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(testwait::WaitUntil(
      [] { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }, 5000,
      testwait::Rest))
      << "the send waits for this thread";
  PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(Win32Form::CommandId(Ctl::bMaximiere), BN_CLICKED),
               reinterpret_cast<LPARAM>(GetWindow(hwnd, GW_CHILD)));
  form->Pause(20);
  EXPECT_EQ(Text(hwnd), kAnswered);
  EXPECT_TRUE(events.calls.empty());
  Pump();
  EXPECT_EQ(events.calls, std::vector<std::string>{"button"});
  EXPECT_TRUE(PumpUntil([&] { return send.done.load(); }));
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  SetWindowTextW(hwnd, caption.c_str());
}

}  // namespace
}  // namespace wendax
