#include "FormBackend.h"

#include "app/Texts.h"
#include "sim/SimDesktop.h"
#include "sim/SimForm.h"

namespace wendax {
namespace {

// Hands every event on, noting when the ticks came.
class TickClock : public FormEvents {
 public:
  TickClock(FormEvents& events, SimDesktop& desk) : events_(events), desk_(desk) {}
  void OnLoad() override { events_.OnLoad(); }
  void OnButtonClick() override { events_.OnButtonClick(); }
  void OnCheckBoxClick() override { events_.OnCheckBoxClick(); }
  void OnMenuClick(Ctl item) override { events_.OnMenuClick(item); }
  void OnTimer() override {
    times.push_back(desk_.Now());
    events_.OnTimer();
  }
  bool OnCloseRequest() override { return events_.OnCloseRequest(); }
  void OnUnload() override { events_.OnUnload(); }
  void OnSessionEnding(SessionEnd end) override { events_.OnSessionEnding(end); }
  std::vector<std::uint32_t> times;

 private:
  FormEvents& events_;
  SimDesktop& desk_;
};

// Time passes only when a test lets it, on the desktop's clock.
class SimFormBackend : public FormBackend {
 public:
  explicit SimFormBackend(FormEvents& events) : clock_(events, desk_) { form_.Attach(clock_); }

  FormHost& Host() override { return form_; }
  WindowState State() override { return form_.State(); }
  bool TimerRunning() override { return form_.TimerInterval() != 0; }
  std::wstring Caption(Ctl ctl) override { return form_.Caption(ctl); }
  std::wstring ToolTip(Ctl ctl) override { return form_.ToolTip(ctl); }
  WindowManager& Wm() override { return desk_; }
  void Load() override { form_.Load(); }
  void RequestClose() override { form_.Close(); }
  void QueryEndSession(SessionEnd end) override { form_.QueryEndSession(end); }
  void EndSession(SessionEnd end) override { form_.EndSession(end); }
  bool TickComes() override { return form_.Tick(); }
  std::uint32_t Now() override { return desk_.Now(); }
  // Simulated time costs nothing: always the whole while.
  std::vector<std::uint32_t> RunFor(unsigned ms, std::size_t) override {
    clock_.times.clear();
    form_.RunFor(ms);
    return clock_.times;
  }

 private:
  SimDesktop desk_;
  TickClock clock_;
  SimForm form_{desk_, DesignTexts()};
};

}  // namespace

std::unique_ptr<FormBackend> MakeFormBackend(FormEvents& events) {
  return std::make_unique<SimFormBackend>(events);
}

}  // namespace wendax
