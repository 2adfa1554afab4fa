// The request block shared by the probe and its agent DLL. The probe writes it
// into the target process, runs ProbeAgentCall there on a thread of its own,
// and reads the block back. Both sides are built for the same architecture.
#pragma once
#include <cstdint>

namespace probe {

enum class AgentOp : std::uint32_t {
  ReadMenu = 1,  // the menu bar of `hwnd` and the items of its popups
  // Every tool of the process's tooltip windows: id = the tool's window;
  // count = -1 when a tip did not answer in time.
  ReadToolTips = 2,
  // From now on, once: when the program posts WM_CLOSE to `hwnd`, it first
  // restores `other`. count = 1 when the hook is in place.
  RestoreOnClose = 3,
  // What that hook saw: count = times it acted; items[0]: pos = 1 when `other`
  // lay above `hwnd`, state = 1 when `other` was minimized, both as it acted.
  ReadCloseHook = 4,
  // From now on: each restart call that the program looks up by name
  // (RegisterApplicationRestart, UnregisterApplicationRestart) and makes is
  // added as a line to the file named by items[0].text: "register <command
  // line, or <null>> flags <n>", "unregister". count = 1 when the hook is in place.
  RecordRestart = 5,
  // From now on: counts the ticks of the program's timer (each WM_TIMER that
  // its window `other` handles outside another one), and each WM_CLOSE that
  // the program posts to `hwnd` and each maximize it asks of `hwnd`
  // (ShowWindowAsync), noting the tick each came in first. count = 1 when
  // the hooks are in place. Tracing another window starts its counts afresh.
  TraceRequests = 6,
  // What that trace saw: items[0]: depth = WM_CLOSE posts, pos = the tick of
  // the first (-1: none), popup = maximizes asked, type = the tick of the
  // first (0xFFFFFFFF: none), id = the ticks so far.
  ReadTrace = 7,
  // In a process started suspended, before its program runs: from then on
  // notes each period the program asks of a system timer (SetTimer; KillTimer
  // asks 0), counts the ticks of the window of the first timer it sets (as
  // TraceRequests does), and counts the maximizes it asks (ShowWindowAsync)
  // before the first tick. count = 1 when the hooks are in place.
  TraceTimer = 8,
  // What that trace saw: items[0]: depth = periods asked, id = the last one,
  // pos = the ticks so far, popup = the maximizes before the first tick.
  ReadTimerTrace = 9,
};

struct AgentItem {
  std::int32_t depth;   // 0 = menu bar, 1 = popup item
  std::int32_t pos;     // position within its menu
  std::uint32_t id;     // command id (menu), or the tool's window handle
  std::uint32_t state;  // GetMenuState by position
  std::uint32_t type;   // MENUITEMINFO fType
  std::int32_t popup;   // 1 when the item opens a submenu
  wchar_t text[128];
};

struct AgentBlock {
  std::uint64_t hwnd;
  std::uint64_t other;
  AgentOp op;
  std::int32_t count;
  AgentItem items[64];
};

}  // namespace probe
