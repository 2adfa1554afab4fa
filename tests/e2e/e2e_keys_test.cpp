// The keys of the main window, pressed as a user presses them while Wendax
// is in the foreground: Enter and Space on the focused button and the access
// key run the pass; Enter on the check box and Escape do nothing.
#include <initializer_list>

#include "Keys.h"
#include "e2e_fixture.h"

namespace e2e {
namespace {

using Keys = WendaxTest;

TEST_F(Keys, EnterSpaceAndTheAccessKeyRunThePassEnterOnTheCheckBoxAndEscapeDoNot) {
  ASSERT_TRUE(StartWendax());
  HWND button = probe::Button(wendax), checkBox = probe::CheckBox(wendax);
  ASSERT_TRUE(testkeys::Foreground(wendax));
  ASSERT_TRUE(probe::WaitUntil([&] { return testkeys::FocusOf(wendax) == button; }))
      << "the focus starts on the button";

  const struct {
    const char* name;
    HWND focus;
    std::initializer_list<WORD> keys;
    bool runs;
  } cases[] = {
      {"Enter on the button", button, {VK_RETURN}, true},
      {"Space on the button", button, {VK_SPACE}, true},
      {"Alt+X on the button", button, {VK_MENU, 'X'}, true},
      {"Enter on the check box", checkBox, {VK_RETURN}, false},
      {"Escape on the check box", checkBox, {VK_ESCAPE}, false},
      {"Escape on the button", button, {VK_ESCAPE}, false},
      {"Alt+X on the check box", checkBox, {VK_MENU, 'X'}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND waiting = Open("class=IEFrame caption=\"Wartet " + std::to_string(n) +
                        "\" x=" + std::to_string(20 + 20 * n) + " y=40 w=500 h=400");
    ++n;
    ASSERT_TRUE(testkeys::Foreground(wendax));
    if (testkeys::FocusOf(wendax) != c.focus) {
      ASSERT_TRUE(testkeys::Press({VK_TAB}));
    }
    ASSERT_TRUE(probe::WaitUntil([&] { return testkeys::FocusOf(wendax) == c.focus; }));
    ASSERT_TRUE(testkeys::Press(c.keys));
    if (c.runs) {
      EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(waiting) != 0; }))
          << probe::Describe(probe::Inspect(waiting));
      continue;
    }
    // The witness: Tab, pressed after the keys, has moved the focus on.
    ASSERT_TRUE(testkeys::Press({VK_TAB}));
    ASSERT_TRUE(probe::WaitUntil([&] { return testkeys::FocusOf(wendax) != c.focus; }));
    EXPECT_FALSE(probe::Zoomed(waiting)) << "a pass ran";
    EXPECT_EQ(probe::CheckValue(checkBox), 0);
    probe::WindowInfo w = probe::Inspect(wendax);
    EXPECT_TRUE(w.visible && !w.iconic) << probe::Describe(w);
    // Left for the next pass: Space on the button takes it.
    if (testkeys::FocusOf(wendax) != button) {
      ASSERT_TRUE(testkeys::Press({VK_TAB}));
    }
    ASSERT_TRUE(probe::WaitUntil([&] { return testkeys::FocusOf(wendax) == button; }));
    ASSERT_TRUE(testkeys::Press({VK_SPACE}));
    EXPECT_TRUE(probe::WaitUntil([&] { return probe::Zoomed(waiting) != 0; }));
  }
}

}  // namespace
}  // namespace e2e
