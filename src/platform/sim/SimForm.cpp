#include "platform/sim/SimForm.h"

namespace wendax {

SimForm::SimForm(SimDesktop& desktop) : desktop_(desktop) {
  handle_ = desktop_.Add(WindowSpec("WendaxForm", "Wendax").Process(SimDesktop::kOwnProcess));
  // The design texts, as the window is laid out: German.
  captions_ = {
      {Ctl::bMaximiere, L"IE Fenster ma&ximieren"},
      {Ctl::oAutomatisch, L"&automatisch"},
      {Ctl::zzWendax, L"&Wendax 2.1"},
      {Ctl::oOnTop, L"&Wendax im Vordergrund"},
      {Ctl::oBottom, L"&maximierte IE Fenster in den Hintergrund stellen"},
      {Ctl::oKiller, L"IE &Werbefenster schlie\u00DFen"},
      {Ctl::oLanguage, L"L&anguage: English"},
      {Ctl::oUpdates, L"&Updates"},
  };
  toolTips_ = {
      {Ctl::bMaximiere, L"alle MS Internet Explorer Fenster maximieren"},
      {Ctl::oAutomatisch, L"automatisch alle 1,0 Sek. alle IE Fenster maximieren"},
  };
}

void SimForm::Load() {
  if (Live()) events_->OnLoad();
}

void SimForm::ClickButton() {
  if (Live()) events_->OnButtonClick();
}

void SimForm::ClickCheckBox() {
  if (!Live()) return;
  checkBoxValue_ = checkBoxValue_ == 0 ? 1 : 0;
  events_->OnCheckBoxClick();
}

void SimForm::ClickMenu(Ctl item) {
  if (Live()) events_->OnMenuClick(item);
}

bool SimForm::Tick() {
  if (!Live() || !timerEnabled_) return false;
  if (timerIdle_ && desktop_.NotesMade() == idleSinceNote_) return false;
  timerIdle_ = false;
  events_->OnTimer();
  return true;
}

void SimForm::DoEvents() {
  ++doEventsCalls_;
  // Actions queued while these run wait for the next call, as events posted
  // during an event wait for the next message loop turn.
  std::vector<std::function<void()>> now;
  now.swap(pending_);
  for (auto& action : now) action();
}

bool SimForm::Topmost() const {
  const SimWindow* own = OwnWindow();
  return own && own->topmost;
}

SimWindow* SimForm::OwnWindow() const {
  return desktop_.Exists(handle_) ? &desktop_.Window(handle_) : nullptr;
}

void SimForm::Move(double left, double top) {
  left_ = left;
  top_ = top;
}

void SimForm::SetState(WindowState state) {
  state_ = state;
  if (SimWindow* own = OwnWindow()) {
    own->minimized = state == WindowState::Minimized;
    own->maximized = state == WindowState::Maximized;
  }
}

void SimForm::Hide() {
  hidden_ = true;
  if (SimWindow* own = OwnWindow()) own->visible = false;
}

bool SimForm::Focus() {
  ++focusCalls_;
  return focusResult_;
}

void SimForm::Unload() {
  if (!events_ || unloaded_) return;
  if (events_->OnCloseRequest()) return;  // cancelled: the window stays loaded
  events_->OnUnload();
  unloaded_ = true;
  desktop_.Destroy(handle_);
}

bool SimForm::Checked(Ctl item) const {
  auto it = checked_.find(item);
  return it != checked_.end() && it->second;
}

std::wstring SimForm::Caption(Ctl ctl) const {
  auto it = captions_.find(ctl);
  return it == captions_.end() ? std::wstring() : it->second;
}

std::wstring SimForm::ToolTip(Ctl ctl) const {
  auto it = toolTips_.find(ctl);
  return it == toolTips_.end() ? std::wstring() : it->second;
}

void SimForm::MessageBox(const std::wstring& text, const std::wstring& title) {
  messageBoxes_.push_back({text, title});
}

}  // namespace wendax
