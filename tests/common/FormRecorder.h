// A FormEvents that records, by name and in order, each event a form host
// raises, and runs the test's action inside the handlers that take one.
// Shared by the unit, contract and Windows tests of the form hosts.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/FormHost.h"

namespace wendax {
namespace formtest {

struct Recorder : FormEvents {
  std::vector<std::string> calls;
  std::vector<Ctl> menuClicks;
  std::function<void()> onLoad, onCloseRequest, onUnload, onCheckBox;
  bool cancelClose = false;
  /// False: ticks are not recorded (a real timer may tick at any point).
  bool recordTicks = true;

  void OnLoad() override { Run("load", onLoad); }
  void OnButtonClick() override { calls.push_back("button"); }
  void OnCheckBoxClick() override { Run("checkbox", onCheckBox); }
  void OnMenuClick(Ctl item) override {
    calls.push_back("menu");
    menuClicks.push_back(item);
  }
  void OnTimer() override {
    if (recordTicks) calls.push_back("timer");
  }
  bool OnCloseRequest() override {
    Run("close", onCloseRequest);
    return cancelClose;
  }
  void OnUnload() override { Run("unload", onUnload); }
  void OnSessionEnding(SessionEnd end) override {
    calls.push_back(end == SessionEnd::CalledOff    ? "called off"
                    : end == SessionEnd::ProgramEnd ? "program ends"
                                                    : "session ends");
  }

  void Run(const char* name, const std::function<void()>& action) {
    calls.push_back(name);
    if (action) action();
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
};

}  // namespace formtest
}  // namespace wendax
