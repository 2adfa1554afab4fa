#include "sim/SimForm.h"

namespace wendax {

SimForm::SimForm(SimDesktop& desktop, const std::vector<ControlText>& design) : desktop_(desktop) {
  // Created hidden, as the real window: the load runs before the first showing.
  handle_ =
      desktop_.Add(WindowDesc("WendaxForm", "Wendax").Process(SimDesktop::kOwnProcess).Hidden());
  for (const ControlText& t : design) {
    captions_[t.ctl] = t.caption;
    if (t.toolTip) toolTips_[t.ctl] = t.toolTip;
  }
  SetTimerInterval(1000);
}

namespace {

// The items of the menu that carry check marks, and the controls with tool tips.
bool IsMenuItem(Ctl ctl) {
  return ctl != Ctl::bMaximiere && ctl != Ctl::oAutomatisch && ctl != Ctl::zzWendax;
}
bool HasToolTip(Ctl ctl) { return ctl == Ctl::bMaximiere || ctl == Ctl::oAutomatisch; }

}  // namespace

void SimForm::Load() {
  if (!Live()) return;
  events_->OnLoad();
  loaded_ = true;
  if (ended_) return;  // the process is gone before its window could show
  SimWindow* own = OwnWindow();
  if (own && !hiddenByLoad_) own->visible = true;  // in the state the load left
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

namespace {

// The clock wraps, as GetTickCount does.
bool NotAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) <= 0; }

}  // namespace

// As a system timer started afresh: its first tick one period from now.
void SimForm::SetTimerInterval(unsigned ms) {
  if (unloaded_) return;  // the timer went with the window
  interval_ = ms;
  timerRequests_.push_back(ms);
  tickPlanned_ = ms != 0;
  tickDue_ = desktop_.Now() + ms;
}

long SimForm::NextTickIn() const {
  if (!tickPlanned_) return -1;
  const std::int32_t left = static_cast<std::int32_t>(tickDue_ - desktop_.Now());
  return left > 0 ? left : 0;
}

bool SimForm::TickDueBy(std::uint32_t time) const {
  return Live() && tickPlanned_ && NotAfter(tickDue_, time);
}

void SimForm::RaiseTick() {
  // The system timer's period runs on from this tick: the next is one
  // period after it, whatever its handler does with the time.
  tickDue_ = desktop_.Now() + interval_;
  events_->OnTimer();
}

bool SimForm::Tick() {
  desktop_.DeliverReports();
  if (!TickDueBy(tickDue_)) return false;
  if (!NotAfter(tickDue_, desktop_.Now())) desktop_.Advance(tickDue_ - desktop_.Now());
  RaiseTick();
  return true;
}

int SimForm::RunFor(unsigned ms) {
  const std::uint32_t end = desktop_.Now() + ms;
  int ticks = 0;
  // The thread takes its messages between ticks: what was made meanwhile
  // reaches the watch first.
  for (desktop_.DeliverReports(); TickDueBy(end); desktop_.DeliverReports()) {
    if (!NotAfter(tickDue_, desktop_.Now())) desktop_.Advance(tickDue_ - desktop_.Now());
    RaiseTick();
    ++ticks;
  }
  if (!NotAfter(end, desktop_.Now())) desktop_.Advance(end - desktop_.Now());
  return ticks;
}

void SimForm::DoEvents() {
  ++doEventsCalls_;
  desktop_.AnswerSent();
  desktop_.DeliverReports();
  // Actions queued while these run wait for the next call, as events posted
  // during an event wait for the next message loop turn.
  std::vector<std::function<void()>> now;
  now.swap(pending_);
  for (auto& action : now) action();
  // A tick whose time has come is a waiting message too.
  if (TickDueBy(desktop_.Now())) RaiseTick();
}

void SimForm::Pause(unsigned ms) {
  if (loaded_) desktop_.AnswerSent();  // a plain sleep during the load
  desktop_.Advance(ms);
}

bool SimForm::Topmost() const {
  const SimWindow* own = OwnWindow();
  return own && own->topmost;
}

