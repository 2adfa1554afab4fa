// The main window's logic: its commands, automatic and background operation,
// start-up, languages, the info box and the stored window settings. It owns
// the browser-window object and reaches its window only through FormHost.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "browser/clsWendax.h"
#include "platform/FormHost.h"
#include "platform/TextApi.h"
#include "platform/WindowManager.h"
#include "settings/basRegistry.h"

namespace wendax {

class frmWendax : public FormEvents {
 public:
  frmWendax(FormHost& host, WindowManager& wm, basRegistry& registry, const TextApi& text)
      : host_(host), wm_(wm), registry_(registry), text_(text) {}

  // FormEvents
  void OnLoad() override;
  void OnButtonClick() override;
  void OnCheckBoxClick() override;
  void OnMenuClick(Ctl item) override;
  void OnTimer() override;
  bool OnCloseRequest() override;
  void OnUnload() override;

  // (the rest is filled in with the logic)

 private:
  FormHost& host_;
  WindowManager& wm_;
  basRegistry& registry_;
  const TextApi& text_;
  std::unique_ptr<clsWendax> m_Maximizer;
  std::int16_t m_Language = 0;
};

}  // namespace wendax
