// What the registry module relies on from the seven registry calls and from
// the ANSI text conversion, and the module's own promises on top of them,
// held against each backend. All keys lie below the backend's scratch key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RegistryBackend.h"
#include "Utf16.h"
#include "settings/basRegistry.h"

namespace wendax {
namespace {

constexpr RegKey kCurrentUser = win::kHkeyCurrentUser;
constexpr long kFileNotFound = 2;
constexpr long kAccessDenied = 5;
constexpr long kMoreData = 234;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Paths of a profile or folder named inside and outside the code page.
const wchar_t kLatinPath[] = L"C:\\Users\\J\u00FCrgen\\wendax.exe";
const wchar_t kCyrillicPath[] =
    L"C:\\Users\\\u042E\u0440\u0438\u0439\\AppData\\Local\\Programs\\Wendax\\wendax.exe";
const wchar_t kBeyondBmpPath[] = L"D:\\Noten \U0001D11E\\wendax.exe";

class RegistryContract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend->KeyExists(scratch)) << "no scratch key " << scratch;
    module.RootKey(win::kHkeyCurrentUser);
  }

  RegKey Open(const std::string& path, std::uint32_t access) {
    RegKey key = 0;
    EXPECT_EQ(api.RegOpenKeyExA(kCurrentUser, path.c_str(), 0, access, &key), 0) << path;
    return key;
  }

  std::unique_ptr<RegistryBackend> backend = MakeRegistryBackend();
  RegistryApi& api = backend->Api();
  const TextApi& text = backend->Text();
  const std::string scratch = backend->Scratch();
  const std::wstring scratchW = Wide(scratch);
  basRegistry module{api, text};
};

// --- the platform calls -------------------------------------------------------

TEST_F(RegistryContract, OpeningAMissingKeyIsFileNotFound) {
  RegKey key = 1234;
  EXPECT_EQ(api.RegOpenKeyExA(kCurrentUser, (scratch + "\\Missing").c_str(), 0, win::kKeyQueryValue,
                              &key),
            kFileNotFound);
  EXPECT_EQ(key, 0);
}

TEST_F(RegistryContract, QueryValueExFitsTheDataOrRefuses) {
  ASSERT_TRUE(backend->SeedRaw(scratch, "v", win::kRegSz, "abcdef"));
  const RegKey key = Open(scratch, win::kKeyQueryValue);

  unsigned char small[4] = {};
  std::uint32_t size = sizeof small;
  std::uint32_t type = 0;
  EXPECT_EQ(api.RegQueryValueExA(key, "v", nullptr, &type, small, &size), kMoreData);

  unsigned char buffer[255] = {};
  size = sizeof buffer;
  type = 0;
  EXPECT_EQ(api.RegQueryValueExA(key, "v", nullptr, &type, buffer, &size), 0);
  EXPECT_EQ(type, win::kRegSz);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 7), std::string("abcdef\0", 7));

  size = sizeof buffer;
  EXPECT_EQ(api.RegQueryValueExA(key, "Missing", nullptr, &type, buffer, &size), kFileNotFound);
  EXPECT_EQ(api.RegCloseKey(key), 0);
}

TEST_F(RegistryContract, QueryValueReadsTheDefaultValueOfASubkey) {
  const std::string path = scratch + "\\Default";
  ASSERT_TRUE(backend->SeedRaw(path, "", win::kRegSz, std::string("dv\0", 3)));
  ASSERT_TRUE(backend->SeedRaw(scratch + "\\NoDefault", "named", win::kRegSz, "x"));
  ASSERT_TRUE(backend->SeedRaw(scratch + "\\Long", "", win::kRegSz, std::string(300, 'l')));
  struct Case {
    std::string path;
    long result;
    std::string text;
  } const cases[] = {
      {path, 0, "dv"},
      {scratch + "\\NoDefault", 0, ""},  // no default value reads as an empty text
      {scratch + "\\Long", kMoreData, ""},
      {scratch + "\\Missing", kFileNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char buffer[255] = {};
    std::int32_t size = sizeof buffer;
    EXPECT_EQ(api.RegQueryValueA(kCurrentUser, c.path.c_str(), buffer, &size), c.result);
    if (c.result == 0) {
      EXPECT_EQ(std::string(buffer), c.text);
    }
  }
}

TEST_F(RegistryContract, SetValueCreatesTheKeyAndStoresTheTextWithItsNul) {
  const std::string path = scratch + "\\New\\Sub";
  // The size is not looked at: the text up to its NUL is stored, with the NUL.
  EXPECT_EQ(api.RegSetValueA(kCurrentUser, path.c_str(), win::kRegSz, "abc", 1), 0);
  EXPECT_TRUE(backend->KeyExists(path));
  const auto stored = backend->ReadRaw(path, "");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, win::kRegSz);
  EXPECT_EQ(stored->bytes, std::string("abc\0", 4));
}

