#include "app/frmWendax.h"

#include <iterator>
#include <vector>

#include "app/LogonStart.h"
#include "app/Texts.h"
#include "browser/clsWindowList.h"
#include "settings/NumberText.h"
#include "settings/WindowSettings.h"

namespace wendax {

namespace {

const wchar_t* Flag(bool ticked) { return ticked ? L"1" : L"0"; }

}  // namespace

clsWendax& frmWendax::Maximizer() {
  if (!m_Maximizer) {
    m_Maximizer = std::make_unique<clsWendax>(wm_, registry_, text_, host_);
    NewTicks();
  }
  return *m_Maximizer;
}

void frmWendax::NewTicks() {
  // The old one lets go of the watch's listener as it goes.
  quiet_.reset();
  quiet_ = std::make_unique<QuietTicks>(watch_, wm_, text_, *m_Maximizer);
  quiet_->SetUserActs(acts_);
  quiet_->SetWake(
      [](void* form) { static_cast<frmWendax*>(form)->LookSoon(QuietTicks::kFirstLookMs); }, this);
}

// The watch serves automatic cycles only; in manual mode it would cost a
// wake-up for each window any program makes.
void frmWendax::StopWatch() {
  if (!m_Maximizer) return;
  watch_.Stop();
  NewTicks();
}

void frmWendax::SetUserActs(UserActs* acts) {
  acts_ = acts;
  if (quiet_) quiet_->SetUserActs(acts);
}

// Not activating it either: at start-up that would take the foreground from
// the program that started this one, a hidden window's too.
void frmWendax::ApplyOnTop(Hwnd hwnd, bool onTop) {
  wm_.SetWindowPos(hwnd, onTop ? win::kHwndTopmost : win::kHwndNoTopmost, 0, 0, 0, 0,
                   win::kSwpNoMove | win::kSwpNoSize | win::kSwpNoActivate);
}

bool frmWendax::IsControlKeyDown() {
  std::int32_t state = wm_.GetKeyState(win::kVkControl);  // widened with its sign
  return (state & 0x8000) != 0;
}

// --- commands ---------------------------------------------------------------

// The waits of a pass answer what other programs send the window, so a click,
// a menu command or a close may come in the middle of one: run there, it
// would end automatic mode or start a pass under the running one.
bool frmWendax::Defer(Deferred::Kind kind, Ctl item) {
  if (busy_ == 0) return false;
  deferred_.push_back(Deferred{kind, item});
  return true;
}

void frmWendax::Leave() {
  if (--busy_ > 0) return;
  // A start-up that ended the process carries out nothing more.
  if (!started_) carried_ = deferred_.size();
  // A command carried out here may itself end with the rest of the list.
  while (carried_ < deferred_.size()) {
    const Deferred next = deferred_[carried_++];
    switch (next.kind) {
      case Deferred::Button:
        OnButtonClick();
        break;
      case Deferred::CheckBox:
        OnCheckBoxClick();
        break;
      case Deferred::Menu:
        OnMenuClick(next.item);
        break;
      case Deferred::Close:
        host_.Unload();
        if (host_.WindowHandle() == 0) carried_ = deferred_.size();  // gone
        break;
    }
  }
  deferred_.clear();
  carried_ = 0;
}

void frmWendax::OnButtonClick() {
  if (Defer(Deferred::Button)) return;
  Enter();
  Maximizer().Maximize(host_.Checked(Ctl::oBottom));
  host_.Focus();  // may fail (window minimized, another program in front): ignored
  Leave();
}

void frmWendax::OnMenuClick(Ctl item) {
  if (Defer(Deferred::Menu, item)) return;
  switch (item) {
    case Ctl::oOnTop:
      host_.SetChecked(item, !host_.Checked(item));
      ApplyOnTop(host_.WindowHandle(), host_.Checked(item));
      break;
    case Ctl::oBottom:
    case Ctl::oKiller:
      host_.SetChecked(item, !host_.Checked(item));
      break;
    case Ctl::oLanguage:
      SwitchLanguage();
      break;
    case Ctl::oUpdates:
      ShowInfo();
      break;
    default:
      break;
  }
}

// --- automatic and background mode ------------------------------------------

// Whether the tick walks, what its cycle leaves, and whether the timer sleeps
// after it: QuietTicks.
void frmWendax::OnTimer() {
  if (busy_ > 0) return;         // sent inside a pass; the next tick comes
  if (!timer_.Ticked()) return;  // queued before the timer stopped or paused
  Enter();
  const TimerPace pace = Cycle(false);
  if (pace == TimerPace::Soon)
    LookSoon(quiet_->LookIn());
  else
    timer_.SetPace(pace);
  Leave();
}

void frmWendax::LookSoon(unsigned ms) { timer_.SetSoon(ms, wm_.GetTickCount()); }

// Called directly, the cycle always walks; the timer then runs at its steady pace.
void frmWendax::RunPass() { Cycle(true); }

TimerPace frmWendax::Cycle(bool always) {
  clsWendax& maximizer = Maximizer();
  // Where the platform reports shows and caption changes, a window shown or
  // renamed is looked at at once, as a new one is.
  std::vector<WindowWatch::Noted> reports;
  const bool complete = watch_.TakeNoted(&reports);
  std::vector<Hwnd> noted;
  for (const WindowWatch::Noted& n : reports) noted.push_back(n.h);
  const TickPlan plan = quiet_->Plan(noted, complete, host_.Checked(Ctl::oKiller));
  CycleReport report;
  if (always || plan.walk) {
    // The timer stays off while the cycle runs, so the advert closer's event
    // processing cannot start a cycle inside this one.
    timer_.SetEnabled(false);
    // The windows a look found ready are all the advert walk could judge:
    // they are judged without it, which over thousands of windows takes long.
    if (host_.Checked(Ctl::oKiller) && !always && !plan.only.empty())
      maximizer.KillerOnly(plan.only, plan.cycle, &report);
    else if (host_.Checked(Ctl::oKiller))
      maximizer.Killer(plan.cycle, &report);
    maximizer.Maximize(host_.Checked(Ctl::oBottom), plan.cycle, &report);
    timer_.SetEnabled(true);
  }
  return quiet_->Learn(report);
}

void frmWendax::OnCheckBoxClick() {
  if (Defer(Deferred::CheckBox)) return;
  Enter();
  oAutomatisch_Click();
  KeepRestartCurrent();
  Leave();
}

void frmWendax::oAutomatisch_Click() {
  if (host_.CheckBoxValue() == 0) {
    timer_.SetEnabled(false);  // the window keeps its state
    StopWatch();
  } else if (IsControlKeyDown()) {
    GoToBackground();
  } else {
    host_.SetState(WindowState::Minimized);
    RunPass();
  }
}

void frmWendax::SetAutomatisch(int value) {
  // The toolkit raises the click when a value changes; the host does not, so
  // the change is detected here.
  if (host_.CheckBoxValue() == value) return;
  host_.SetCheckBoxValue(value);
  oAutomatisch_Click();
}

void frmWendax::GoToBackground() {
  host_.SetState(WindowState::Minimized);
  host_.SetChecked(Ctl::oOnTop, true);
  ApplyOnTop(host_.WindowHandle(), host_.Checked(Ctl::oOnTop));
  RunPass();
  host_.Hide();
  background_ = true;
}

bool frmWendax::OnCloseRequest() {
  if (Defer(Deferred::Close)) return true;  // closed once the pass has returned
  if (!IsControlKeyDown()) return false;
  Enter();
  if (host_.CheckBoxValue() != 0) {
    host_.SetState(WindowState::Minimized);
  } else {
    // Two cycles on purpose: setting the value runs the box's handling once
    // and the call runs it again.
    SetAutomatisch(1);
    oAutomatisch_Click();
  }
  host_.SetChecked(Ctl::oOnTop, true);
  ApplyOnTop(host_.WindowHandle(), host_.Checked(Ctl::oOnTop));
  host_.Hide();
  background_ = true;
  KeepRestartCurrent();
  Leave();
  return true;
}

void frmWendax::OnUnload() {
  // The user ended this copy: it must not come back. An installer that ends
  // it to replace its file keeps the restart.
  if (started_ && !sessionEnding_) host_.UnregisterRestart();
  SaveWindowSettings();
}

void frmWendax::OnSessionEnding(SessionEnd end) {
  sessionEnding_ = end != SessionEnd::CalledOff;
  if (!started_) return;
  if (end == SessionEnd::Session) {
    // Windows 10 and later may start registered programs again after a sign-in;
    // the start at logon, if the user chose it, starts Wendax then, and a
    // second start would bring the hidden copy up.
    host_.UnregisterRestart();
  } else {
    // For an installer's end, the last moment Windows takes a new command line.
    KeepRestartCurrent();
  }
}

RunMode frmWendax::Mode() {
  if (host_.CheckBoxValue() == 0) return RunMode::Manual;
  // A second start shows the hidden window: the copy runs on in automatic mode.
  if (background_ && wm_.IsWindowVisible(host_.WindowHandle())) background_ = false;
  return background_ ? RunMode::Background : RunMode::Automatic;
}

// Only the copy that runs registers: a second start, or a machine's start
// that gives way, ends without.
void frmWendax::KeepRestartCurrent() {
  if (started_) host_.RegisterRestart(CommandLineOf(Mode()));
}

// --- start-up ---------------------------------------------------------------

void frmWendax::OnLoad() {
  Enter();
  StartUp();
  Leave();
}

void frmWendax::StartUp() {
  // Before anything shows or is raised: the user's own Wendax decides.
  if (MachineStartGivesWay(registry_, wm_, text_, host_.CommandLine())) {
    host_.EndProcess();
    return;
  }
  if (host_.AnotherCopyRunning() && ActivatePreviousInstance()) return;
  RestoreWindowSettings();
  Maximizer().init();
  RestoreKillerOption();

  const std::wstring commandLine = host_.CommandLine();
  if (EqualsNoCase(text_, commandLine, L"auto")) {
    SetAutomatisch(1);
  } else if ((ContainsNoCase(text_, commandLine, L"close") &&
              ContainsNoCase(text_, commandLine, L"auto")) ||
             EqualsNoCase(text_, commandLine, L"ac")) {
    SetAutomatisch(1);
    GoToBackground();
  } else {
    SetAutomatisch(0);
  }
  // After "auto" or "ac" this runs the handling a second time on purpose
  // (setting the value ran it once).
  oAutomatisch_Click();  // leaves the timer off, or running in automatic mode
  started_ = true;
  KeepRestartCurrent();
}

bool frmWendax::ActivatePreviousInstance() {
  const std::wstring own = host_.WindowCaption();
  const Hwnd ownHandle = host_.WindowHandle();
  clsWindowList cursor(wm_, text_);
  cursor.FirstWindow();
  for (int step = 0; cursor.hWnd() != 0 && step < clsWindowList::kMaxWalkSteps;
       ++step, cursor.NextWindow()) {
    if (cursor.hWnd() == ownHandle) continue;
    // A shorter caption yields a shorter prefix, which never matches.
    if (!EqualsNoCase(text_, cursor.Caption().substr(0, own.size()), own)) continue;
    RaiseRunningCopy(cursor);
    // Ends without unloading: the stored settings are the running copy's,
    // and this copy's initial state must not replace them.
    host_.EndProcess();
    return true;
  }
  return false;
}

// The running copy may hang (or be stopped): it is raised only when it
// answers, and by calls that do not wait for it, so this start ends soon
// whatever state that copy is in.
void frmWendax::RaiseRunningCopy(clsWindowList& cursor) {
  if (!WaitForAnswer(wm_, cursor.hWnd())) return;
  wm_.SetWindowPos(cursor.hWnd(), win::kHwndTopmost, 0, 0, 0, 0,
                   win::kSwpNoMove | win::kSwpNoSize | win::kSwpAsyncWindowPos);
  cursor.ShowNormal();
}

// --- languages and the info box ---------------------------------------------

void frmWendax::SwitchLanguage() {
  m_Language = NextLanguage(m_Language);
  const LanguageTexts& t = TextsOf(m_Language);
  host_.SetCaption(Ctl::bMaximiere, t.buttonCaption);
  host_.SetToolTip(Ctl::bMaximiere, t.buttonTip);
  host_.SetCaption(Ctl::oAutomatisch, t.boxCaption);
  host_.SetToolTip(Ctl::oAutomatisch, t.boxTip);
  host_.SetCaption(Ctl::oOnTop, t.onTop);
  host_.SetCaption(Ctl::oBottom, t.bottom);
  host_.SetCaption(Ctl::oKiller, t.killer);
  host_.SetCaption(Ctl::oLanguage, t.language);
}

void frmWendax::ShowInfo() {
  const LanguageTexts& t = TextsOf(m_Language);
  const std::wstring lines[] = {
      kInfoVersion,
      t.credit,
      L"",
      std::wstring(kInfoHomepage) + kHomepage,
      t.moreInfo,
      L"",
      t.titleLabel + Maximizer().Titel() + L"'",
  };
  std::wstring text;
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    if (i > 0) text += L'\r';  // a bare carriage return, no line feed
    text += lines[i];
  }
  host_.MessageBox(text, kInfoTitle);
}

