#include "DesktopBackend.h"

#include "sim/SimDesktop.h"
#include "sim/SimText.h"

namespace wendax {
namespace {

// Windows appear as fakebrowser makes them: shown (or not) on top of the
// others. Time passes only when a test waits: a hung thread answers again,
// posted messages are processed.
class SimDesktopBackend : public DesktopBackend {
 public:
  SimDesktopBackend() {
    desk_.SetModuleName(kOwnInstance, "C:\\Tests\\wendax_contract.exe");
    desk_.SetModuleName(0, "C:\\Tests\\wendax_contract.exe");
    desk_.AddFile(L"C:\\Tests", win::kFileAttributeDirectory);
    desk_.SetActivationDeferred(true);  // as on Wine
    desk_.SetStaleAfterRehook(kStaleMs);
  }

  WindowManager& Wm() override { return desk_; }
  WatchCore& Watch() override { return watch_; }
  UserActs& Acts() override { return desk_; }
  const TextApi& Text() override { return text_; }

  Hwnd Open(const FakeWindow& desc) override {
    WindowDesc w(desc.cls, desc.caption);
    w.Size(desc.width, desc.height);
    w.tid = ++lastThread_;
    if (desc.show == FakeWindow::Show::Hidden) w.Hidden();
    if (desc.messageOnly) return desk_.AddChild(SimDesktop::kMessageParent, w);
    const Hwnd h = desk_.Add(w);
    desk_.SetWindowPos(h, win::kHwndTop, 0, 0, 0, 0,
                       win::kSwpNoMove | win::kSwpNoSize | win::kSwpNoActivate);
    if (desc.show == FakeWindow::Show::Minimized) desk_.ShowWindowAsync(h, win::kSwShowMinimized);
    return h;
  }

  Hwnd OpenChild(Hwnd parent, const std::string& cls, bool visible) override {
    WindowDesc w(cls);
    if (!visible) w.Hidden();
    return desk_.AddChild(parent, w);
  }

  bool OpenMany(int count, const std::string& cls) override {
    WindowDesc w = WindowDesc(cls).Hidden();
    w.tid = ++lastThread_;
    for (int i = 0; i < count; ++i) desk_.Add(w);
    return true;
  }
  Hwnd OpenOnOldThread(const std::string& cls) override {
    WindowDesc w = WindowDesc(cls).Hidden();
    w.tid = kOldThread;
    return desk_.Add(w);
  }
  bool PutOnDesktop(Hwnd h) override {
    desk_.SetParent(h, SimDesktop::kDesktop);
    return true;
  }
  bool Show(Hwnd h) override {
    desk_.ProgramShows(h);
    return true;
  }
  bool Rename(Hwnd h, const std::string& caption) override {
    desk_.ProgramRenames(h, caption);
    return true;
  }
  bool ReportsShows() override { return false; }  // as on Wine
  bool ShowReported(Hwnd h) override {
    desk_.SetReportsShows(true);
    desk_.ProgramShows(h);
    desk_.SetReportsShows(false);
    return true;
  }
  bool RenameReported(Hwnd h, const std::string& caption, int times) override {
    desk_.SetReportsShows(true);
    for (int i = 0; i < times; ++i) desk_.ProgramRenames(h, caption);
    desk_.SetReportsShows(false);
    return true;
  }
  bool Close(Hwnd h) override {
    desk_.Destroy(h);
    return true;
  }

  Hwnd OpenOwn() override {
    return desk_.Add(
        WindowDesc("WendaxContractOwn").Process(SimDesktop::kOwnProcess).Instance(kOwnInstance));
  }
  std::string OwnModule() override { return "C:\\Tests\\wendax_contract.exe"; }

  std::wstring MakeFolder(const std::wstring& name) override {
    const std::wstring path = L"C:\\Tests\\" + name;
    desk_.AddFile(path, win::kFileAttributeDirectory);
    return path;
  }
  std::intptr_t LoadModule(const std::wstring& path) override {
    desk_.AddFile(path, win::kFileAttributeNormal);
    const std::intptr_t module = nextModule_;
    nextModule_ += 0x10000;
    desk_.SetModuleName(module, path);
    return module;
  }

  bool IsMaximized(Hwnd h) override {
    return desk_.Exists(h) && desk_.Window(h).maximized && !desk_.Window(h).minimized;
  }
  void Restore(Hwnd h) override { desk_.ShowWindowAsync(h, win::kSwShowNormal); }
  void UserInput(UserAct act) override {
    if (act != UserAct::PointerMove) desk_.UserInput();
  }
  bool BringToFront(Hwnd h) override { return desk_.Exists(h); }
  void Hang(Hwnd h) override { desk_.Window(h).hung = true; }
  bool WaitUntilAnswering(Hwnd h) override {
    desk_.Window(h).hung = false;
    desk_.Settle();
    return true;
  }
  void Pump(unsigned ms) override {
    desk_.DeliverReports();
    desk_.Advance(ms);
  }
  void TakeMessages() override { desk_.DeliverReports(); }
  void Wait(unsigned ms) override { desk_.Advance(ms); }
  std::uint32_t Now() override { return desk_.Now(); }
  bool GotClose(Hwnd h) override { return desk_.CallCount("PostMessageA", h, win::kWmClose) > 0; }
  bool WaitUntilGone(Hwnd h) override {
    desk_.Settle();
    return !desk_.Exists(h);
  }
  Hwnd StartBrowser() override { return 0; }

 private:
  static constexpr std::intptr_t kOwnInstance = 0x00400000;
  // Some seconds, as Wine withholds them.
  static constexpr unsigned kStaleMs = 3000;
  static constexpr std::uint32_t kOldThread = 1;
  std::uint32_t lastThread_ = kOldThread;
  std::intptr_t nextModule_ = 0x10000000;
  SimDesktop desk_;
  WatchCore watch_{desk_};
  SimText text_;
};

}  // namespace

std::unique_ptr<DesktopBackend> MakeDesktopBackend() {
  return std::make_unique<SimDesktopBackend>();
}

}  // namespace wendax
