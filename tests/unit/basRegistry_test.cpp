#include "settings/basRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/SimRegistry.h"
#include "sim/SimText.h"

namespace wendax {
namespace {

using win::kHkeyCurrentUser;
using win::kHkeyLocalMachine;

const std::string kWindowKey = "Software\\BELORAN\\Wendax\\Window";
const std::wstring kWindowKeyW = L"Software\\BELORAN\\Wendax\\Window";

class BasRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(reg.OpenHandleCount(), 0u) << "a key was left open";
    for (const SimRegistry::Call& call : reg.Calls()) {
      if (call.op == "RegCloseKey") {
        EXPECT_EQ(call.result, 0) << "closed twice: " << call.path;
      }
    }
  }

  int CountCalls(const std::string& op, const std::string& path) const {
    return static_cast<int>(
        std::count_if(reg.Calls().begin(), reg.Calls().end(),
                      [&](const SimRegistry::Call& c) { return c.op == op && c.path == path; }));
  }

  SimRegistry reg;
  SimText text;
  basRegistry bas{reg, text};
};

TEST_F(BasRegistryTest, RootKeyAcceptsExactlyTheSevenRoots) {
  EXPECT_EQ(bas.RootKey(), 0);
  for (std::uint32_t root = 0x80000000u; root <= 0x80000006u; ++root) {
    bas.RootKey(static_cast<std::int32_t>(root));
    EXPECT_EQ(static_cast<std::uint32_t>(bas.RootKey()), root);
  }
  const std::uint32_t rejected[] = {0x80000007u, 0u,          1u,     0xFFFFFFFFu,
                                    0x7FFFFFFFu, 0x7FFFFFFAu, 0x1000u};
  for (const std::uint32_t value : rejected) {
    SCOPED_TRACE(value);
    bas.RootKey(static_cast<std::int32_t>(value));
    EXPECT_EQ(static_cast<std::uint32_t>(bas.RootKey()), 0x80000006u);

    basRegistry fresh(reg, text);
    fresh.RootKey(static_cast<std::int32_t>(value));
    EXPECT_EQ(fresh.RootKey(), 0);
  }
}

TEST_F(BasRegistryTest, WithoutRootNothingReachesThePlatform) {
  reg.SetRaw(kHkeyCurrentUser, kWindowKey, "Left", win::kRegSz, "100");
  reg.SetRaw(kHkeyCurrentUser, kWindowKey, "", win::kRegSz, "default");
  EXPECT_EQ(bas.QueryString(kWindowKeyW, L"Left", L"dflt"), L"dflt");
  EXPECT_EQ(bas.QueryString(kWindowKeyW, L"", L"dflt"), L"dflt");
  EXPECT_FALSE(bas.SetString(kWindowKeyW, L"Left", L"5"));
  EXPECT_FALSE(bas.SetString(L"Software\\New", L"", L"5"));
  EXPECT_FALSE(bas.CreatePath(L"Software\\New"));
  EXPECT_FALSE(bas.CreateKey(L"Software", L"New"));
  EXPECT_FALSE(bas.EnsureKey(L"Software\\New", L"Deeper"));
  EXPECT_TRUE(reg.Calls().empty());
}

TEST_F(BasRegistryTest, CheckArgs) {
  struct Case {
    bool root;
    std::wstring path, name;
    bool expected;
  } const cases[] = {
      {true, L"Software", L"v", true},
      {false, L"Software", L"v", false},
      {true, L"", L"v", false},
      {true, L"Software", L"", false},
      {true, std::wstring(32767, L'k'), L"v", true},
      // Positions in a key path are 16-bit: a longer path is refused.
      {true, std::wstring(32768, L'k'), L"v", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.root << " path length " << c.path.size() << " '"
                                    << std::string(c.name.begin(), c.name.end()) << "'");
    basRegistry module(reg, text);
    if (c.root) module.RootKey(kHkeyCurrentUser);
    EXPECT_EQ(module.CheckArgs(c.path, c.name), c.expected);
  }
}

TEST_F(BasRegistryTest, OverlongPathIsRefusedWithoutPlatformCall) {
  bas.RootKey(kHkeyCurrentUser);
  const std::wstring path = L"Software\\" + std::wstring(32760, L'k');
  EXPECT_EQ(bas.QueryString(path, L"v", L"dflt"), L"dflt");
  EXPECT_FALSE(bas.SetString(path, L"v", L"x"));
  EXPECT_TRUE(reg.Calls().empty());
}

