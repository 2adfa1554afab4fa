#include "win32/Win32UserActs.h"

namespace wendax {

namespace {

const wchar_t kClass[] = L"WendaxUserActs";

template <typename Fn>
Fn User32Function(const char* name) {
  // Raw input came with Windows XP, after the oldest Windows this runs on:
  // looked up at run time. Without it nothing is heard.
  FARPROC p = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
}

using RegisterFn = BOOL(WINAPI*)(PCRAWINPUTDEVICE, UINT, UINT);
using DataFn = UINT(WINAPI*)(HRAWINPUT, UINT, LPVOID, PUINT, UINT);
// Looked up once at start-up: function-local statics would need the C++
// runtime's thread-safe guard.
const RegisterFn registerDevices = User32Function<RegisterFn>("RegisterRawInputDevices");
const DataFn rawInputData = User32Function<DataFn>("GetRawInputData");

// The generic desktop controls' keyboard and mouse, heard in the background.
bool Register(HWND target, DWORD flags) {
  RAWINPUTDEVICE devices[2] = {{0x01, 0x06, flags, target}, {0x01, 0x02, flags, target}};
  return registerDevices && rawInputData && registerDevices(devices, 2, sizeof devices[0]) != FALSE;
}

// A key pressed, a mouse button pressed, the wheel turned. A move of the
// pointer restores no window, and one comes whenever a window changes (Wine),
// at a place that need not be the pointer's; a release follows a press.
bool IsAct(const RAWINPUT& input) {
  if (input.header.dwType == RIM_TYPEKEYBOARD) return !(input.data.keyboard.Flags & RI_KEY_BREAK);
  if (input.header.dwType != RIM_TYPEMOUSE) return false;
  const USHORT pressed = RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_RIGHT_BUTTON_DOWN |
                         RI_MOUSE_MIDDLE_BUTTON_DOWN | RI_MOUSE_BUTTON_4_DOWN |
                         RI_MOUSE_BUTTON_5_DOWN | RI_MOUSE_WHEEL | RI_MOUSE_HWHEEL;
  return (input.data.mouse.usButtonFlags & pressed) != 0;
}

}  // namespace

Win32UserActs::~Win32UserActs() {
  Stop();
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Win32UserActs::Start() {
  if (hearing_) return true;
  if (!registerDevices || !rawInputData) return false;
  if (!hwnd_) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // fails harmlessly when registered before
    hwnd_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                            nullptr);
    if (!hwnd_) return false;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  MSG msg;  // reports of an earlier hearing, which came before this one
  while (PeekMessageW(&msg, hwnd_, WM_INPUT, WM_INPUT, PM_REMOVE | (QS_RAWINPUT << 16)))
    DispatchMessageW(&msg);
  if (!Register(hwnd_, RIDEV_INPUTSINK)) return false;
  hearing_ = true;
  acted_ = false;
  return true;
}

void Win32UserActs::Stop() {
  if (!hearing_) return;
  Register(nullptr, RIDEV_REMOVE);
  hearing_ = false;
}

// The reports posted since the last look are heard first: the message loop
// need not have taken them yet. Only they: a message another program sends
// is answered by the loop, not in the middle of a tick.
bool Win32UserActs::ActedSince(std::uint32_t time) {
  if (!hearing_) return true;
  MSG msg;
  while (PeekMessageW(&msg, hwnd_, WM_INPUT, WM_INPUT, PM_REMOVE | (QS_RAWINPUT << 16)))
    DispatchMessageW(&msg);
  return acted_ && static_cast<std::int32_t>(last_ - time) >= 0;
}

// The time is the report's own, on GetTickCount's clock: one that waited in
// the queue while a window was maximized still counts from when it came.
void Win32UserActs::Heard(HRAWINPUT handle, DWORD time) {
  RAWINPUT input;
  UINT size = sizeof input;
  if (rawInputData(handle, RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
          static_cast<UINT>(-1) ||
      !IsAct(input))
    return;
  if (!acted_ || static_cast<std::int32_t>(time - last_) > 0) last_ = time;
  acted_ = true;
}

LRESULT CALLBACK Win32UserActs::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INPUT) {
    auto* self = reinterpret_cast<Win32UserActs*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->hearing_) self->Heard(reinterpret_cast<HRAWINPUT>(lParam), GetMessageTime());
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);  // frees the report's data
}

}  // namespace wendax
