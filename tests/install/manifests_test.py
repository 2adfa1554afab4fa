#!/usr/bin/env python3
"""The manifest generator and its check on a release folder of stand-in files:
which addresses may be published, and that the check finds what is wrong.

    python3 tests/install/manifests_test.py      (ctest: manifests, native tree)
"""
import atexit
import functools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_manifests  # noqa: E402
from served import Served  # noqa: E402

VERSION = check_manifests.version_of(ROOT)


@functools.lru_cache(maxsize=None)
def stand_in_msis(version=VERSION):
    """Per-machine packages of both bitnesses made as the release makes them,
    around a stand-in program, once for all tests of a version."""
    tmp = tempfile.mkdtemp(prefix="wendax-msi-")
    atexit.register(shutil.rmtree, tmp, True)
    exe, readme = os.path.join(tmp, "wendax.exe"), os.path.join(tmp, "readme.txt")
    with open(exe, "wb") as f:
        f.write(b"MZ stand-in program")
    with open(readme, "w") as f:
        f.write("readme")
    actions = os.path.join(tmp, "msi_actions.dll")
    with open(actions, "wb") as f:
        f.write(b"MZ stand-in custom action")
    made = {}
    for system in ("win32", "win64"):
        out = os.path.join(tmp, f"wendax-{version}-{system}.msi")
        subprocess.run(["cmake", "-DWIXL=wixl", "-DMSIBUILD=msibuild", f"-DVERSION={version}", f"-DARCH={system}",
                        f"-DEXE={exe}", f"-DREADME={readme}", f"-DICON={os.path.join(ROOT, 'res', 'wendax.ico')}",
                        f"-DACTIONS={actions}",
                        "-DURL=https://downloads.wendax-tool.net/wendax/", f"-DSTAGE={tmp}/stage-{system}",
                        f"-DOUT={out}", "-P", os.path.join(ROOT, "installer", "make_msi.cmake")],
                       check=True, capture_output=True)
        made[system] = out
    return made


class Release:
    """A release folder with stand-ins for both bitnesses' installer and zip,
    and per-machine packages."""

    def __init__(self, test, msi=True, homepage="https://wendax.example/", version=VERSION):
        tmp = tempfile.TemporaryDirectory()
        test.addCleanup(tmp.cleanup)
        self.dir = tmp.name
        self.version = version
        self.files = {}
        for system in ("win32", "win64"):
            setup = os.path.join(self.dir, f"wendax-{version}-{system}-setup.exe")
            with open(setup, "wb") as f:
                f.write(b"MZ stand-in installer " + system.encode())
            portable = os.path.join(self.dir, f"wendax-{version}-{system}.zip")
            with zipfile.ZipFile(portable, "w") as z:
                # The info box's address, in UTF-16 as the program holds it.
                z.writestr("wendax.exe", b"MZ stand-in program " + system.encode() + b"\0\0"
                           + homepage.encode("utf-16-le") + b"\0\0")
                z.writestr("readme.txt", "readme")
            self.files[system] = {"setup": setup, "zip": portable}
            if msi:
                package = os.path.join(self.dir, os.path.basename(stand_in_msis(version)[system]))
                shutil.copyfile(stand_in_msis(version)[system], package)
                self.files[system]["msi"] = package
        subprocess.run(["cmake", f"-DDIR={self.dir}", f"-DVERSION={version}", "-P",
                        os.path.join(ROOT, "installer", "sha256sums.cmake")],
                       check=True, capture_output=True)

    def generate(self, url, source=ROOT):
        names = [f for files in self.files.values() for f in files.values()]
        # Run as the release command runs it: the script itself.
        return subprocess.run([os.path.join(ROOT, "installer", "manifests.py"),
                               "--source", source, "--release-url", url, "--out", self.dir, *names],
                              capture_output=True, text=True)

    def check(self, address):
        return check_manifests.check(self.dir, address, self.version, self.files)

    def stage_site(self, *extra):
        """The release site of these files, as the release step makes it."""
        names = [f for files in self.files.values() for f in files.values()]
        manifests = next(os.path.join(self.dir, d) for d in ("manifests", "manifests-not-for-publishing")
                         if os.path.isdir(os.path.join(self.dir, d)))
        site = self.path("site")
        subprocess.run([os.path.join(ROOT, "installer", "release_site.py"), "--source", ROOT, "--out", site,
                        "--scoop", os.path.join(manifests, "scoop", "wendax.json"), *extra, *names],
                       check=True, capture_output=True)
        return site

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def edit(self, relative, old, new):
        """Replaces the first `old` (a regular expression) in a made file."""
        path = self.path(relative)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = re.sub(old, new, text, count=1)
        assert changed != text, f"{old!r} not in {relative}"
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)


