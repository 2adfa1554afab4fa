// Runs inside the program under test. Wine keeps a menu in the process that
// made it (GetMenuItemCount from another process gives -1), and tool tips keep
// their texts in their own process too, so these reads happen here.
#include <windows.h>
#include <commctrl.h>

#include "probeagent.h"

namespace {

using probe::AgentBlock;
using probe::AgentItem;

AgentItem* Next(AgentBlock& b) {
  if (b.count >= static_cast<int>(sizeof b.items / sizeof b.items[0])) return nullptr;
  AgentItem* item = &b.items[b.count++];
  ZeroMemory(item, sizeof *item);
  return item;
}

void ReadMenu(AgentBlock& b, HMENU menu, int depth) {
  int n = GetMenuItemCount(menu);
  for (int pos = 0; pos < n; ++pos) {
    AgentItem* item = Next(b);
    if (!item) return;
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
    GetMenuItemInfoW(menu, pos, TRUE, &mii);
    item->depth = depth;
    item->pos = pos;
    item->id = mii.wID;
    item->type = mii.fType;
    item->state = GetMenuState(menu, pos, MF_BYPOSITION);
    item->popup = mii.hSubMenu != nullptr;
    GetMenuStringW(menu, pos, item->text, 128, MF_BYPOSITION);
    if (mii.hSubMenu) ReadMenu(b, mii.hSubMenu, depth + 1);
  }
}

struct ToolSearch {
  AgentBlock* block;
  DWORD pid;
};

BOOL CALLBACK ReadToolTipWindow(HWND tip, LPARAM param) {
  auto* search = reinterpret_cast<ToolSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(tip, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(tip, cls, 64);
  if (pid != search->pid || lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
  int tools = static_cast<int>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < tools; ++i) {
    AgentItem* item = Next(*search->block);
    if (!item) return FALSE;
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    ti.lpszText = item->text;
    SendMessageW(tip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&ti));
    item->pos = i;
    item->id = static_cast<std::uint32_t>(ti.uId);
    item->type = ti.uFlags;
  }
  return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeAgentCall(void* param) {
  auto& b = *static_cast<AgentBlock*>(param);
  b.count = 0;
  HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(b.hwnd));
  switch (b.op) {
    case probe::AgentOp::ReadMenu:
      if (HMENU bar = GetMenu(hwnd)) ReadMenu(b, bar, 0);
      return 1;
    case probe::AgentOp::ReadToolTips: {
      ToolSearch search{&b, GetCurrentProcessId()};
      EnumWindows(ReadToolTipWindow, reinterpret_cast<LPARAM>(&search));
      return 1;
    }
  }
  return 0;
}