TEST_F(BasRegistryTest, LastBackslash) {
  struct Case {
    std::wstring path;
    std::int32_t expected;
  } const cases[] = {
      {L"", 0},        {L"Software", 0},   {L"Software\\Microsoft", 9},
      {L"a\\b\\c", 4}, {L"Software\\", 9}, {L"\\", 1},
      {L"\\a", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(basRegistry::LastBackslash(c.path), c.expected);
  }
}

TEST_F(BasRegistryTest, CreatePathOfASingleNameIsFalse) {
  bas.RootKey(kHkeyCurrentUser);
  EXPECT_FALSE(bas.CreatePath(L"NewTop"));
  EXPECT_FALSE(bas.CreatePath(L"Software"));
  EXPECT_FALSE(reg.KeyExists(kHkeyCurrentUser, "NewTop"));
  EXPECT_TRUE(reg.Created().empty());
}

TEST_F(BasRegistryTest, SetStringCreatesMissingKeysTopDown) {
  bas.RootKey(kHkeyCurrentUser);
  EXPECT_TRUE(bas.SetString(kWindowKeyW, L"Left", L"1200"));
  EXPECT_EQ(reg.Created(),
            (std::vector<std::string>{"Software\\BELORAN", "Software\\BELORAN\\Wendax",
                                      "Software\\BELORAN\\Wendax\\Window"}));
  const auto value = reg.Get(kHkeyCurrentUser, kWindowKey, "Left");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, win::kRegSz);
  EXPECT_EQ(value->bytes.c_str(), std::string("1200"));
  EXPECT_FALSE(reg.KeyExists(kHkeyLocalMachine, "Software\\BELORAN"));
}

TEST_F(BasRegistryTest, CreatedKeysAreUsedOnTheNextWrite) {
  bas.RootKey(kHkeyCurrentUser);
  ASSERT_TRUE(bas.SetString(kWindowKeyW, L"Left", L"1"));
  reg.ClearCalls();
  EXPECT_TRUE(bas.SetString(kWindowKeyW, L"Top", L"2"));
  EXPECT_EQ(CountCalls("RegCreateKeyExA", kWindowKey), 0);
  EXPECT_EQ(reg.Get(kHkeyCurrentUser, kWindowKey, "Top")->bytes.c_str(), std::string("2"));
}

TEST_F(BasRegistryTest, MissingTopLevelKeyFailsAndCreatesNothing) {
  bas.RootKey(kHkeyCurrentUser);
  const std::wstring paths[] = {L"NoSuch", L"NoSuch\\A", L"NoSuch\\A\\B\\C"};
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    EXPECT_FALSE(bas.SetString(path, L"v", L"x"));
    EXPECT_FALSE(bas.SetString(path, L"", L"x"));
    EXPECT_FALSE(reg.KeyExists(kHkeyCurrentUser, "NoSuch"));
    EXPECT_TRUE(reg.Created().empty());
  }
}

TEST_F(BasRegistryTest, DefaultValueNaming) {
  struct Case {
    std::wstring writeName;
    std::string storedAs;  // "" = the key's default value
    std::string writeOp;
  } const cases[] = {
      {L"", "", "RegSetValueA"},
      {L"(Standard)", "", "RegSetValueA"},
      {L"(standard)", "(standard)", "RegSetValueExA"},
      {L"(STANDARD)", "(STANDARD)", "RegSetValueExA"},
      {L" (Standard)", " (Standard)", "RegSetValueExA"},
      {L"Standard", "Standard", "RegSetValueExA"},
  };
  const std::string path = "Software\\Naming";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.writeName.begin(), c.writeName.end()));
    SimRegistry fresh;
    basRegistry module(fresh, text);
    module.RootKey(kHkeyCurrentUser);
    fresh.AddKey(kHkeyCurrentUser, path);
    ASSERT_TRUE(module.SetString(L"Software\\Naming", c.writeName, L"text"));
    const auto write = std::find_if(
        fresh.Calls().begin(), fresh.Calls().end(),
        [](const SimRegistry::Call& call) { return call.op.rfind("RegSetValue", 0) == 0; });
    ASSERT_NE(write, fresh.Calls().end());
    EXPECT_EQ(write->op, c.writeOp);
    EXPECT_EQ(write->path, path);
    EXPECT_EQ(write->value, c.writeOp == "RegSetValueA" ? "" : c.storedAs);

    const auto stored = fresh.Get(kHkeyCurrentUser, path, c.storedAs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes.substr(0, 4), "text");
    const bool isDefault = c.storedAs.empty();
    EXPECT_EQ(fresh.Get(kHkeyCurrentUser, path, "").has_value(), isDefault);

    // Both names of the default value read it; a named value is read by its own name only.
    const std::wstring expectedDefault = isDefault ? L"text" : L"";
    EXPECT_EQ(module.QueryString(L"Software\\Naming", L"", L"dflt"), expectedDefault);
    EXPECT_EQ(module.QueryString(L"Software\\Naming", L"(Standard)", L"dflt"), expectedDefault);
    EXPECT_EQ(module.QueryString(L"Software\\Naming", c.writeName, L"dflt"), L"text");
    EXPECT_EQ(fresh.OpenHandleCount(), 0u);
  }
}

