// The yardstick programs the Wine benchmarks hold wendax.exe against: the
// least a Win32 program needs for the same job.
//
//   bench_minimal timer    a 1000 ms timer and a message loop, nothing else
//   bench_minimal walk     the same, and at each tick the bare walk over the
//                          top-level windows that a pass makes (class,
//                          caption, minimized state of browser windows)
//   bench_minimal window   one window "BenchMinimal", shown, and its loop
//   bench_minimal wintimer the same window, minimized, with a 1000 ms timer
//                          (what any windowed tool that wakes each second pays)
//   bench_minimal controls the same, with comctl32 loaded and initialised and a
//                          button and a tool tip in it (what wendax.exe also
//                          pays for at start)
#include <windows.h>
#include <commctrl.h>

namespace {

LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

void Walk() {
  char cls[255], caption[255];
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    const int n = GetClassNameA(h, cls, 254);
    GetWindowTextA(h, caption, 254);
    if (n == 7 && lstrcmpiA(cls, "IEFrame") == 0) IsIconic(h);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  const bool walk = lstrcmpiA(commandLine, "walk") == 0;
  if (walk || lstrcmpiA(commandLine, "timer") == 0) {
    SetTimer(nullptr, 0, 1000, nullptr);
  } else {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BenchMinimal";
    RegisterClassW(&wc);
    HWND h = CreateWindowW(L"BenchMinimal", L"BenchMinimal", WS_OVERLAPPEDWINDOW, 100, 100, 300,
                           200, nullptr, nullptr, instance, nullptr);
    if (lstrcmpiA(commandLine, "controls") == 0) {
      // Loaded at run time, so that the exe's imports stay those of the plain window.
      if (HMODULE comctl = LoadLibraryW(L"comctl32.dll")) {
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        if (auto init = reinterpret_cast<Init>(
                reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx"))))
          init(&controls);
      }
      CreateWindowW(L"BUTTON", L"Knopf", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 4, 4, 120, 25, h,
                    nullptr, instance, nullptr);
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                      h, nullptr, instance, nullptr);
    }
    if (lstrcmpiA(commandLine, "wintimer") == 0) {
      SetTimer(h, 1, 1000, nullptr);
      show = SW_SHOWMINNOACTIVE;
    }
    ShowWindow(h, show);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (walk && msg.message == WM_TIMER) Walk();
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
