// The code page and case table are held against Windows by the contract
// tests; this covers what only the simulation has.
#include "sim/SimText.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

TEST(SimTextTest, DecimalSeparatorIsSettable) {
  SimText text;
  EXPECT_EQ(text.DecimalSeparator(), L'.');
  text.SetDecimalSeparator(L',');
  EXPECT_EQ(text.DecimalSeparator(), L',');
}

TEST(SimTextTest, ACharacterOutsideTheBasicPlaneIsOneQuestionMark) {
  SimText text;
  // U+1F600 is one character whether wchar_t holds it whole or as a surrogate pair.
  EXPECT_EQ(text.ToAnsi(L"a\U0001F600b"), "a?b");
}

}  // namespace
}  // namespace wendax
