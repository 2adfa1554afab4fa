// The browser-window object in a small simulated world: a desktop, the
// registry module over a simulated registry, the text conversion and a
// toolkit for the advert closer, wired as the program wires them. Shared by
// the tests of the maximize pass, of the advert closer and of the tick
// planning, and by the pass benchmark.
#pragma once
#include "FakeUi.h"
#include "HandledListProbe.h"
#include "browser/clsWendax.h"
#include "sim/SimDesktop.h"
#include "sim/SimRegistry.h"
#include "sim/SimText.h"

namespace wendax {

template <class Desktop = SimDesktop, class Ui = FakeUi>
struct BrowserWorld {
  BrowserWorld() { wendax.m_IE5Titel = L"Internet Explorer"; }

  Desktop desk;
  SimText text;
  SimRegistry reg;
  basRegistry registry{reg, text};
  Ui ui;
  clsWendax wendax{desk, registry, text, ui};
};

}  // namespace wendax
