// How the real main window ends, and what of it outlives the window: a
// WM_QUIT that another program posts ends nothing, the end of a session
// reaches the logic before its close, and the restart an installer brings
// is asked of Windows by name at run time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImportPatch.h"
#include "Win32FormFixture.h"

namespace wendax {
namespace {

using formtest::Win32FormTest;

// The real timer runs meanwhile: its ticks are no part of what these record.
class Win32FormEndTest : public Win32FormTest {
 protected:
  void SetUp() override {
    events.recordTicks = false;
    Win32FormTest::SetUp();
  }
};

struct QuitPost {
  HWND window;  // posted to the window; null: to the thread
  DWORD thread;
};

DWORD WINAPI PostQuitFromThread(void* arg) {
  const auto* post = static_cast<const QuitPost*>(arg);
  if (post->window)
    PostMessageW(post->window, WM_QUIT, 9, 0);
  else
    PostThreadMessageW(post->thread, WM_QUIT, 9, 0);
  return 0;
}

// As another program posts them: from a thread that is not the window's.
void ForgeQuits(HWND hwnd) {
  for (const HWND target : {hwnd, static_cast<HWND>(nullptr)}) {
    QuitPost post{target, GetCurrentThreadId()};
    HANDLE thread = CreateThread(nullptr, 0, PostQuitFromThread, &post, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
  }
  PostMessageW(hwnd, WM_QUIT, 5, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 6, 0);
}

TEST_F(Win32FormEndTest, AQuitAnotherProgramPostsEndsNeitherTheLoopNorTheWindow) {
  form->Load();
  ForgeQuits(hwnd);
  // What ends the loop is the close after them: had a quit ended it, Run
  // would return that quit's code with the window still there.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(form->Run(), 0);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"load", "close", "unload"}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32FormEndTest, LettingEventsRunDropsAQuitAnotherProgramPosted) {
  ForgeQuits(hwnd);
  PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(Win32Form::CommandId(Ctl::bMaximiere), BN_CLICKED),
               reinterpret_cast<LPARAM>(GetWindow(hwnd, GW_CHILD)));
  form->DoEvents();
  EXPECT_EQ(events.calls, std::vector<std::string>{"button"}) << "the events after the quits ran";
  MSG quit;
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(form->Handle(), hwnd);
}

struct EndCase {
  const char* name;
  LPARAM lParam;
  const char* told;
};

TEST_F(Win32FormEndTest, TheEndOfTheSessionReachesTheLogicBeforeItsCloseAndSaysWhoseEndItIs) {
  const EndCase cases[] = {
      {"an installer's", ENDSESSION_CLOSEAPP, "program ends"},
      {"a critical one of an installer's", ENDSESSION_CLOSEAPP | ENDSESSION_CRITICAL,
       "program ends"},
      {"a shut-down", 0, "session ends"},
      {"a log-off", static_cast<LPARAM>(ENDSESSION_LOGOFF), "session ends"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.calls.clear();
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, c.lParam), TRUE);
    SendMessageW(hwnd, WM_ENDSESSION, FALSE, c.lParam);
    EXPECT_EQ(events.calls, (std::vector<std::string>{c.told, "called off"}));
  }
  events.calls.clear();
  EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  EXPECT_EQ(events.calls,
            (std::vector<std::string>{"program ends", "program ends", "close", "unload"}));
}

// ---- the restart: Wine has the calls but keeps nothing of them
// (GetApplicationRestartSettings answers E_NOTIMPL), so the exe's lookup of
// them by name is where they are seen.

using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);
GetProcAddressFn g_realGetProcAddress = nullptr;
std::vector<std::wstring> g_restartCalls;

HRESULT WINAPI RecordRegister(PCWSTR commandLine, DWORD flags) {
  g_restartCalls.push_back(L"register " + std::wstring(commandLine ? commandLine : L"<null>") +
                           L" flags " + std::to_wstring(flags));
  return S_OK;
}

HRESULT WINAPI RecordUnregister() {
  g_restartCalls.push_back(L"unregister");
  return S_OK;
}

FARPROC WINAPI LookUp(HMODULE module, LPCSTR name) {
  if (HIWORD(reinterpret_cast<ULONG_PTR>(name))) {
    if (lstrcmpA(name, "RegisterApplicationRestart") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordRegister));
    if (lstrcmpA(name, "UnregisterApplicationRestart") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordUnregister));
  }
  return g_realGetProcAddress(module, name);
}

class Win32RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_restartCalls.clear();
    void* real = nullptr;
    ASSERT_TRUE(importpatch::PatchImport("kernel32.dll", "GetProcAddress",
                                         reinterpret_cast<void*>(LookUp), &real));
    g_realGetProcAddress = reinterpret_cast<GetProcAddressFn>(real);
  }
  void TearDown() override {
    void* hook = nullptr;
    if (g_realGetProcAddress)
      importpatch::PatchImport("kernel32.dll", "GetProcAddress",
                               reinterpret_cast<void*>(g_realGetProcAddress), &hook);
  }
};

TEST_F(Win32RestartTest, AsksWindowsByNameWithTheArgumentsAndTheFlags) {
  Win32Form form(GetModuleHandleW(nullptr), DesignTexts());
  form.RegisterRestart(L"ac");
  form.RegisterRestart(L"auto");
  form.RegisterRestart(L"");  // none: a restart without a command line
  form.UnregisterRestart();
  // RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT
  EXPECT_EQ(g_restartCalls,
            (std::vector<std::wstring>{L"register ac flags 11", L"register auto flags 11",
                                       L"register <null> flags 11", L"unregister"}));
}

}  // namespace
}  // namespace wendax