TEST_F(RegistryContract, SetValueExCountsANulTheCallerLeftOut) {
  struct Case {
    std::uint32_t type;
    const char* data;  // the size covers the first three bytes
    std::string stored;
  } const cases[] = {
      {win::kRegSz, "abc", std::string("abc\0", 4)},
      {win::kRegSz, "abcd", "abc"},
      {3 /* REG_BINARY */, "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const RegKey key = Open(scratch, win::kKeySetValue);
    const auto* data = reinterpret_cast<const unsigned char*>(c.data);
    EXPECT_EQ(api.RegSetValueExA(key, "v", 0, c.type, data, 3), 0);
    EXPECT_EQ(api.RegCloseKey(key), 0);
    const auto stored = backend->ReadRaw(scratch, "v");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, c.type);
    EXPECT_EQ(stored->bytes, c.stored);
  }
}

TEST_F(RegistryContract, HandlesCarryOnlyTheRightsTheyWereOpenedWith) {
  ASSERT_TRUE(backend->SeedRaw(scratch, "v", win::kRegSz, "abc"));
  const auto* data = reinterpret_cast<const unsigned char*>("x");
  unsigned char buffer[255] = {};
  std::uint32_t size = sizeof buffer;

  const RegKey reader = Open(scratch, win::kKeyQueryValue);
  EXPECT_EQ(api.RegSetValueExA(reader, "v", 0, win::kRegSz, data, 1), kAccessDenied);
  api.RegCloseKey(reader);

  const RegKey writer = Open(scratch, win::kKeySetValue);
  EXPECT_EQ(api.RegQueryValueExA(writer, "v", nullptr, nullptr, buffer, &size), kAccessDenied);
  api.RegCloseKey(writer);
}

TEST_F(RegistryContract, CreatingAKeyDoesNotNeedRightsOnTheParentHandle) {
  const SecurityAttributes security;
  RegKey child = 0;
  const RegKey reader = Open(scratch, win::kKeyQueryValue);
  EXPECT_EQ(api.RegCreateKeyExA(reader, "Child", 0, "", win::kRegOptionNonVolatile,
                                win::kKeyCreateAll, &security, &child, nullptr),
            0);
  api.RegCloseKey(child);
  api.RegCloseKey(reader);
  EXPECT_TRUE(backend->KeyExists(scratch + "\\Child"));
}

TEST_F(RegistryContract, CreateKeyMakesOrOpensTheChild) {
  const SecurityAttributes security;  // all zeros, as the module passes it
  const RegKey parent = Open(scratch, win::kKeyCreateSubKey);
  for (const char* name : {"Child", "CHILD"}) {
    SCOPED_TRACE(name);
    RegKey child = 0;
    std::uint32_t disposition = 0;
    EXPECT_EQ(api.RegCreateKeyExA(parent, name, 0, "", win::kRegOptionNonVolatile,
                                  win::kKeyCreateAll, &security, &child, &disposition),
              0);
    EXPECT_NE(child, 0);
    EXPECT_EQ(api.RegCloseKey(child), 0);
  }
  EXPECT_EQ(api.RegCloseKey(parent), 0);
  EXPECT_TRUE(backend->KeyExists(scratch + "\\child"));
}

