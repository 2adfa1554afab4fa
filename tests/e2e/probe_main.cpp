// probe.exe: the probe library on the command line, for scripts and manual
// checks. A window is named as "wendax" (the Wendax window), a handle (decimal
// or 0x...), or a class name (its first visible top-level window).
//
//   probe list [all]                  visible (or all) top-level windows, topmost first
//   probe state WINDOW                its state in one line
//   probe wait-window WINDOW [ms]     until it exists
//   probe wait-ready WINDOW [ms]      until it is shown and its thread answers
//   probe wait-maximized WINDOW [ms]  until it is maximized
//   probe wait-gone WINDOW [ms]       until it no longer exists
//   probe click | tick                click the button | the check box of Wendax
//   probe menu                        Wendax's menu: id, check mark, text
//   probe menu-click TEXT             click Wendax's menu item captioned TEXT
//   probe close WINDOW                post WM_CLOSE
//
// Exit code: 0 done, 1 the window or condition was not there, 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "probe.h"

namespace {

HWND Resolve(const std::string& name) {
  if (name == "wendax") return probe::FindWendax();
  char* end = nullptr;
  unsigned long long value = std::strtoull(name.c_str(), &end, 0);
  if (!name.empty() && *end == '\0') return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value));
  std::wstring cls = probe::Widen(name);
  for (HWND h : probe::TopLevelWindows())
    if (IsWindowVisible(h) && probe::ClassName(h) == cls) return h;
  return nullptr;
}

void PrintWindow(HWND h) {
  std::printf("0x%08llx pid=%lu %s \"%s\" %s\n",
              static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(h)), probe::ProcessOf(h),
              probe::Narrow(probe::ClassName(h)).c_str(), probe::Narrow(probe::Text(h)).c_str(),
              probe::Describe(probe::Inspect(h)).c_str());
}

int Usage() {
  std::fprintf(stderr,
               "usage: probe list [all] | state W | wait-window W [ms] | wait-ready W [ms] |\n"
               "       wait-maximized W [ms] |"
               " wait-gone W [ms] | click | tick | menu | menu-click TEXT | close W\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  const std::string arg = argc > 2 ? argv[2] : "";
  const DWORD ms = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 10000;

  if (cmd == "list") {
    for (HWND h : probe::TopLevelWindows())
      if (arg == "all" || IsWindowVisible(h)) PrintWindow(h);
    return 0;
  }
  if (cmd == "click" || cmd == "tick") {
    HWND wendax = probe::FindWendax();
    HWND control = cmd == "click" ? probe::Button(wendax) : probe::CheckBox(wendax);
    return probe::Click(control) ? 0 : 1;
  }
  if (cmd == "menu") {
    for (const probe::MenuItem& m : probe::ReadMenu(probe::FindWendax()))
      std::printf("%*s%5u %s %s\n", m.depth * 2, "", m.id, m.checked ? "[x]" : "[ ]",
                  m.separator ? "----" : probe::Narrow(m.text).c_str());
    return 0;
  }
  if (arg.empty()) return Usage();
  if (cmd == "menu-click") return probe::ClickMenu(probe::FindWendax(), probe::Widen(arg)) ? 0 : 1;
  if (cmd == "state") {
    HWND h = Resolve(arg);
    if (!h) return 1;
    PrintWindow(h);
    return 0;
  }
  if (cmd == "wait-window")
    return probe::WaitUntil([&] { return Resolve(arg) != nullptr; }, ms) ? 0 : 1;
  if (cmd == "wait-ready")
    return probe::WaitUntil(
               [&] {
                 HWND h = Resolve(arg);
                 return h && IsWindowVisible(h) && probe::Answers(h);
               },
               ms)
               ? 0
               : 1;
  if (cmd == "wait-maximized")
    return probe::WaitUntil([&] { return IsZoomed(Resolve(arg)) != 0; }, ms) ? 0 : 1;
  if (cmd == "wait-gone")
    return probe::WaitUntil([&] { return !IsWindow(Resolve(arg)); }, ms) ? 0 : 1;
  if (cmd == "close") {
    HWND h = Resolve(arg);
    if (!h) return 1;
    probe::PostClose(h);
    return 0;
  }
  return Usage();
}