TEST_F(BasRegistryTest, DefaultValueIsReadThroughRootAndPath) {
  bas.RootKey(kHkeyLocalMachine);
  reg.SetRaw(kHkeyLocalMachine, "Software\\Main", "", win::kRegSz, std::string("hklm\0", 5));
  reg.SetRaw(kHkeyCurrentUser, "Software\\Main", "", win::kRegSz, "hkcu");
  EXPECT_EQ(bas.QueryString(L"Software\\Main", L"(Standard)"), L"hklm");
  EXPECT_EQ(CountCalls("RegQueryValueA", "Software\\Main"), 1);
  EXPECT_EQ(CountCalls("RegQueryValueExA", "Software\\Main"), 0);
}

TEST_F(BasRegistryTest, StoredBytesAndWhatTheyReadAs) {
  struct Case {
    const char* label;
    std::uint32_t type;
    std::string bytes;
    std::wstring expected;
  } const cases[] = {
      {"empty text", win::kRegSz, "", L""},
      {"empty text with NUL", win::kRegSz, std::string(1, '\0'), L""},
      {"254 without NUL", win::kRegSz, std::string(254, 'x'), std::wstring(254, L'x')},
      {"254 with NUL", win::kRegSz, std::string(254, 'x') + '\0', std::wstring(254, L'x')},
      {"255 without NUL", win::kRegSz, std::string(255, 'x'), std::wstring(255, L'x')},
      {"255 with NUL", win::kRegSz, std::string(255, 'x') + '\0', L"dflt"},
      {"300", win::kRegSz, std::string(300, 'x'), L"dflt"},
      {"up to the first NUL", win::kRegSz, std::string("ab\0cd", 5), L"ab"},
      {"ANSI", win::kRegSz,
       "Gr\xF6\xDF"
       "e \x80",
       L"Gr\u00F6\u00DFe \u20AC"},
      {"type not looked at", 2 /* REG_EXPAND_SZ */, "%PATH%", L"%PATH%"},
      {"binary", 4 /* REG_DWORD */, std::string("\x07\x00\x00\x00", 4), L"\x07"},
  };
  bas.RootKey(kHkeyCurrentUser);
  for (const char* name : {"Value", ""}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.label << ", name '" << name << "'");
      reg.SetRaw(kHkeyCurrentUser, "Software\\Data", name, c.type, c.bytes);
      const std::wstring wname(name, name + std::char_traits<char>::length(name));
      EXPECT_EQ(bas.QueryString(L"Software\\Data", wname, L"dflt"), c.expected);
      EXPECT_EQ(reg.OpenHandleCount(), 0u);
    }
  }
}

TEST_F(BasRegistryTest, ReadFailuresGiveTheDefaultAndCloseTheKey) {
  struct Case {
    const char* label;
    std::int32_t root;
    std::wstring path, name;
  } const cases[] = {
      {"missing key", kHkeyCurrentUser, L"Software\\Missing", L"v"},
      {"missing key, default value", kHkeyCurrentUser, L"Software\\Missing", L""},
      {"missing named value", kHkeyCurrentUser, L"Software\\Data", L"Missing"},
      {"value of the other hive", kHkeyLocalMachine, L"Software\\Data", L"v"},
      {"no hive", win::kHkeyDynData, L"Software\\Data", L"v"},
      {"query refused", kHkeyCurrentUser, L"Software\\Locked", L"v"},
  };
  reg.SetRaw(kHkeyCurrentUser, "Software\\Data", "v", win::kRegSz, "here");
  reg.SetRaw(kHkeyCurrentUser, "Software\\Locked", "v", win::kRegSz, "here");
  reg.Deny(kHkeyCurrentUser, "Software\\Locked", win::kKeyQueryValue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bas.RootKey(c.root);
    EXPECT_EQ(bas.QueryString(c.path, c.name, L"dflt"), L"dflt");
    EXPECT_EQ(bas.QueryString(c.path, c.name), L"");
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
  }
  bas.RootKey(kHkeyCurrentUser);
  EXPECT_EQ(bas.QueryString(L"Software\\Data", L"v", L"dflt"), L"here");
}