TEST_F(RegistryContract, NamesIgnoreLetterCase) {
  ASSERT_TRUE(backend->SeedRaw(scratch + "\\CaseKey", "Left", win::kRegSz, "7"));
  const RegKey key = Open(scratch + "\\CASEKEY", win::kKeyQueryValue);
  unsigned char buffer[255] = {};
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(api.RegQueryValueExA(key, "LEFT", nullptr, nullptr, buffer, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "7");
  api.RegCloseKey(key);
}

TEST_F(RegistryContract, AClosedHandleCannotBeClosedAgain) {
  const RegKey key = Open(scratch, win::kKeyQueryValue);
  EXPECT_EQ(api.RegCloseKey(key), 0);
  EXPECT_NE(api.RegCloseKey(key), 0);
}

// --- the registry module on top ---------------------------------------------

TEST_F(RegistryContract, WriteCreatesMissingParentsThenReadsBack) {
  const std::wstring path = scratchW + L"\\BELORAN\\Wendax\\Window";
  EXPECT_TRUE(module.SetString(path, L"Left", L"1200"));
  for (const char* key : {"\\BELORAN", "\\BELORAN\\Wendax", "\\BELORAN\\Wendax\\Window"}) {
    EXPECT_TRUE(backend->KeyExists(scratch + key)) << key;
  }
  EXPECT_EQ(module.QueryString(path, L"Left", L"dflt"), L"1200");
  const auto stored = backend->ReadRaw(scratch + "\\BELORAN\\Wendax\\Window", "Left");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, win::kRegSz);
  // Written without a NUL; the platform counts the one that follows the text.
  EXPECT_EQ(stored->bytes, std::string("1200\0", 5));
}

TEST_F(RegistryContract, BothNamesOfTheDefaultValue) {
  struct Case {
    std::wstring name;
    bool isDefault;
  } const cases[] = {{L"", true}, {L"(Standard)", true}, {L"(standard)", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    const std::wstring path = scratchW + L"\\Naming" + std::to_wstring(++n);
    ASSERT_TRUE(module.SetString(path, c.name, L"text"));
    const auto stored = backend->ReadRaw(scratch + "\\Naming" + std::to_string(n), "");
    EXPECT_EQ(stored.has_value(), c.isDefault);
    EXPECT_EQ(module.QueryString(path, L"(Standard)", L"dflt"), c.isDefault ? L"text" : L"");
    EXPECT_EQ(module.QueryString(path, L"", L"dflt"), c.isDefault ? L"text" : L"");
    EXPECT_EQ(module.QueryString(path, c.name, L"dflt"), L"text");
  }
}

TEST_F(RegistryContract, EmptyTextReadsAsEmpty) {
  EXPECT_TRUE(module.SetString(scratchW, L"Empty", L""));
  const auto stored = backend->ReadRaw(scratch, "Empty");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bytes, "");
  EXPECT_EQ(module.QueryString(scratchW, L"Empty", L"dflt"), L"");
}

TEST_F(RegistryContract, ReadBufferOf255Bytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::wstring expected;
  } const cases[] = {
      {"254 without NUL", std::string(254, 'x'), std::wstring(254, L'x')},
      {"254 with NUL", std::string(254, 'x') + '\0', std::wstring(254, L'x')},
      {"255 without NUL", std::string(255, 'x'), std::wstring(255, L'x')},
      {"255 with NUL", std::string(255, 'x') + '\0', L"dflt"},
      {"300", std::string(300, 'x'), L"dflt"},
  };
  for (const char* name : {"v", ""}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.label << ", name '" << name << "'");
      ASSERT_TRUE(backend->SeedRaw(scratch, name, win::kRegSz, c.bytes));
      EXPECT_EQ(module.QueryString(scratchW, Wide(name), L"dflt"), c.expected);
    }
  }
  EXPECT_TRUE(module.SetString(scratchW, L"w", std::wstring(254, L'y')));
  EXPECT_EQ(module.QueryString(scratchW, L"w", L"dflt"), std::wstring(254, L'y'));
  // 255 characters are stored with the NUL the platform adds: 256 bytes.
  EXPECT_TRUE(module.SetString(scratchW, L"w", std::wstring(255, L'y')));
  EXPECT_EQ(module.QueryString(scratchW, L"w", L"dflt"), L"dflt");
}

TEST_F(RegistryContract, MissingTopLevelKeyFailsAndCreatesNothing) {
  const std::string top = "WendaxContractMissingTop";
  ASSERT_FALSE(backend->KeyExists(top));
  EXPECT_FALSE(module.SetString(Wide(top + "\\A\\B"), L"v", L"x"));
  EXPECT_FALSE(module.SetString(Wide(top), L"", L"x"));
  EXPECT_FALSE(backend->KeyExists(top));
  EXPECT_EQ(module.QueryString(Wide(top + "\\A\\B"), L"v", L"dflt"), L"dflt");
}

