// The browser-window object's toolkit in the tests: beeps counted, and
// DoEvents runs whatever a test queued for it.
#pragma once
#include <functional>

#include "platform/FormHost.h"

namespace wendax {

struct FakeUi : UiServices {
  void Beep() override { ++beeps; }
  void DoEvents() override {
    ++events;
    if (onEvents) onEvents();
  }
  int beeps = 0;
  int events = 0;
  std::function<void()> onEvents;
};

}  // namespace wendax