TEST_F(BasRegistryTest, MissingNamedValueClosesTheOpenedKey) {
  bas.RootKey(kHkeyCurrentUser);
  reg.AddKey(kHkeyCurrentUser, "Software\\Data");
  EXPECT_EQ(bas.QueryString(L"Software\\Data", L"Missing", L"dflt"), L"dflt");
  EXPECT_EQ(CountCalls("RegOpenKeyExA", "Software\\Data"), 1);
  EXPECT_EQ(CountCalls("RegCloseKey", "Software\\Data"), 1);
}

// The Unicode read of a path: one open, one read, one close, and "" for
// every failure.
TEST_F(BasRegistryTest, UnicodeReadOpensReadsAndClosesOnceAndGivesEmptyOnFailure) {
  struct Case {
    const char* label;
    std::int32_t root;
    std::wstring path, name;
    int opens;  // platform calls that opened the key
  } const cases[] = {
      {"no root", 0, L"Software\\Data", L"v", 0},
      {"empty name", kHkeyCurrentUser, L"Software\\Data", L"", 0},
      {"missing key", kHkeyCurrentUser, L"Software\\Missing", L"v", 1},
      {"missing named value", kHkeyCurrentUser, L"Software\\Data", L"Missing", 1},
      {"query refused", kHkeyCurrentUser, L"Software\\Locked", L"v", 1},
      {"longer than the buffer", kHkeyCurrentUser, L"Software\\Data", L"long", 1},
  };
  reg.SetWide(kHkeyCurrentUser, "Software\\Data", "v", win::kRegSz, L"\u042E\u0440\u0438\u0439");
  reg.SetWide(kHkeyCurrentUser, "Software\\Data", "long", win::kRegSz,
              std::wstring(basRegistry::kWideBufferUnits, L'x') + L'\0');
  reg.SetRaw(kHkeyCurrentUser, "Software\\Locked", "v", win::kRegSz, "here");
  reg.Deny(kHkeyCurrentUser, "Software\\Locked", win::kKeyQueryValue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    basRegistry fresh{reg, text};
    fresh.RootKey(c.root);
    reg.ClearCalls();
    EXPECT_EQ(fresh.QueryUnicode(c.path, c.name), L"");
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
    EXPECT_EQ(static_cast<int>(std::count_if(
                  reg.Calls().begin(), reg.Calls().end(),
                  [](const SimRegistry::Call& call) { return call.op == "RegOpenKeyExA"; })),
              c.opens);
  }
  bas.RootKey(kHkeyCurrentUser);
  reg.ClearCalls();
  EXPECT_EQ(bas.QueryUnicode(L"Software\\Data", L"v"), L"\u042E\u0440\u0438\u0439");
  std::vector<std::string> ops;
  for (const SimRegistry::Call& call : reg.Calls()) ops.push_back(call.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"RegOpenKeyExA", "RegQueryValueExW", "RegCloseKey"}));
}

TEST_F(BasRegistryTest, SetStringHandsOverTheTextWithoutNul) {
  struct Case {
    std::wstring name, value;
    std::string bytes;
  } const cases[] = {
      {L"v", L"1200", "1200"},
      {L"v", L"", ""},
      {L"v", L"Gr\u00F6\u00DFe",
       "Gr\xF6\xDF"
       "e"},
      {L"v", L"\u0100 \u20AC", "? \x80"},
      {L"v", std::wstring(254, L'y'), std::string(254, 'y')},
      {L"", L"1200", "1200"},
      {L"(Standard)", L"Gr\u00F6\u00DFe",
       "Gr\xF6\xDF"
       "e"},
  };
  bas.RootKey(kHkeyCurrentUser);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    reg.ClearCalls();
    ASSERT_TRUE(bas.SetString(L"Software\\Data", c.name, c.value));
    const auto write = std::find_if(
        reg.Calls().begin(), reg.Calls().end(),
        [](const SimRegistry::Call& call) { return call.op.rfind("RegSetValue", 0) == 0; });
    ASSERT_NE(write, reg.Calls().end());
    EXPECT_EQ(write->data, c.bytes);
    const auto stored = reg.Get(kHkeyCurrentUser, "Software\\Data", write->value);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, win::kRegSz);
    EXPECT_EQ(bas.QueryString(L"Software\\Data", c.name, L"dflt"), text.FromAnsi(c.bytes));
  }
}