TEST_F(RegistryContract, TextCrossesInTheAnsiCodePage) {
  EXPECT_TRUE(module.SetString(scratchW, L"Gr\u00FC\u00DFe", L"Gr\u00F6\u00DFe \u20AC"));
  const auto stored = backend->ReadRaw(scratch,
                                       "Gr\xFC\xDF"
                                       "e");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bytes, std::string("Gr\xF6\xDF"
                                       "e \x80\0",
                                       8));
  EXPECT_EQ(module.QueryString(scratchW, L"GR\u00DC\u00DFE"), L"Gr\u00F6\u00DFe \u20AC");
}

TEST_F(RegistryContract, RefusedAccessMakesTheWriteFail) {
  const std::string locked = scratch + "\\Locked";
  const std::string readOnly = scratch + "\\ReadOnly";
  ASSERT_TRUE(backend->SeedRaw(locked, "v", win::kRegSz, "old"));
  ASSERT_TRUE(backend->SeedRaw(readOnly, "v", win::kRegSz, "old"));
  if (!backend->Deny(locked, win::kKeyCreateSubKey) ||
      !backend->Deny(readOnly, win::kKeySetValue)) {
    GTEST_SKIP() << "this backend cannot refuse access to a key";
  }
  EXPECT_FALSE(module.SetString(Wide(locked + "\\Child"), L"v", L"x"));
  EXPECT_FALSE(backend->KeyExists(locked + "\\Child"));
  EXPECT_FALSE(module.SetString(Wide(readOnly), L"v", L"new"));
  EXPECT_EQ(module.QueryString(Wide(readOnly), L"v"), L"old");
}

// --- values that hold a path, read in Unicode --------------------------------

TEST_F(RegistryContract, UnicodeQueryGivesTheUnitsAsStoredWhereTheAnsiQueryLosesThem) {
  struct Case {
    const wchar_t* text;
    bool inCodePage;
  } const cases[] = {{kLatinPath, true}, {kCyrillicPath, false}, {kBeyondBmpPath, false}};
  for (const Case& c : cases) {
    const std::string ansi = text.ToAnsi(c.text);
    SCOPED_TRACE(ansi);
    const std::wstring stored = std::wstring(c.text) + L'\0';
    ASSERT_TRUE(backend->SeedWide(scratch, "v", win::kRegSz, stored));
    const RegKey key = Open(scratch, win::kKeyQueryValue);
    unsigned char data[512];
    std::memset(data, 0xAB, sizeof data);
    std::uint32_t type = 0;
    std::uint32_t size = sizeof data;
    ASSERT_EQ(api.RegQueryValueExW(key, L"V", nullptr, &type, data, &size), 0);
    EXPECT_EQ(type, win::kRegSz);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), Utf16Bytes(stored));

    size = sizeof data;
    ASSERT_EQ(api.RegQueryValueExA(key, "v", nullptr, &type, data, &size), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), ansi + '\0');
    EXPECT_EQ(api.RegCloseKey(key), 0);

    EXPECT_EQ(module.QueryUnicode(scratchW, L"v"), c.text);
    EXPECT_EQ(module.QueryString(scratchW, L"v") == c.text, c.inCodePage);
  }
  EXPECT_EQ(text.ToAnsi(kCyrillicPath),
            "C:\\Users\\????\\AppData\\Local\\Programs\\Wendax\\wendax.exe");
}

TEST_F(RegistryContract, UnicodeQueryOfATextTheAnsiCallStored) {
  ASSERT_TRUE(backend->SeedRaw(scratch, "v", win::kRegSz,
                               std::string("Gr\xFC\xDF"
                                           "e\0",
                                           6)));
  const RegKey key = Open(scratch, win::kKeyQueryValue);
  unsigned char data[64] = {};
  std::uint32_t type = 0;
  std::uint32_t size = sizeof data;
  ASSERT_EQ(api.RegQueryValueExW(key, L"v", nullptr, &type, data, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size),
            Utf16Bytes(std::wstring(L"Gr\u00FC\u00DFe") + L'\0'));
  EXPECT_EQ(api.RegCloseKey(key), 0);
}

