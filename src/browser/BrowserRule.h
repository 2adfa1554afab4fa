// The browser-window rule, shared by the passes and by the planning of
// automatic mode's ticks: class "IEFrame", or class "CabinetWClass" with the
// browser title in the caption, without regard to letter case.
#pragma once
#include <string>
#include <vector>

#include "platform/TextApi.h"

namespace wendax {

/// Which browser class a window has, if any.
enum class BrowserClass { None, Frame, Cabinet };

/// What a pass makes of a window: not a browser, a browser, or an Explorer
/// window whose caption may yet name the browser.
enum class BrowserKind { Other, Browser, Renamable };

BrowserClass ClassOf(const TextApi& text, const std::wstring& windowClass);
/// The names ClassOf knows, as the platform spells them (ANSI).
std::vector<std::string> BrowserClassNames();
/// The rule, for a window of that class with that caption. An empty title
/// (which every caption would hold) names no browser.
BrowserKind KindOf(const TextApi& text, BrowserClass cls, const std::wstring& caption,
                   const std::wstring& title);

}  // namespace wendax
