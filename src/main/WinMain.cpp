// The composition root of wendax.exe: the real backends, the registry module
// and the main window, wired together; then load, first showing and the
// message loop until the window is gone.
#include "app/Texts.h"
#include "app/frmWendax.h"
#include "win32/Win32Form.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Text.h"
#include "win32/Win32UserActs.h"
#include "win32/Win32WindowManager.h"
#include "win32/Win32WindowWatch.h"
#include "watch/WatchCore.h"
#include "settings/basRegistry.h"

#include <cstdlib>

#if defined(__GLIBCXX__)
// libstdc++'s own handler prints the uncaught exception's demangled type to a
// console this program does not have, and links the whole demangler (~45 KB).
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow) {
  wendax::Win32Text text;
  wendax::Win32Registry registryApi;
  wendax::Win32WindowManager windows;
  wendax::Win32WindowWatch watchPlatform;
  wendax::WatchCore watch(watchPlatform);
  wendax::basRegistry registry(registryApi, text);
  wendax::Win32Form form(instance, wendax::DesignTexts());
  wendax::Win32UserActs acts;
  wendax::frmWendax main(form, windows, watch, registry, text);
  main.SetUserActs(&acts);
  form.SetEvents(main);
  if (!form.Create()) return 1;
  form.Load(cmdShow);
  return form.Run();
}