TEST_F(BasRegistryTest, RefusedCreateFailsAfterOneMoreAttempt) {
  bas.RootKey(kHkeyCurrentUser);
  reg.Deny(kHkeyCurrentUser, "Software\\BELORAN\\Wendax", win::kKeyCreateSubKey);
  reg.ClearCalls();
  EXPECT_FALSE(bas.SetString(kWindowKeyW, L"Left", L"1"));
  EXPECT_TRUE(reg.Created().empty());
  EXPECT_FALSE(reg.KeyExists(kHkeyCurrentUser, kWindowKey));
  // Once when the parent of "Window" could not be opened, once more after
  // "BELORAN" was ensured; then the write gives up.
  EXPECT_EQ(CountCalls("RegCreateKeyExA", "Software\\BELORAN\\Wendax"), 2);
  EXPECT_EQ(CountCalls("RegCreateKeyExA", "Software\\BELORAN"), 1);
}

TEST_F(BasRegistryTest, RefusedWriteIsFalseAndOthersStillWork) {
  bas.RootKey(kHkeyCurrentUser);
  reg.AddKey(kHkeyCurrentUser, kWindowKey);
  reg.DenyValue(kHkeyCurrentUser, kWindowKey, "Left");
  reg.DenyValue(kHkeyCurrentUser, kWindowKey, "");
  EXPECT_FALSE(bas.SetString(kWindowKeyW, L"Left", L"1"));
  EXPECT_FALSE(bas.SetString(kWindowKeyW, L"(Standard)", L"1"));
  EXPECT_TRUE(bas.SetString(kWindowKeyW, L"Top", L"2"));
  EXPECT_FALSE(reg.Get(kHkeyCurrentUser, kWindowKey, "Left"));
  EXPECT_EQ(reg.Get(kHkeyCurrentUser, kWindowKey, "Top")->bytes.c_str(), std::string("2"));
}

TEST_F(BasRegistryTest, KeyThatCannotBeOpenedForWritingIsFalse) {
  bas.RootKey(kHkeyCurrentUser);
  reg.SetRaw(kHkeyCurrentUser, kWindowKey, "Left", win::kRegSz, "7");
  reg.Deny(kHkeyCurrentUser, kWindowKey, win::kKeySetValue);
  EXPECT_FALSE(bas.SetString(kWindowKeyW, L"Left", L"1"));
  EXPECT_EQ(reg.Get(kHkeyCurrentUser, kWindowKey, "Left")->bytes, "7");
  EXPECT_EQ(bas.QueryString(kWindowKeyW, L"Left"), L"7");
}

TEST_F(BasRegistryTest, EachRootReadsAndWritesItsOwnHive) {
  const std::int32_t roots[] = {win::kHkeyClassesRoot, kHkeyCurrentUser, kHkeyLocalMachine,
                                win::kHkeyUsers, win::kHkeyCurrentConfig};
  for (const std::int32_t root : roots) {
    reg.SetRaw(root, "Shared\\Key", "v", win::kRegSz, std::to_string(root));
  }
  for (const std::int32_t root : roots) {
    SCOPED_TRACE(root);
    const std::string expected = std::to_string(root);
    const std::wstring expectedW(expected.begin(), expected.end());
    bas.RootKey(root);
    EXPECT_EQ(bas.QueryString(L"Shared\\Key", L"v"), expectedW);
    ASSERT_TRUE(bas.SetString(L"Shared\\Key", L"", expectedW));
    ASSERT_TRUE(bas.SetString(L"Shared\\Key", L"w", expectedW));
  }
  for (const std::int32_t root : roots) {
    SCOPED_TRACE(root);
    EXPECT_EQ(reg.Get(root, "Shared\\Key", "")->bytes.c_str(), std::to_string(root));
    EXPECT_EQ(reg.Get(root, "Shared\\Key", "w")->bytes.c_str(), std::to_string(root));
  }
}

TEST_F(BasRegistryTest, KeyNamesMatchWithoutRegardToCase) {
  bas.RootKey(kHkeyCurrentUser);
  ASSERT_TRUE(bas.SetString(L"SOFTWARE\\Beloran\\WENDAX\\window", L"LEFT", L"3"));
  EXPECT_EQ(bas.QueryString(kWindowKeyW, L"Left"), L"3");
  EXPECT_TRUE(bas.SetString(kWindowKeyW, L"Left", L"4"));
  EXPECT_EQ(reg.Created().size(), 3u);
  EXPECT_EQ(bas.QueryString(L"software\\beloran\\wendax\\window", L"left"), L"4");
}

}  // namespace
}  // namespace wendax
