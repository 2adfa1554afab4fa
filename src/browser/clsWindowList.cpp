#include "browser/clsWindowList.h"

namespace wendax {

namespace {

// The ANSI calls fill a 255-character buffer but are told it holds 254, so at
// most 253 characters and the NUL come back; a module name that does not fit
// takes all 254.
constexpr int kBufferSize = 255;
constexpr int kBufferLimit = 254;

// The first n bytes of the buffer, n being the count the call returned.
std::wstring Cut(const TextApi& text, const char* buffer, long long count) {
  if (count <= 0) return std::wstring();
  if (count > kBufferLimit) count = kBufferLimit;
  return text.FromAnsi(std::string(buffer, static_cast<std::size_t>(count)));
}

}  // namespace

std::wstring clsWindowList::Caption() const {
  char buffer[kBufferSize] = {};
  return Cut(text_, buffer, wm_.GetWindowTextA(m_hWnd, buffer, kBufferLimit));
}

Hwnd clsWindowList::Child() const { return wm_.GetWindow(m_hWnd, win::kGwChild); }

std::wstring clsWindowList::Class() const {
  char buffer[kBufferSize] = {};
  return Cut(text_, buffer, wm_.GetClassNameA(m_hWnd, buffer, kBufferLimit));
}

float clsWindowList::Left() {
  RefreshRect();
  return static_cast<float>(m_Rect.left);
}

bool clsWindowList::Minimized() const { return wm_.IsIconic(m_hWnd); }

// Asynchronous: ShowWindow on another program's window waits for its thread,
// without limit when that thread hangs. The window's thread carries it out
// as soon as it runs.
void clsWindowList::ShowMaximized() { wm_.ShowWindowAsync(m_hWnd, win::kSwShowMaximized); }

void clsWindowList::ShowNormal() { wm_.ShowWindowAsync(m_hWnd, win::kSwShowNormal); }

float clsWindowList::Top() {
  RefreshRect();
  return static_cast<float>(m_Rect.top);
}

// Computed in double: the difference of two 32-bit edges may not fit in 32 bits.
float clsWindowList::Height() {
  RefreshRect();
  return static_cast<float>(static_cast<double>(m_Rect.bottom) - m_Rect.top);
}

float clsWindowList::Width() {
  RefreshRect();
  return static_cast<float>(static_cast<double>(m_Rect.right) - m_Rect.left);
}

std::wstring clsWindowList::Module() const {
  std::uint32_t processId = 0;
  wm_.GetWindowThreadProcessId(m_hWnd, &processId);
  if (processId != wm_.GetCurrentProcessId()) return std::wstring();
  const std::intptr_t instance = wm_.GetWindowLongA(m_hWnd, win::kGwlHinstance);
  char buffer[kBufferSize] = {};
  return Cut(text_, buffer, wm_.GetModuleFileNameA(instance, buffer, kBufferLimit));
}

bool clsWindowList::Visible() const { return wm_.IsWindowVisible(m_hWnd); }

Hwnd clsWindowList::DesktopWindow() const { return wm_.GetDesktopWindow(); }

void clsWindowList::FirstWindow() {
  m_hWnd = wm_.GetDesktopWindow();
  m_hWnd = wm_.GetWindow(m_hWnd, win::kGwChild);
}

void clsWindowList::NextWindow() { m_hWnd = wm_.GetWindow(m_hWnd, win::kGwHwndNext); }

bool WaitForAnswer(WindowManager& wm, Hwnd h, unsigned timeoutMs) {
  if (timeoutMs == 0) return false;
  std::uintptr_t result = 0;
  return wm.SendMessageTimeoutA(h, win::kWmNull, 0, 0, win::kSmtoAbortIfHung, timeoutMs, &result);
}

// The cache is keyed by the handle alone: a window that moved keeps its old
// rectangle until a read on another handle comes in between.
void clsWindowList::RefreshRect() {
  if (m_hWnd == m_RectHwnd) return;
  wm_.GetWindowRect(m_hWnd, &m_Rect);
  m_RectHwnd = m_hWnd;
}

}  // namespace wendax
