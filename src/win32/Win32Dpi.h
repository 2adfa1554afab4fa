// DPI and twips: the main window lays itself out in twips for the DPI of its
// monitor, and gives positions on the screen in twips of the screen's DPI.
#pragma once
#include <windows.h>

namespace wendax {

/// The DPI that positions on the screen are converted with, as the screen's
/// twips-per-pixel; a window's own layout follows the DPI of its monitor.
int SystemDpi();
/// The DPI of the window's monitor, where the system says so; else the system's.
int WindowDpi(HWND hwnd);
/// Grows a client rectangle to the window's outer one at that DPI.
void AdjustRectForDpi(RECT* rect, DWORD style, DWORD exStyle, bool menu, int dpi);

/// Twips to pixels at a window's DPI.
inline int TwipsToPx(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }
/// Screen positions and sizes: pixels to twips, and back (rounded, and held
/// inside what SetWindowPos accepts).
double ScreenPxToTwips(int px);
int ScreenTwipsToPx(double twips);

}  // namespace wendax