RESERVED = ["https://wendax.example/", "https://example.com/wendax/", "https://downloads.example.org/",
            "https://www.example.net/", "https://EXAMPLE.COM/", "https://wendax.test/", "https://x.invalid/",
            "https://localhost/", "https://localhost:8443/wendax/", "https://build.localhost/"]
# Close to reserved names, but anyone's to register.
PUBLIC = ["https://downloads.wendax-tool.net/wendax/", "https://example.community/", "https://myexample.com/",
          "https://test.beloran.de/", "https://beloran.de:8443/wendax"]


class AddressTest(unittest.TestCase):
    def test_reserved_address_goes_to_the_folder_not_for_publishing_and_says_why(self):
        for url in RESERVED:
            with self.subTest(url=url):
                r = Release(self)
                run = r.generate(url)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn("Not for publishing", run.stdout)
                self.assertFalse(os.path.exists(r.path("manifests")))
                self.assertTrue(os.path.isfile(r.path("manifests-not-for-publishing", "NOT-FOR-PUBLISHING.txt")))
                self.assertEqual(r.check(url.rstrip("/") + "/"), [])

    def test_public_address_gives_publishable_manifests_for_both_bitnesses(self):
        for url in PUBLIC:
            with self.subTest(url=url):
                r = Release(self)
                run = r.generate(url)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertNotIn("Not for publishing", run.stdout)
                self.assertFalse(os.path.exists(r.path("manifests-not-for-publishing")))
                self.assertEqual(r.check(url.rstrip("/") + "/"), [])
                with open(r.path("manifests", "scoop", "wendax.json"), encoding="utf-8") as f:
                    scoop = json.load(f)
                self.assertEqual(sorted(scoop["architecture"]), ["32bit", "64bit"])

    def test_release_without_per_machine_packages_lists_installer_and_zip(self):
        r = Release(self, msi=False)
        self.assertEqual(r.generate(PUBLIC[0]).returncode, 0)
        self.assertEqual(r.check(PUBLIC[0]), [])

    def test_per_machine_packages_are_listed_for_the_machine_scope(self):
        r = Release(self)
        self.assertEqual(r.generate(PUBLIC[0]).returncode, 0)
        with open(r.path("manifests", "winget", "BELORAN.Wendax.installer.yaml"), encoding="utf-8") as f:
            doc = yaml.safe_load(f)
        scopes = sorted((i["Architecture"], i["InstallerType"], i.get("Scope")) for i in doc["Installers"])
        self.assertEqual(scopes, [("x64", "msi", "machine"), ("x64", "nullsoft", "user"), ("x64", "zip", None),
                                  ("x86", "msi", "machine"), ("x86", "nullsoft", "user"), ("x86", "zip", None)])
        codes = {i["ProductCode"] for i in doc["Installers"] if i["InstallerType"] == "msi"}
        self.assertEqual(len(codes), 2, "each bitness has a product code of its own")

    def test_installer_exit_codes_are_those_its_script_defines(self):
        with open(os.path.join(ROOT, "installer", "wendax.nsi"), encoding="utf-8") as f:
            script = f.read()
        for downgrade in ("4", "17", None):
            with self.subTest(downgrade=downgrade):
                source = tempfile.mkdtemp(prefix="wendax-source-")
                self.addCleanup(shutil.rmtree, source)
                shutil.copyfile(os.path.join(ROOT, "CHANGELOG.md"), os.path.join(source, "CHANGELOG.md"))
                os.mkdir(os.path.join(source, "installer"))
                text = re.sub(r"(?m)^!define\s+STOP_DOWNGRADE\s+\d+\s*\n", "", script)
                if downgrade:
                    text = text.replace("!define STOP_WRONG_WINDOWS", f"!define STOP_DOWNGRADE {downgrade}\n!define STOP_WRONG_WINDOWS")
                with open(os.path.join(source, "installer", "wendax.nsi"), "w", encoding="utf-8") as f:
                    f.write(text)
                r = Release(self, msi=False)
                run = r.generate(PUBLIC[0], source)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(r.path("manifests", "winget", "BELORAN.Wendax.installer.yaml"), encoding="utf-8") as f:
                    doc = yaml.safe_load(f)
                want = {1: "cancelledByUser", 2: "packageInUse", 3: "systemNotSupported"}
                if downgrade:
                    want[int(downgrade)] = "downgrade"
                for installer in doc["Installers"]:
                    if installer["InstallerType"] == "nullsoft":
                        self.assertEqual({c["InstallerReturnCode"]: c["ReturnResponse"]
                                          for c in installer["ExpectedReturnCodes"]}, want)

    def test_manifests_of_an_earlier_address_do_not_stay_behind(self):
        r = Release(self)
        self.assertEqual(r.generate(PUBLIC[0]).returncode, 0)
        self.assertEqual(r.generate(RESERVED[0]).returncode, 0)
        self.assertFalse(os.path.exists(r.path("manifests")))
        self.assertEqual(r.generate(PUBLIC[0]).returncode, 0)
        self.assertFalse(os.path.exists(r.path("manifests-not-for-publishing")))

    def test_address_that_is_not_a_plain_https_folder_is_refused(self):
        for url in ["http://beloran.de/", "https://beloran.de/a b/", 'https://beloran.de/"x', "https://beloran.de/$(id)/",
                    "https://beloran.de/?q=1", "ftp://beloran.de/", "https:///x"]:
            with self.subTest(url=url):
                r = Release(self)
                run = r.generate(url)
                self.assertNotEqual(run.returncode, 0)
                self.assertFalse(os.path.exists(r.path("manifests")))


