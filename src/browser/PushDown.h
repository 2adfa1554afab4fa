// The push of a window just maximized to the bottom of the Z-order: the one
// wait of a pass, bounded.
#pragma once
#include "platform/FormHost.h"
#include "platform/TextApi.h"
#include "platform/WindowManager.h"

namespace wendax {

void PushToBottom(WindowManager& wm, const TextApi& text, UiServices& ui, Hwnd h);

}  // namespace wendax
