// A desktop whose Z-order runs in a circle: the last window's next is the
// first again, and so is the last child's. No real walk may hang on it.
#pragma once
#include "sim/SimDesktop.h"

namespace wendax {

class CircularDesktop : public SimDesktop {
 public:
  Hwnd GetWindow(Hwnd hwnd, unsigned cmd) override {
    const Hwnd next = SimDesktop::GetWindow(hwnd, cmd);
    if (next != 0 || cmd != win::kGwHwndNext) return next;
    return SimDesktop::GetWindow(hwnd, 0);  // GW_HWNDFIRST
  }
};

}  // namespace wendax