def source_of(test, version, date):
    """A source tree for the manifests of `version`: a change log whose newest
    heading is that version, and the installer script."""
    source = tempfile.mkdtemp(prefix="wendax-source-")
    test.addCleanup(shutil.rmtree, source)
    with open(os.path.join(ROOT, "CHANGELOG.md"), encoding="utf-8") as f:
        text = f.read()
    at = text.index("\n## ") + 1
    with open(os.path.join(source, "CHANGELOG.md"), "w", encoding="utf-8") as f:
        f.write(text[:at] + f"## {version} ({date})\n\n- A release.\n\n" + text[at:])
    os.mkdir(os.path.join(source, "installer"))
    shutil.copyfile(os.path.join(ROOT, "installer", "wendax.nsi"), os.path.join(source, "installer", "wendax.nsi"))
    return source


class VersionRangeTest(unittest.TestCase):
    """winget maps each package version to the range of the DisplayVersions
    its installers declare, and refuses a version whose range overlaps
    another version's."""
    URL = "https://downloads.wendax-tool.net/wendax/"

    def range_of(self, version):
        r = Release(self, version=version)
        run = r.generate(self.URL, source_of(self, version, "2027-01-03"))
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(r.path("manifests", "winget", "BELORAN.Wendax.installer.yaml"), encoding="utf-8") as f:
            return check_manifests.display_version_range(yaml.safe_load(f))

    def test_consecutive_releases_declare_ranges_apart(self):
        for earlier, later in [("2.0.0.3", "2.0.0.4"), ("2.0.0.999", "2.0.1.0"), ("2.0.9.9", "2.1.0.0"),
                               ("2.9.0.0", "3.0.0.0")]:
            with self.subTest(earlier=earlier, later=later):
                one, other = self.range_of(earlier), self.range_of(later)
                self.assertFalse(check_manifests.ranges_overlap(one, other), f"{earlier} {one}, {later} {other}")
                self.assertEqual(one[0], one[1], f"{earlier} declares more than one version: {one}")
                self.assertLess(check_manifests.winget_version(one[1]), check_manifests.winget_version(other[0]))

    def test_this_release_stays_apart_from_the_published_one(self):
        # The published 2.0.0.3 declared its per-user installer and zip as
        # 2.0.0.3 and its per-machine package as 2.0.3.
        this = self.range_of(VERSION)
        self.assertFalse(check_manifests.ranges_overlap(("2.0.0.3", "2.0.3"), this), this)

    def test_ranges_compare_as_winget_compares_versions(self):
        key = check_manifests.winget_version
        self.assertLess(key("2.0.0.3"), key("2.0.0.4"))
        self.assertLess(key("2.0.0.4"), key("2.0.3"))
        self.assertLess(key("2.0.9"), key("2.0.10"))
        self.assertEqual(key("2.0.4"), key("2.0.4.0"))
        self.assertLess(key("2.0.4-beta"), key("2.0.4"))
        # Both version forms in one release: its range holds the next release's.
        self.assertTrue(check_manifests.ranges_overlap(("2.0.0.3", "2.0.3"), ("2.0.0.4", "2.0.4")))
        self.assertTrue(check_manifests.ranges_overlap(("2.0.3", "2.0.3"), ("2.0.3.0", "2.0.3.0")))
        self.assertFalse(check_manifests.ranges_overlap(("2.0.3", "2.0.3"), ("2.0.4", "2.0.4")))


