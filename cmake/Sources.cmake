# The program's sources, relative to src/, listed so that a file is built only
# where it is named. The program's build and the fuzz targets take them from here.

# The logic: portable, never includes <windows.h>.
set(WENDAX_LOGIC_SOURCES
  app/frmWendax.cpp
  app/LogonStart.cpp
  app/QuietTicks.cpp
  app/Texts.cpp
  app/TimerPlan.cpp
  browser/BrowserRule.cpp
  browser/clsWendax.cpp
  browser/PushDown.cpp
  browser/clsWindowList.cpp
  settings/basRegistry.cpp
  settings/NumberText.cpp
  platform/TextApi.cpp
  watch/WatchCore.cpp)

# The real backends and the real main window.
set(WENDAX_WIN32_SOURCES
  win32/Win32Dpi.cpp
  win32/Win32Form.cpp
  win32/Win32FormControls.cpp
  win32/Win32FormLayout.cpp
  win32/Win32FormMessages.cpp
  win32/Win32FormPlace.cpp
  win32/Win32Process.cpp
  win32/Win32Registry.cpp
  win32/Win32Text.cpp
  win32/Win32UserActs.cpp
  win32/Win32WindowManager.cpp
  win32/Win32WindowWatch.cpp)

# What only the exe links: the composition root, and the runtime without exceptions.
set(WENDAX_PROGRAM_SOURCES main/WinMain.cpp)
set(WENDAX_LEAN_RUNTIME_SOURCES win32/LeanRuntime.cpp)