bool SimForm::Hidden() const {
  const SimWindow* own = OwnWindow();
  return hidden_ && !(own && own->visible);
}

SimWindow* SimForm::OwnWindow() const {
  return !unloaded_ && desktop_.Exists(handle_) ? &desktop_.Window(handle_) : nullptr;
}

void SimForm::Move(double left, double top) {
  if (unloaded_) return;
  left_ = left;
  top_ = top;
}

WindowState SimForm::State() const {
  // Whoever changed the window last, the logic or another program, decides.
  const SimWindow* own = OwnWindow();
  if (!own) return state_;
  if (own->minimized) return WindowState::Minimized;
  if (own->maximized) return WindowState::Maximized;
  return WindowState::Normal;
}

void SimForm::SetState(WindowState state) {
  SimWindow* own = OwnWindow();
  if (!own) return;
  state_ = state;
  // Hidden, or before the first showing, the window takes the state and
  // stays off the screen.
  own->minimized = state == WindowState::Minimized;
  own->maximized = state == WindowState::Maximized;
}

void SimForm::Hide() {
  SimWindow* own = OwnWindow();
  if (!own) return;
  hidden_ = true;
  if (!loaded_) hiddenByLoad_ = true;  // a background start never shows up
  own->visible = false;
}

bool SimForm::Focus() {
  ++focusCalls_;
  return OwnWindow() && focusResult_;
}

void SimForm::Unload() {
  if (unloaded_ || closing_) return;  // a close while one is being decided is the same close
  closing_ = true;
  const bool cancelled = events_ && events_->OnCloseRequest();
  if (!cancelled && !unloaded_) {
    state_ = State();
    if (events_) events_->OnUnload();
    unloaded_ = true;
    interval_ = 0;
    tickPlanned_ = false;
    desktop_.Destroy(handle_);
  }
  closing_ = false;
}

void SimForm::QueryEndSession(SessionEnd end) {
  if (Live()) events_->OnSessionEnding(end);
}

void SimForm::EndSession(SessionEnd end) {
  if (!Live()) return;
  events_->OnSessionEnding(end);
  if (end == SessionEnd::CalledOff) return;
  // As the real window: the process ends after this, so the settings are
  // stored even when the close request sent the window to the background.
  Unload();
  if (!unloaded_) {
    state_ = State();
    events_->OnUnload();
    unloaded_ = true;
    interval_ = 0;
    tickPlanned_ = false;
    desktop_.Destroy(handle_);
  }
}

// The registration belongs to the process, so it outlives the window.
void SimForm::RegisterRestart(const std::wstring& arguments) {
  if (ended_) return;
  restartRegistered_ = true;
  restartArguments_ = arguments;
  restartCalls_.push_back(L"register " + arguments);
}

void SimForm::UnregisterRestart() {
  if (ended_) return;
  restartRegistered_ = false;
  restartArguments_.clear();
  restartCalls_.push_back(L"unregister");
}

bool SimForm::Checked(Ctl item) const {
  auto it = checked_.find(item);
  return !unloaded_ && it != checked_.end() && it->second;
}

void SimForm::SetChecked(Ctl item, bool checked) {
  if (!unloaded_ && IsMenuItem(item)) checked_[item] = checked;
}

std::wstring SimForm::Caption(Ctl ctl) const {
  auto it = captions_.find(ctl);
  return unloaded_ || it == captions_.end() ? std::wstring() : it->second;
}

std::wstring SimForm::ToolTip(Ctl ctl) const {
  auto it = toolTips_.find(ctl);
  return unloaded_ || it == toolTips_.end() ? std::wstring() : it->second;
}

void SimForm::SetToolTip(Ctl ctl, const std::wstring& text) {
  if (!unloaded_ && HasToolTip(ctl)) toolTips_[ctl] = text;
}

void SimForm::MessageBox(const std::wstring& text, const std::wstring& title) {
  messageBoxes_.push_back({text, title});
}

}  // namespace wendax