// --- stored window settings -------------------------------------------------

void frmWendax::WriteWindowSetting(const std::wstring& name, const std::wstring& text) {
  registry_.RootKey(win::kHkeyCurrentUser);  // init leaves it at HKLM
  registry_.SetString(WindowSettingsKey, name, text);
}

float frmWendax::ReadWindowSetting(const std::wstring& name, const std::wstring& defaultText) {
  registry_.RootKey(win::kHkeyCurrentUser);
  return ParseNumber(registry_.QueryString(WindowSettingsKey, name, defaultText));
}

void frmWendax::RestoreWindowSettings() {
  const float width = static_cast<float>(host_.ScreenWidth());
  const float defaultLeft = static_cast<float>(host_.ScreenWidth() - host_.Width() - 1000);
  float left = ReadWindowSetting(L"Left", NumberText(defaultLeft, text_.DecimalSeparator()));
  float top = ReadWindowSetting(L"Top", L"0");
  if (left < 0 || left > width) left = defaultLeft;
  const float height = static_cast<float>(host_.ScreenHeight());
  if (top < 0 || top > height) top = 0;
  host_.Move(left, top);

  host_.SetChecked(Ctl::oOnTop, ReadWindowSetting(L"onTop", L"0") == 1);
  ApplyOnTop(host_.WindowHandle(), host_.Checked(Ctl::oOnTop));
  host_.SetChecked(Ctl::oBottom, ReadWindowSetting(L"Bottom", L"0") == 1);
  // A user with no language of their own takes the machine's, set by its administrator.
  registry_.RootKey(win::kHkeyLocalMachine);
  const std::wstring machineLanguage = registry_.QueryString(MachineSettingsKey, L"Language", L"0");
  const std::int16_t language = LanguageNumbered(ReadWindowSetting(L"Language", machineLanguage));
  while (m_Language != language) SwitchLanguage();  // English: once
}

void frmWendax::RestoreKillerOption() {
  const bool ticked = ReadWindowSetting(L"Killer", Flag(host_.Checked(Ctl::oKiller))) == 1;
  host_.SetChecked(Ctl::oKiller, ticked);
}

void frmWendax::SaveWindowSettings() {
  const wchar_t separator = text_.DecimalSeparator();
  WriteWindowSetting(L"Left", NumberText(static_cast<float>(host_.Left()), separator));
  WriteWindowSetting(L"Top", NumberText(static_cast<float>(host_.Top()), separator));
  WriteWindowSetting(L"onTop", Flag(host_.Checked(Ctl::oOnTop)));
  WriteWindowSetting(L"Bottom", Flag(host_.Checked(Ctl::oBottom)));
  WriteWindowSetting(L"Killer", Flag(host_.Checked(Ctl::oKiller)));
  WriteWindowSetting(L"Language",
                     NumberText(static_cast<float>(m_Language), separator));  // its digits
}

}  // namespace wendax
