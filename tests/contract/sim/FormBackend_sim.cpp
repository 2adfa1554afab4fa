#include "FormBackend.h"

#include "app/Texts.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimForm.h"

namespace wendax {
namespace {

// Time passes only when a test asks for a tick.
class SimFormBackend : public FormBackend {
 public:
  explicit SimFormBackend(FormEvents& events) { form_.Attach(events); }

  FormHost& Host() override { return form_; }
  WindowState State() override { return form_.State(); }
  bool TimerEnabled() override { return form_.TimerEnabled(); }
  std::wstring Caption(Ctl ctl) override { return form_.Caption(ctl); }
  std::wstring ToolTip(Ctl ctl) override { return form_.ToolTip(ctl); }
  WindowManager& Wm() override { return desk_; }
  void Load() override { form_.Load(); }
  void RequestClose() override { form_.Close(); }
  bool TickComes() override { return form_.Tick(); }
  void NoteNewWindow() override { form_.TickSoon(); }

 private:
  SimDesktop desk_;
  SimForm form_{desk_, DesignTexts()};
};

}  // namespace

std::unique_ptr<FormBackend> MakeFormBackend(FormEvents& events) {
  return std::make_unique<SimFormBackend>(events);
}

}  // namespace wendax
