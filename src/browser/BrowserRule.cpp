#include "browser/BrowserRule.h"

namespace wendax {

BrowserClass ClassOf(const TextApi& text, const std::wstring& windowClass) {
  if (EqualsNoCase(text, windowClass, L"IEFrame")) return BrowserClass::Frame;
  if (EqualsNoCase(text, windowClass, L"CabinetWClass")) return BrowserClass::Cabinet;
  return BrowserClass::None;
}

std::vector<std::string> BrowserClassNames() { return {"IEFrame", "CabinetWClass"}; }

BrowserKind KindOf(const TextApi& text, BrowserClass cls, const std::wstring& caption,
                   const std::wstring& title) {
  if (cls == BrowserClass::Frame) return BrowserKind::Browser;
  if (cls == BrowserClass::None) return BrowserKind::Other;
  if (!title.empty() && ContainsNoCase(text, caption, title)) return BrowserKind::Browser;
  return BrowserKind::Renamable;
}

}  // namespace wendax
