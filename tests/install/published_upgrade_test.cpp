// This release over the one published before it (built again from its
// commit): each package replaces the published program with its own.
#include "install_fixture.h"

#include <msi.h>

#include <string>
#include <vector>

namespace install {
namespace {

// Its installer showed the version as written, 2.0.0.3, in Apps & features.
const Release kPublished{FromBuild(PUBLISHED_SETUP), Widen(PUBLISHED_VERSION),
                         FromBuild(PUBLISHED_EXE), FromBuild(PUBLISHED_README),
                         Widen(PUBLISHED_VERSION)};

TEST_F(Install, ThisReleasesInstallerReplacesThePublishedRelease) {
  ASSERT_NE(Bytes(kPublished.exe), Bytes(kNew.exe)) << "the published program is this one";
  ASSERT_EQ(Setup(kPublished, L"/S"), 0u);
  ASSERT_TRUE(Bytes(InstalledExe()) == Bytes(kPublished.exe));
  ASSERT_EQ(StringOr(kUninstallKey, L"DisplayVersion", L"(none)"), kPublished.display);
  ASSERT_EQ(Setup(kNew, L"/S"), 0u);
  ExpectInstalled(kNew);
  EXPECT_EQ(Uninstall(StringOr(kUninstallKey, L"QuietUninstallString", L"")), 0u);
}

#ifdef NEW_MSI
// Windows refuses a package whose product code is installed under another
// package code (1638); Wine's msiexec runs the installed one's cached package
// again and leaves its program: each version has a product code of its own.
TEST_F(Machine, ThisReleasesPackageReplacesThePublishedOne) {
  ASSERT_EQ(Msiexec(L"/i " + Quoted(FromBuild(PUBLISHED_MSI)) + L" /qn"), 0u);
  ExpectMachineInstalled(kPublished, L"" PUBLISHED_MSI_VERSION);
  const std::vector<std::wstring> published = MachineProducts();
  ASSERT_EQ(published.size(), 1u);
  ASSERT_EQ(Msiexec(L"/i " + Quoted(kNewMsi) + L" /qn"), 0u);
  ExpectMachineInstalled(kNew, kNewMsiVersion);
  const std::vector<std::wstring> products = MachineProducts();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_NE(products[0], published[0]) << "the published release's product code";
  ASSERT_EQ(Msiexec(L"/x " + products[0] + L" /qn"), 0u);
  ExpectMachineGone();
}
#endif  // NEW_MSI

}  // namespace
}  // namespace install