class CheckTest(unittest.TestCase):
    """Each fault written into good publishable manifests is found."""
    URL = "https://downloads.wendax-tool.net/wendax/"
    WINGET = os.path.join("manifests", "winget")
    FAULTS = [
        # A reserved host in a publishable manifest, wherever it is.
        (os.path.join(WINGET, "BELORAN.Wendax.locale.en-US.yaml"), r"PublisherSupportUrl: \"[^\"]+\"",
         'PublisherSupportUrl: "https://help.example.com/"', "reserved host help.example.com"),
        (os.path.join(WINGET, "BELORAN.Wendax.locale.de-DE.yaml"), r"https://downloads\.wendax-tool\.net",
         "https://localhost", "reserved host localhost"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"https://downloads\.wendax-tool\.net",
         "https://mirror.wendax.example", "reserved host mirror.wendax.example"),
        (os.path.join("manifests", "scoop", "wendax.json"), r"\"url\": \"https://downloads\.wendax-tool\.net/wendax/CHANGELOG",
         '"url": "https://wendax.test/CHANGELOG', "reserved host wendax.test"),
        # Against winget's and Scoop's schemas.
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"\"packageInUse\"", '"packageBusy"',
         "'packageBusy' is not one of"),
        (os.path.join(WINGET, "BELORAN.Wendax.locale.de-DE.yaml"), r"- \"fenster\"",
         '- "' + "fenster" * 6 + '"', "is too long"),
        (os.path.join("manifests", "scoop", "wendax.json"), r"\"bin\":", '"persist_registry": true, "bin":',
         "Additional properties are not allowed ('persist_registry'"),
        # Against what was built.
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"InstallerReturnCode: 3", "InstallerReturnCode: 4",
         "exit code 3 is not declared systemNotSupported"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"RelativeFilePath: \"wendax.exe\"",
         'RelativeFilePath: "bin/wendax.exe"', "nested files"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"Scope: \"machine\"", 'Scope: "user"',
         "msi Scope 'user'"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"ProductCode: \"\{[0-9A-F]",
         'ProductCode: "{0', "msi ProductCode"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"INSTALLDIR=", "TARGETDIR_=", "InstallLocation"),
        # Each Apps & features entry in the per-machine package's version form.
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"),
         r"DisplayVersion: \"\d+\.\d+\.\d+\"(?=\n *ProductCode: \"\{)",
         f'DisplayVersion: "{VERSION}"', "msi Apps & features entry"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"),
         r"DisplayVersion: \"\d+\.\d+\.\d+\"(?=\n *ProductCode: \"Wendax)",
         f'DisplayVersion: "{VERSION}"', "x86 Apps & features entry"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"),
         r"DisplayVersion: \"\d+\.\d+\.\d+\"(?=\n *- Architecture|\n *InstallerUrl|\n[A-Z])",
         f'DisplayVersion: "{VERSION}"', "zip Apps & features entry"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"UpgradeCode: \"\{0", 'UpgradeCode: "{1',
         "msi Apps & features entry"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"ReleaseDate: \"\d{4}", 'ReleaseDate: "1999',
         "ReleaseDate '1999"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"Wendax \(portable\)", "Wendax",
         "zip Apps & features entry"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"  InstallerType: \"nullsoft\"\n",
         '  InstallerType: "nullsoft"\n    InstallModes:\n      - "silent"\n', "repeats the default InstallModes"),
        (os.path.join(WINGET, "BELORAN.Wendax.installer.yaml"), r"InstallLocation:",
         'Silent: "/quiet"\n      InstallLocation:', "repeats default switches"),
        (os.path.join(WINGET, "BELORAN.Wendax.locale.en-US.yaml"), r"\(C\) \d{4} ", "(C) ", "Copyright"),
        (os.path.join("manifests", "scoop", "wendax.json"), r'"32bit"', '"16bit"', "architectures"),
        (os.path.join("manifests", "scoop", "wendax.json"), r'"notes":', '"bin": "wendax.exe", "notes":',
         "fields in the order"),
        (os.path.join("manifests", "scoop", "wendax.json"), r"\$sha256", "$sha1", "autoupdate reads None"),
        ("SHA256SUMS", r"^[0-9a-f]{64}(?=  wendax-[\d.]+-win32\.zip)", "0" * 64, "autoupdate reads 0000"),
        (os.path.join("manifests", "scoop", "wendax.json"), r"reg delete", "regedit", "notes do not say 'reg delete"),
    ]

    def test_each_fault_is_found(self):
        for relative, old, new, said in self.FAULTS:
            with self.subTest(file=os.path.basename(relative), fault=new[:40]):
                r = Release(self)
                self.assertEqual(r.generate(self.URL).returncode, 0)
                self.assertEqual(r.check(self.URL), [])
                r.edit(relative, old if relative != "SHA256SUMS" else "(?m)" + old, new)
                problems = r.check(self.URL)
                self.assertTrue(any(said in p for p in problems), problems)


