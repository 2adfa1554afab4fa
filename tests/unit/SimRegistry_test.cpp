// What tests of the logic rely on from the simulated registry beyond the
// contract it shares with Windows: refusals on demand, the call record and
// the count of open handles.
#include "sim/SimRegistry.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

constexpr RegKey kUser = win::kHkeyCurrentUser;
constexpr long kAccessDenied = 5;
constexpr long kInvalidHandle = 6;

TEST(SimRegistryTest, DenyRefusesOnlyTheGivenRights) {
  SimRegistry reg;
  reg.Deny(win::kHkeyCurrentUser, "Software\\Locked", win::kKeySetValue);
  EXPECT_TRUE(reg.KeyExists(win::kHkeyCurrentUser, "Software\\Locked"));
  struct Case {
    std::uint32_t access;
    long result;
  } const cases[] = {
      {win::kKeySetValue, kAccessDenied},  {win::kKeyQueryValue | win::kKeySetValue, kAccessDenied},
      {win::kKeyCreateAll, kAccessDenied}, {win::kKeyQueryValue, 0},
      {win::kKeyCreateSubKey, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.access);
    RegKey key = 0;
    EXPECT_EQ(reg.RegOpenKeyExA(kUser, "software\\LOCKED", 0, c.access, &key), c.result);
    EXPECT_EQ(key != 0, c.result == 0);
    if (key) reg.RegCloseKey(key);
  }
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

// Names fold as the simulated code page's texts do: its Latin capitals too,
// but not the multiplication sign, which has no lower case.
TEST(SimRegistryTest, NamesFoldTheCodePagesCapitals) {
  SimRegistry reg;
  RegKey key = 0;
  ASSERT_EQ(reg.RegCreateKeyExA(kUser, "Software\\K\xC4SE\x8A\xD7", 0, "", 0, win::kKeyQueryValue,
                                nullptr, &key, nullptr),
            0);
  reg.RegCloseKey(key);
  EXPECT_TRUE(reg.KeyExists(win::kHkeyCurrentUser, "software\\k\xE4se\x9A\xD7"));
  EXPECT_FALSE(reg.KeyExists(win::kHkeyCurrentUser, "software\\k\xE4se\x9A\xF7"));
}

TEST(SimRegistryTest, RefusedCreateSubKeyKeepsNewKeysOut) {
  SimRegistry reg;
  reg.Deny(win::kHkeyCurrentUser, "Software\\Locked", win::kKeyCreateSubKey);
  RegKey key = 0;
  EXPECT_EQ(reg.RegCreateKeyExA(kUser, "Software\\Locked\\New", 0, "", 0, win::kKeyQueryValue,
                                nullptr, &key, nullptr),
            kAccessDenied);
  EXPECT_EQ(reg.RegSetValueA(kUser, "Software\\Locked\\New", win::kRegSz, "x", 1), kAccessDenied);
  EXPECT_FALSE(reg.KeyExists(win::kHkeyCurrentUser, "Software\\Locked\\New"));
  EXPECT_TRUE(reg.Created().empty());
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST(SimRegistryTest, DenyValueRefusesWritesOfThatValueOnly) {
  SimRegistry reg;
  reg.DenyValue(win::kHkeyCurrentUser, "Software\\W", "Left");
  reg.DenyValue(win::kHkeyCurrentUser, "Software\\W", "");
  RegKey key = 0;
  ASSERT_EQ(reg.RegOpenKeyExA(kUser, "Software\\W", 0, win::kKeySetValue, &key), 0);
  const auto* data = reinterpret_cast<const unsigned char*>("1");
  EXPECT_EQ(reg.RegSetValueExA(key, "LEFT", 0, win::kRegSz, data, 1), kAccessDenied);
  EXPECT_EQ(reg.RegSetValueExA(key, "Top", 0, win::kRegSz, data, 1), 0);
  EXPECT_EQ(reg.RegSetValueA(kUser, "Software\\W", win::kRegSz, "1", 1), kAccessDenied);
  reg.RegCloseKey(key);
  EXPECT_FALSE(reg.Get(win::kHkeyCurrentUser, "Software\\W", "Left"));
  EXPECT_FALSE(reg.Get(win::kHkeyCurrentUser, "Software\\W", ""));
  EXPECT_TRUE(reg.Get(win::kHkeyCurrentUser, "Software\\W", "Top"));
}

TEST(SimRegistryTest, RecordsEachCallOnceWithItsKeyPath) {
  SimRegistry reg;
  RegKey key = 0;
  reg.RegOpenKeyExA(kUser, "Software", 0, win::kKeyCreateSubKey, &key);
  RegKey child = 0;
  reg.RegCreateKeyExA(key, "New", 0, "", 0, win::kKeyCreateAll, nullptr, &child, nullptr);
  reg.RegSetValueExA(child, "v", 0, win::kRegSz, reinterpret_cast<const unsigned char*>("ab"), 2);
  reg.RegCloseKey(child);
  reg.RegCloseKey(key);
  reg.RegSetValueA(kUser, "Software\\New\\Deeper", win::kRegSz, "d", 1);
  reg.RegCloseKey(key);

  struct Expected {
    const char* op;
    const char* path;
    const char* value;
    const char* data;
    long result;
  } const expected[] = {
      {"RegOpenKeyExA", "Software", "", "", 0},
      {"RegCreateKeyExA", "Software\\New", "", "", 0},
      {"RegSetValueExA", "Software\\New", "v", "ab", 0},
      {"RegCloseKey", "Software\\New", "", "", 0},
      {"RegCloseKey", "Software", "", "", 0},
      {"RegSetValueA", "Software\\New\\Deeper", "", "d", 0},
      {"RegCloseKey", "", "", "", kInvalidHandle},  // the same handle once more
  };
  ASSERT_EQ(reg.Calls().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reg.Calls()[i].op, expected[i].op);
    EXPECT_EQ(reg.Calls()[i].path, expected[i].path);
    EXPECT_EQ(reg.Calls()[i].value, expected[i].value);
    EXPECT_EQ(reg.Calls()[i].data, expected[i].data);
    EXPECT_EQ(reg.Calls()[i].result, expected[i].result);
  }
  EXPECT_EQ(reg.Created(), (std::vector<std::string>{"Software\\New", "Software\\New\\Deeper"}));
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST(SimRegistryTest, CountsOpenHandlesButNotRoots) {
  SimRegistry reg;
  RegKey a = 0, b = 0;
  reg.RegOpenKeyExA(kUser, "Software", 0, win::kKeyQueryValue, &a);
  reg.RegOpenKeyExA(win::kHkeyLocalMachine, "Software", 0, win::kKeyQueryValue, &b);
  EXPECT_NE(a, b);
  EXPECT_EQ(reg.OpenHandleCount(), 2u);
  EXPECT_EQ(reg.RegCloseKey(kUser), 0);
  EXPECT_EQ(reg.OpenHandleCount(), 2u);
  reg.RegCloseKey(a);
  EXPECT_EQ(reg.OpenHandleCount(), 1u);
  reg.RegCloseKey(b);
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST(SimRegistryTest, RootsWithoutAHiveRefuseEverything) {
  SimRegistry reg;
  for (const std::int32_t root : {win::kHkeyPerformanceData, win::kHkeyDynData, 0}) {
    SCOPED_TRACE(root);
    RegKey key = 0;
    char buffer[255] = {};
    std::int32_t size = sizeof buffer;
    EXPECT_EQ(reg.RegOpenKeyExA(root, "Software", 0, win::kKeyQueryValue, &key), kInvalidHandle);
    EXPECT_EQ(reg.RegQueryValueA(root, "Software", buffer, &size), kInvalidHandle);
    EXPECT_EQ(reg.RegSetValueA(root, "Software", win::kRegSz, "x", 1), kInvalidHandle);
  }
  EXPECT_TRUE(reg.Created().empty());
}

}  // namespace
}  // namespace wendax
