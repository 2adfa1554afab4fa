#include "FormBackend.h"

#include "app/Texts.h"
#include "sim/SimDesktop.h"
#include "sim/SimForm.h"

namespace wendax {
namespace {

// Time passes only when a test lets it, on the desktop's clock.
class SimFormBackend : public FormBackend {
 public:
  explicit SimFormBackend(FormEvents& events) { form_.Attach(events); }

  FormHost& Host() override { return form_; }
  WindowState State() override { return form_.State(); }
  bool TimerRunning() override { return form_.TimerInterval() != 0; }
  std::vector<unsigned> TimerRequests() override { return form_.TimerRequests(); }
  std::wstring Caption(Ctl ctl) override { return form_.Caption(ctl); }
  std::wstring ToolTip(Ctl ctl) override { return form_.ToolTip(ctl); }
  WindowManager& Wm() override { return desk_; }
  void Load() override { form_.Load(); }
  void RequestClose() override { form_.Close(); }
  void QueryEndSession(SessionEnd end) override { form_.QueryEndSession(end); }
  void EndSession(SessionEnd end) override { form_.EndSession(end); }
  bool TickComes() override { return form_.Tick(); }

 private:
  SimDesktop desk_;
  SimForm form_{desk_, DesignTexts()};
};

}  // namespace

std::unique_ptr<FormBackend> MakeFormBackend(FormEvents& events) {
  return std::make_unique<SimFormBackend>(events);
}

}  // namespace wendax
