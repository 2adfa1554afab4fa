// The keys of the real main window, pressed as a user presses them: Enter and
// Space on the focused button click it, as do the access keys from anywhere;
// Enter on the check box and Escape do nothing.
#include "Win32FormFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "Keys.h"

namespace wendax {
namespace {

using namespace formtest;

struct KeyCase {
  const char* name;
  int focus;  // the child that has the focus: 0 the button, 1 the check box
  std::initializer_list<WORD> keys;
  const char* raises;  // nullptr: nothing
};

TEST_F(Win32FormTest, EnterAndSpaceOnTheButtonAndItsAccessKeyClickItEnterElsewhereAndEscDoNot) {
  const KeyCase cases[] = {
      {"Enter on the button", 0, {VK_RETURN}, "button"},
      {"Space on the button", 0, {VK_SPACE}, "button"},
      {"Alt+X on the button", 0, {VK_MENU, 'X'}, "button"},
      {"Alt+X on the check box", 1, {VK_MENU, 'X'}, "button"},
      {"Space on the check box", 1, {VK_SPACE}, "checkbox"},
      {"Enter on the check box", 1, {VK_RETURN}, nullptr},
      {"Escape on the button", 0, {VK_ESCAPE}, nullptr},
      {"Escape on the check box", 1, {VK_ESCAPE}, nullptr},
  };
  events.recordTicks = false;  // the real timer may tick between two keys
  form->Load();
  // The window's own loop: the keys go through its dispatch.
  auto run = [&](DWORD ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    form->DoEvents();
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testkeys::Foreground(hwnd));
    SetFocus(Child(c.focus));
    ASSERT_TRUE(testwait::WaitUntil([&] { return GetFocus() == Child(c.focus); }, 5000, run));
    events.calls.clear();
    ASSERT_TRUE(testkeys::Press(c.keys));
    // The witness: a later key, the check box's access key, seen after the
    // keys under test.
    ASSERT_TRUE(testkeys::Press({VK_MENU, 'A'}));
    ASSERT_TRUE(testwait::WaitUntil(
        [&] { return !events.calls.empty() && events.calls.back() == "checkbox"; }, 5000, run));
    std::vector<std::string> seen;
    if (c.raises) seen.push_back(c.raises);
    seen.push_back("checkbox");
    EXPECT_EQ(events.calls, seen);
    EXPECT_EQ(form->Handle(), hwnd);
  }
}

}  // namespace
}  // namespace wendax
