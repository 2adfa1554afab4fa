// The browser-window object's toolkit in the tests: beeps counted, and
// DoEvents runs whatever a test queued for it.
#pragma once
#include <functional>

#include "platform/FormHost.h"
#include "sim/SimDesktop.h"

namespace wendax {

struct FakeUi : UiServices {
  void Beep() override { ++beeps; }
  void DoEvents() override {
    ++events;
    if (desk) desk->DeliverReports();
    if (onEvents) onEvents();
  }
  void Pause(unsigned ms) override {
    paused += ms;
    if (desk) desk->Advance(ms);
  }
  int beeps = 0;
  int events = 0;
  long long paused = 0;
  std::function<void()> onEvents;
  SimDesktop* desk = nullptr;  // whose clock a pause advances, whose watch DoEvents feeds
};

}  // namespace wendax