class SiteTest(unittest.TestCase):
    """A release of both bitnesses made the way the README's release commands
    make it: its site, served on 127.0.0.1, answers every address."""
    URL = "https://downloads.wendax-tool.net/wendax/"

    def serve(self, folder, redirects=None):
        return Served(self, folder, redirects).root

    def test_site_of_both_bitnesses_answers_every_address(self):
        r = Release(self, homepage=self.URL)
        self.assertEqual(r.generate(self.URL).returncode, 0)
        site = r.stage_site()
        check = [os.path.join(ROOT, "scripts", "check-site.py"), r.dir]
        run = subprocess.run(check + [self.serve(site)], capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        for named in ("info box of wendax-%s-win32.zip" % VERSION, "info box of wendax-%s-win64.zip" % VERSION,
                      "scoop autoupdate 64bit hash", "scoop autoupdate 32bit hash", "(ARPURLUPDATEINFO)", "(URL_ABOUT)"):
            self.assertIn(named, run.stdout)
        for system in ("win32", "win64"):
            for name in (f"wendax-{VERSION}-{system}.msi", f"wendax-{VERSION}-{system}-setup.exe",
                         f"wendax-{VERSION}-{system}.zip"):
                self.assertRegex(run.stdout, rf"(?m)^site: 200 \S+/releases/{re.escape(VERSION)}/{re.escape(name)} ")

        os.remove(os.path.join(site, "releases", VERSION, f"wendax-{VERSION}-win64.msi"))
        run = subprocess.run(check + [self.serve(site)], capture_output=True, text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(re.findall(r"(?m)^site: 404 \S+/(\S+) ", run.stdout), [f"wendax-{VERSION}-win64.msi"])

    def test_address_outside_the_release_address_is_reported(self):
        r = Release(self, homepage="https://elsewhere.wendax-tool.net/")
        self.assertEqual(r.generate(self.URL).returncode, 0)
        site = r.stage_site()
        run = subprocess.run([os.path.join(ROOT, "scripts", "check-site.py"), r.dir, self.serve(site)],
                             capture_output=True, text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("site: https://elsewhere.wendax-tool.net/ (info box of", run.stdout)
        self.assertIn("not below the release address", run.stdout)

    def test_redirect_is_not_found(self):
        r = Release(self, homepage=self.URL)
        self.assertEqual(r.generate(self.URL).returncode, 0)
        site = r.stage_site()
        name = f"releases/{VERSION}/wendax-{VERSION}-win64.zip"
        # The file is there, but its address sends elsewhere: on the site
        # itself, and to another host.
        for status in (301, 302, 303, 307, 308):
            for location in ("/" + name, "https://mirror.wendax-tool.net/" + name):
                with self.subTest(status=status, location=location):
                    root = self.serve(site, {"/" + name: (status, location)})
                    run = subprocess.run([os.path.join(ROOT, "scripts", "check-site.py"), r.dir, root],
                                         capture_output=True, text=True, timeout=120)
                    self.assertNotEqual(run.returncode, 0, run.stdout)
                    answers = re.findall(r"(?m)^site: (\S+) (\S+) \(", run.stdout)
                    self.assertEqual([a for a in answers if a[0] != "200"], [(str(status), root + name)], run.stdout)

    def test_addresses_outside_the_release_address_are_reported(self):
        for outside in ["https://downloads.wendax-tool.net/wendax/../support/",
                        "https://downloads.wendax-tool.net/wendax/./../wendax-old/",
                        "https://downloads.wendax-tool.net/wendax/%2e%2e/support/",
                        "https://downloads.wendax-tool.net/wendax-old/support/",
                        "https://downloads.wendax-tool.net:8443/wendax/support/",
                        "http://downloads.wendax-tool.net/wendax/support/",
                        "https://mirror.wendax-tool.net/wendax/support/"]:
            with self.subTest(outside=outside):
                r = Release(self, homepage=self.URL)
                self.assertEqual(r.generate(self.URL).returncode, 0)
                site = r.stage_site()
                os.makedirs(os.path.join(site, "wendax-old"))
                with open(os.path.join(site, "wendax-old", "index.html"), "w") as f:
                    f.write("elsewhere")
                r.edit(os.path.join("manifests", "winget", "BELORAN.Wendax.locale.en-US.yaml"),
                       r'PublisherSupportUrl: "[^"]+"', f'PublisherSupportUrl: "{outside}"')
                run = subprocess.run([os.path.join(ROOT, "scripts", "check-site.py"), r.dir, self.serve(site)],
                                     capture_output=True, text=True, timeout=120)
                self.assertNotEqual(run.returncode, 0, run.stdout)
                self.assertIn(f"site: {outside} (winget BELORAN.Wendax.locale.en-US.yaml): "
                              f"not below the release address {self.URL}", run.stdout)
                self.assertRegex(run.stdout, r"(?m)^site: 1 of \d+ addresses do not answer 200$")

    def test_scoop_manifest_at_its_own_address_is_this_release_s(self):
        r = Release(self, homepage=self.URL)
        self.assertEqual(r.generate(self.URL).returncode, 0)
        site = r.stage_site()
        check = [os.path.join(ROOT, "scripts", "check-site.py"), r.dir]
        run = subprocess.run(check + [self.serve(site)], capture_output=True, text=True, timeout=120)
        self.assertRegex(run.stdout, r"(?m)^site: 200 \S+/scoop/wendax\.json \(Scoop's manifest\)$")
        stale = os.path.join(site, "scoop", "wendax.json")
        with open(stale, encoding="utf-8") as f:
            text = f.read()
        with open(stale, "w", encoding="utf-8") as f:
            f.write(text.replace(f'"version": "{VERSION}"', '"version": "2.0.0.3"'))
        root = self.serve(site)
        run = subprocess.run(check + [root], capture_output=True, text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0, run.stdout)
        self.assertIn(f"site: {root}scoop/wendax.json is not this release's Scoop manifest", run.stdout)
        os.remove(stale)
        run = subprocess.run(check + [root], capture_output=True, text=True, timeout=120)
        self.assertRegex(run.stdout, rf"(?m)^site: 404 {re.escape(root)}scoop/wendax\.json ")


if __name__ == "__main__":
    unittest.main()
