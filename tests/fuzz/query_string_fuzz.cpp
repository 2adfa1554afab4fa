// QueryString over any stored bytes of any type, below a key that may refuse
// reading: the stored text up to its first zero byte when it fits into the
// 255-byte buffer, otherwise the default; no handle stays open and nothing is
// written. A text written with SetString reads back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/SimRegistry.h"
#include "sim/SimText.h"
#include "settings/basRegistry.h"

namespace {

using wendax::win::kHkeyCurrentUser;
const char* const kPath = "Software\\BELORAN\\Wendax\\Window";
const wchar_t* const kWidePath = L"Software\\BELORAN\\Wendax\\Window";

void Fail(const char* what) {
  std::fprintf(stderr, "query_string: %s\n", what);
  std::abort();
}

bool Writes(const wendax::SimRegistry& registry) {
  for (const auto& call : registry.Calls())
    if (call.op.rfind("RegSet", 0) == 0 || call.op.rfind("RegCreate", 0) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // "" and "(Standard)" name the default value; "(standard)" is a named value.
  const char* const names[] = {"", "(Standard)", "Left", "(standard)", "Language"};
  const std::string name = names[in.ConsumeIntegralInRange<int>(0, 4)];
  const bool present = in.ConsumeBool();
  const bool refused = in.ConsumeIntegralInRange<int>(0, 7) == 0;
  const std::uint32_t type = in.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 600));
  const std::string defaultBytes = in.ConsumeRemainingBytesAsString();

  wendax::SimText text;
  wendax::SimRegistry api;
  wendax::basRegistry registry(api, text);
  api.AddKey(kHkeyCurrentUser, kPath);
  if (present) api.SetRaw(kHkeyCurrentUser, kPath, name == "(Standard)" ? "" : name, type, bytes);
  if (refused) api.Deny(kHkeyCurrentUser, kPath, wendax::win::kKeyQueryValue);
  const auto before = api.Get(kHkeyCurrentUser, kPath, name == "(Standard)" ? "" : name);

  const std::wstring wideName = text.FromAnsi(name);
  const std::wstring fallback = text.FromAnsi(defaultBytes);
  registry.RootKey(kHkeyCurrentUser);
  const std::wstring got = registry.QueryString(kWidePath, wideName, fallback);

  if (api.OpenHandleCount() != 0) Fail("a key handle stayed open");
  if (Writes(api)) Fail("a read wrote to the registry");
  const auto after = api.Get(kHkeyCurrentUser, kPath, name == "(Standard)" ? "" : name);
  if (before.has_value() != after.has_value() ||
      (before && (before->type != after->type || before->bytes != after->bytes)))
    Fail("a read changed the stored value");

  // What the read must give. A missing default value reads as "" (as on Windows).
  const bool defaultValue = name.empty() || name == "(Standard)";
  std::wstring expected;
  bool either = false;
  if (refused || (present ? bytes.size() > 255 : !defaultValue)) {
    expected = fallback;
  } else if (present) {
    const std::size_t nul = bytes.find('\0');
    expected = text.FromAnsi(bytes.substr(0, nul));
    // 255 bytes without a zero fill the buffer: whole text or default.
    either = nul == std::string::npos && bytes.size() == 255;
  }
  if (got != expected && !(either && got == fallback)) {
    std::fprintf(
        stderr,
        "name \"%s\", stored %d, refused %d, type %u, %zu bytes; read %zu chars, expected %zu\n",
        name.c_str(), present, refused, type, bytes.size(), got.size(), expected.size());
    Fail("wrong text read");
  }

  // Written and read back: any text without NUL of up to 254 characters.
  if (refused) return 0;
  std::wstring value;
  for (const char byte : bytes)
    if (byte != '\0' && value.size() < 254) value += text.FromAnsi(std::string(1, byte));
  api.ClearCalls();
  if (!registry.SetString(kWidePath, wideName, value)) Fail("SetString failed");
  if (registry.QueryString(kWidePath, wideName, L"\x1F") != value) Fail("text did not read back");
  if (api.OpenHandleCount() != 0) Fail("a key handle stayed open after a write");
  return 0;
}