TEST_F(RegistryContract, UnicodeQueryFitsTheDataOrRefusesAndEndsAnUnterminatedText) {
  const std::wstring stored = std::wstring(kCyrillicPath) + L'\0';
  ASSERT_TRUE(backend->SeedWide(scratch, "v", win::kRegSz, stored));
  ASSERT_TRUE(backend->SeedWide(scratch, "bare", win::kRegSz, kCyrillicPath));
  const RegKey key = Open(scratch, win::kKeyQueryValue);
  unsigned char data[512];
  std::uint32_t type = 0;
  std::uint32_t size = 8;
  EXPECT_EQ(api.RegQueryValueExW(key, L"v", nullptr, &type, data, &size), kMoreData);
  EXPECT_EQ(size, Utf16Bytes(stored).size());

  std::memset(data, 0xAB, sizeof data);
  size = sizeof data;
  ASSERT_EQ(api.RegQueryValueExW(key, L"bare", nullptr, &type, data, &size), 0);
  const std::string bare = Utf16Bytes(kCyrillicPath);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), bare);
  EXPECT_EQ(data[bare.size()], 0) << "a NUL where there is room";
  EXPECT_EQ(data[bare.size() + 1], 0);

  std::memset(data, 0xAB, sizeof data);
  size = static_cast<std::uint32_t>(bare.size());
  ASSERT_EQ(api.RegQueryValueExW(key, L"bare", nullptr, &type, data, &size), 0);
  EXPECT_EQ(size, bare.size());
  EXPECT_EQ(data[bare.size()], 0xAB) << "none where there is not";

  size = sizeof data;
  EXPECT_EQ(api.RegQueryValueExW(key, L"missing", nullptr, &type, data, &size), kFileNotFound);
  EXPECT_EQ(api.RegCloseKey(key), 0);
}

TEST_F(RegistryContract, UnicodeReadOfTheModuleHoldsUpTo1024Units) {
  const std::wstring full(basRegistry::kWideBufferUnits, L'\u0439');
  struct Case {
    const char* label;
    std::wstring stored;
    std::wstring expected;
  } const cases[] = {
      {"1023 and a NUL", full.substr(1) + L'\0', full.substr(1)},
      {"1024 without NUL", full, full},
      {"1024 and a NUL", full + L'\0', L""},
      {"without NUL", kBeyondBmpPath, kBeyondBmpPath},
      {"cut at its first NUL", std::wstring(L"C:\\a.exe\0junk", 13), L"C:\\a.exe"},
      {"empty", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(backend->SeedWide(scratch, "v", win::kRegSz, c.stored));
    EXPECT_EQ(module.QueryUnicode(scratchW, L"v"), c.expected);
  }
  EXPECT_EQ(module.QueryUnicode(scratchW, L"missing"), L"");
  EXPECT_EQ(module.QueryUnicode(scratchW + L"\\Missing", L"v"), L"");
  EXPECT_EQ(module.QueryUnicode(scratchW, L""), L"");
}

// --- the ANSI code page ------------------------------------------------------

// Windows-1252 0x80..0x9F; the five bytes it leaves undefined stand for the
// C1 control of the same value.
const wchar_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

TEST_F(RegistryContract, AnsiCodePageIsWindows1252) {
  std::string bytes;
  std::wstring chars;
  for (int b = 1; b < 256; ++b) {
    bytes += static_cast<char>(b);
    chars += b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : static_cast<wchar_t>(b);
  }
  EXPECT_EQ(text.FromAnsi(bytes), chars);
  EXPECT_EQ(text.ToAnsi(chars), bytes);
  EXPECT_EQ(text.ToAnsi(L"a\u0100b\u4E2Dc\u03A9"), "a?b?c?");
  EXPECT_EQ(text.ToAnsi(L""), "");
  EXPECT_EQ(text.FromAnsi(""), L"");
}

TEST_F(RegistryContract, LowerCaseOfLatinGreekAndCyrillicLetters) {
  struct Case {
    std::wstring text, lower;
  } const cases[] = {
      {L"IEFrame CabinetWClass", L"ieframe cabinetwclass"},
      {L"\u00C4\u00D6\u00DC\u00C0\u00DE\u00C9", L"\u00E4\u00F6\u00FC\u00E0\u00FE\u00E9"},
      {L"\u0160\u0152\u017D\u0178", L"\u0161\u0153\u017E\u00FF"},
      {L"\u00DF\u00D7\u00E4 09@[`{", L"\u00DF\u00D7\u00E4 09@[`{"},
      // Outside the code page: the letters of a path such as a profile's.
      {L"\u042E\u0420\u0418\u0419 \u0400\u0401\u040F \u0391\u03A9",
       L"\u044E\u0440\u0438\u0439 \u0450\u0451\u045F \u03B1\u03C9"},
      {L"\u044E\u03C2\u0452", L"\u044E\u03C2\u0452"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text.ToAnsi(c.text));
    EXPECT_EQ(text.ToLower(c.text), c.lower);
  }
}

}  // namespace
}  // namespace wendax
