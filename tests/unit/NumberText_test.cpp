// The number codec of the stored window settings: the text a number is
// written as, and the number any stored text reads back as.
#include <limits>

#include <gtest/gtest.h>

#include "settings/NumberText.h"

namespace wendax {
namespace {

struct TextCase {
  float value;
  wchar_t separator;
  const wchar_t* text;
};

TEST(NumberText, SevenSignificantDigitsAndTheLocaleSeparator) {
  const TextCase cases[] = {
      {0, L',', L"0"},
      {-0.0f, L',', L"0"},
      {12215, L',', L"12215"},
      {-15, L',', L"-15"},
      {100, L'.', L"100"},
      {1234567, L',', L"1234567"},
      {9999999, L',', L"9999999"},
      {0.5f, L',', L"0,5"},
      {0.5f, L'.', L"0.5"},
      {12215.5f, L',', L"12215,5"},
      {1.0f / 3, L',', L"0,3333333"},
      {0.0001f, L',', L"0,0001"},
      {1e-5f, L',', L"1E-05"},
      {10000000, L',', L"1E+07"},
      {12345678, L',', L"1,234568E+07"},
      {-12345678, L'.', L"-1.234568E+07"},
      // An exact tie at the eighth digit goes to the even seventh digit.
      {1234566.5f, L',', L"1234566"},
      {1234567.5f, L',', L"1234568"},
      {-1234566.5f, L',', L"-1234566"},
      {8388606.5f, L',', L"8388606"},
      {8388607.5f, L',', L"8388608"},
      {123456.25f, L',', L"123456,2"},
      {123456.75f, L',', L"123456,8"},
      {123456.2578125f, L',', L"123456,3"},  // just above a tie
      {12345665, L',', L"1,234566E+07"},
      {12345675, L',', L"1,234568E+07"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(c.value, c.separator), c.text);
  }
}

struct ParseCase {
  const wchar_t* text;
  float value;
};

TEST(ParseNumber, LeadingDecimalNumber) {
  const float inf = std::numeric_limits<float>::infinity();
  const ParseCase cases[] = {
      {L"12215", 12215},
      {L"1.000", 1},
      {L" - 12 ", -12},
      {L"+7", 7},
      {L"12,5", 12},
      {L"1 2\t3\n4", 1234},
      {L"\r5", 0},  // a carriage return is not skipped
      {L"1.2.3", 1.2f},
      {L".5", 0.5f},
      {L"5.", 5},
      {L"-.5", -0.5f},
      {L"0.1", 0.1f},
      {L"16777217", 16777216},  // rounded to float
      // Halves go to the even float. The number is rounded to double first, so
      // one just beside a float's midpoint may land on it and tie.
      {L"16777219", 16777220},
      {L"-16777219", -16777220},
      {L"1.00000005960464477539", 1},               // 1 + 2^-24
      {L"1.00000017881393432617", 0x1.000004p+0f},  // 1 + 3 * 2^-24
      {L"16777217.000000001", 16777216},            // a tie as a double
      {L"16777217.000000002", 16777218},
      {L"9007199254740993", 0x1p+53f},           // 2^53 + 1
      {L"2.101947696487225606E-45", 0x1p-148f},  // 3 * 2^-150
      // Above the largest float is infinity, even where it is the nearest float.
      {L"340282346638528859811704183484516925440", std::numeric_limits<float>::max()},
      {L"3.4028235e38", inf},
      {L"1E3", 1000},
      {L"1e-2", 0.01f},
      {L"1 E 2", 100},
      {L"12E", 12},
      {L"1.234568E+07", 12345680},
      {L"1,234568E+07", 1},
      {L"", 0},
      {L"   ", 0},
      {L"abc", 0},
      {L"x12", 0},
      {L"--5", 0},
      {L"-", 0},
      {L".", 0},
      {L"E5", 0},
      {L"NaN", 0},
      {L"inf", 0},
      {L"1e39", inf},
      {L"-1e39", -inf},
      {L"1e400", inf},
      {L"99999999999999999999999999999999999999999", inf},
      {L"1e99999999999999999999", inf},
      {L"1e-400", 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
    EXPECT_EQ(ParseNumber(c.text), c.value);
  }
}

TEST(ParseNumber, ReadsBackWhatIsWritten) {
  for (float v : {0.0f, 1.0f, -1.0f, 12215.0f, -750.0f, 15360.0f, 1234567.0f, 9999999.0f, 0.25f,
                  1e-5f, 10000000.0f, 0.5f}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(ParseNumber(NumberText(v, L'.')), v);
  }
  for (int v = -20000; v <= 200000; v += 13) ASSERT_EQ(ParseNumber(NumberText(v, L',')), v);
}

}  // namespace
}  // namespace wendax
