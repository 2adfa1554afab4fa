// The real main window of the Windows tests: a form with a recorder of the
// events it raises, and the ways other programs reach its window.
#pragma once
#include "win32/Win32Form.h"
#include "app/Texts.h"
#include "FormRecorder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace wendax {
namespace formtest {

inline int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return dpi;
}

inline int Px(int twips) { return MulDiv(twips, ScreenDpi(), 1440); }

inline std::wstring Text(HWND hwnd) {
  wchar_t buffer[256] = L"";
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

// A message sent to the window from another thread, as another program's is.
struct ForeignSend {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::atomic<bool> done{false};
};

inline DWORD WINAPI SendFromThread(void* arg) {
  auto* f = static_cast<ForeignSend*>(arg);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(f->hwnd, f->msg, f->wParam, f->lParam, SMTO_NORMAL, 5000, &result);
  f->done = true;
  return 0;
}

class Win32FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Win32Form>(GetModuleHandleW(nullptr), DesignTexts());
    form->SetEvents(events);
    ASSERT_TRUE(form->Create());
    hwnd = form->Handle();
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    form.reset();
    Pump();  // also takes the WM_QUIT of the destroyed window
  }

  // Runs every waiting message the way the program's loop does; remembers WM_QUIT.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitCode = static_cast<int>(msg.wParam);
        continue;
      }
      if (!form || !form->Handle() || !IsDialogMessageW(form->Handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }

  // Pumps until the condition holds or a few seconds have passed.
  bool PumpUntil(const std::function<bool()>& done) {
    const DWORD deadline = GetTickCount() + 5000;
    while (!done()) {
      if (static_cast<int>(GetTickCount() - deadline) > 0) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Pump();
    }
    return true;
  }

  HWND Child(int index) const {
    HWND child = GetWindow(hwnd, GW_CHILD);
    for (int i = 0; i < index && child; ++i) child = GetWindow(child, GW_HWNDNEXT);
    return child;
  }
  HMENU Popup() const { return GetSubMenu(GetMenu(hwnd), 0); }

  // Sends from a thread of its own and runs this thread's messages meanwhile.
  void SendFromAnotherThread(UINT msg, WPARAM wParam, LPARAM lParam) {
    ForeignSend send{hwnd, msg, wParam, lParam};
    HANDLE thread = CreateThread(nullptr, 0, SendFromThread, &send, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return send.done.load(); }));
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
  }

  Recorder events;
  std::unique_ptr<Win32Form> form;
  HWND hwnd = nullptr;
  int quitCode = -1;
};

struct CloseCase {
  const char* name;
  UINT msg;
  WPARAM wParam;
};
inline void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

}  // namespace formtest
}  // namespace wendax
