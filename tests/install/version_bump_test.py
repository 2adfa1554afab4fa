#!/usr/bin/env python3
"""A new version written in its one place, CHANGELOG.md's newest heading, in
a copy of the source tree, reaches every output of the release package:
the program's version information and embedded manifest, the installer's
version information, the per-machine package's version and file version,
the file names, SHA256SUMS, the manifests and the release site; and none of
them keeps a form of the version before.

    python3 tests/install/version_bump_test.py TOOLCHAIN_FILE   (ctest: version_bump, Windows trees)
"""
import os
import re
import shutil
import struct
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

TOOLCHAIN = None
OLD = check_manifests.version_of(ROOT)
# Every field different, and the last two making a build number of four digits.
NEW, NEW_DATE = "3.4.5.67", "2027-03-04"
NEW_TEXT, NEW_MSI, NEW_BINARY = "3.04.5067", "3.4.5067", (3 << 16 | 4, 5 << 16 | 67)
ADDRESS = "https://downloads.wendax-tool.net/wendax/"


def old_forms():
    a, b, c, d = map(int, OLD.split("."))
    return [OLD, f"{a},{b},{c},{d}", f"{a}.{b:02d}.{c * 1000 + d:04d}"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def fixed_version(image):
    """File and product version of the first VS_FIXEDFILEINFO in a PE image."""
    at = image.find(struct.pack("<I", 0xFEEF04BD))
    assert at >= 0, "no version information"
    return struct.unpack_from("<4I", image, at + 8)


def string_value(image, key):
    m = re.search(key.encode("utf-16-le") + b"(?:\x00\x00)+((?:[^\x00]\x00)+)\x00\x00", image)
    return m and m.group(1).decode("utf-16-le")


def msi_table(path, table):
    text = subprocess.run(["msiinfo", "export", path, table], capture_output=True, text=True, check=True).stdout
    return [line.split("\t") for line in text.splitlines()[3:]]


class VersionFormsTest(unittest.TestCase):
    """cmake/Version.cmake alone, on a change log of each version: every form
    it makes, as written into the program's resources."""
    FORMS = [
        # heading,   VERSIONINFO text, MSI,        fixed version
        ("2.0.0.3", "2.00.0003", "2.0.3", "2,0,0,3"),
        ("2.0.0.4", "2.00.0004", "2.0.4", "2,0,0,4"),
        ("2.0.0.999", "2.00.0999", "2.0.999", "2,0,0,999"),
        ("2.0.1.0", "2.00.1000", "2.0.1000", "2,0,1,0"),
        ("3.4.5.67", "3.04.5067", "3.4.5067", "3,4,5,67"),
        ("1.10.0.7", "1.10.0007", "1.10.7", "1,10,0,7"),
        ("12.3.0.0", "12.03.0000", "12.3.0", "12,3,0,0"),
        ("2.0.65.535", "2.00.65535", "2.0.65535", "2,0,65,535"),
    ]
    REFUSED = ["2.0.0.1000", "2.00.0.3", "2.0.0.03", "256.0.0.1", "2.100.0.1", "2.0.66.0", "2.0.0"]

    def forms(self, version, date="2027-01-03"):
        tmp = tempfile.mkdtemp(prefix="wendax-version-")
        self.addCleanup(shutil.rmtree, tmp)
        for part in ("cmake/Version.cmake", "res/version.h.in", "res/wendax.manifest.in"):
            os.makedirs(os.path.join(tmp, os.path.dirname(part)), exist_ok=True)
            shutil.copyfile(os.path.join(ROOT, part), os.path.join(tmp, part))
        with open(os.path.join(tmp, "CHANGELOG.md"), "w", encoding="utf-8") as f:
            f.write(f"# Changes\n\n## {version} ({date})\n\n- A release.\n")
        with open(os.path.join(tmp, "forms.cmake"), "w", encoding="utf-8") as f:
            f.write("include(${CMAKE_CURRENT_LIST_DIR}/cmake/Version.cmake)\n"
                    'message("msi=${WENDAX_MSI_VERSION}")\n')
        build = os.path.join(tmp, "build")
        os.mkdir(build)
        run = subprocess.run(["cmake", "-P", os.path.join(tmp, "forms.cmake")], cwd=build, capture_output=True,
                             text=True, timeout=60)
        if run.returncode != 0:
            return None
        header = read(os.path.join(build, "generated", "res", "version.h")).decode()
        manifest = read(os.path.join(build, "generated", "res", "wendax.manifest")).decode()
        return {
            "text": re.search(r'#define WENDAX_VERSION_TEXT "([^"]*)"', header).group(1),
            "msi": re.search(r"msi=(\S*)", run.stderr).group(1),
            "binary": re.search(r"#define WENDAX_VERSION_BINARY (\S+)", header).group(1),
            "manifest": re.search(r'name="Wendax" version="([^"]+)"', manifest).group(1),
        }

    def test_each_form_of_each_version(self):
        for version, text, msi, binary in self.FORMS:
            with self.subTest(version=version):
                self.assertEqual(self.forms(version),
                                 {"text": text, "msi": msi, "binary": binary, "manifest": version})

    def test_versions_without_a_form_of_their_own_are_refused(self):
        for version in self.REFUSED:
            with self.subTest(version=version):
                self.assertIsNone(self.forms(version))


class VersionBumpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="wendax-bump-")
        src, cls.build = os.path.join(cls.tmp, "src"), os.path.join(cls.tmp, "build")
        shutil.copytree(ROOT, src, ignore=shutil.ignore_patterns(".git", "build", "build-*", "__pycache__"))
        changelog = os.path.join(src, "CHANGELOG.md")
        with open(changelog, encoding="utf-8") as f:
            text = f.read()
        at = text.index("\n## ") + 1
        with open(changelog, "w", encoding="utf-8") as f:
            f.write(text[:at] + f"## {NEW} ({NEW_DATE})\n\n- A release made by the version test.\n\n" + text[at:])
        toolchain = os.path.join(src, "cmake", os.path.basename(TOOLCHAIN))
        env = {k: v for k, v in os.environ.items() if not k.startswith("WENDAX_SIGN_")}
        for step in (["cmake", "-S", src, "-B", cls.build, "-G", "Ninja", f"-DCMAKE_TOOLCHAIN_FILE={toolchain}",
                      "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DWENDAX_TESTS=OFF", "-DWENDAX_BENCH=OFF",
                      f"-DWENDAX_RELEASE_URL={ADDRESS}"],
                     ["cmake", "--build", cls.build, "--target", "package", "--", "-j2"]):
            run = subprocess.run(step, capture_output=True, text=True, env=env, timeout=280)
            if run.returncode != 0:
                shutil.rmtree(cls.tmp)
                raise AssertionError(f"{' '.join(step[:3])} failed:\n{run.stdout[-3000:]}\n{run.stderr[-3000:]}")
        exe = read(os.path.join(cls.build, "wendax.exe"))
        pe = struct.unpack_from("<I", exe, 0x3C)[0]
        cls.system = "win64" if struct.unpack_from("<H", exe, pe + 4)[0] == 0x8664 else "win32"
        cls.base = f"wendax-{NEW}-{cls.system}"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.build, *parts)

    def assertNoOldForm(self, data, what):
        for form in old_forms():
            for encoded in (form.encode(), form.encode("utf-16-le")):
                self.assertNotIn(encoded, data, f"{what} still names {form}")

    def test_program_carries_the_new_version(self):
        with zipfile.ZipFile(self.path(self.base + ".zip")) as z:
            exe = z.read("wendax.exe")
        self.assertEqual(fixed_version(exe), NEW_BINARY * 2)
        for key in ("FileVersion", "ProductVersion"):
            self.assertEqual(string_value(exe, key), NEW_TEXT)
        self.assertEqual(string_value(exe, "LegalCopyright"), f"Copyright (C) {NEW_DATE[:4]} BELORAN")
        m = re.search(rb'<assemblyIdentity type="win32" name="Wendax" version="([^"]+)"', exe)
        self.assertEqual(m and m.group(1).decode(), NEW)
        self.assertNoOldForm(exe, "wendax.exe")
        # What the program says of itself stays as it is.
        self.assertIn("&Wendax 2.1".encode("utf-16-le"), exe)

    def test_installer_carries_the_new_version(self):
        setup = read(self.path(self.base + "-setup.exe"))
        self.assertEqual(fixed_version(setup), NEW_BINARY * 2)
        self.assertEqual(string_value(setup, "ProductVersion"), NEW)

    def test_per_machine_package_carries_the_new_version(self):
        package = self.path(self.base + ".msi")
        props = dict(row[:2] for row in msi_table(package, "Property") if len(row) >= 2)
        self.assertEqual(props["ProductVersion"], NEW_MSI)
        files = {row[0]: row for row in msi_table(package, "File")}
        self.assertEqual(files["wendax.exe"][4], NEW, "the File table's version of wendax.exe")
        self.assertNoOldForm("\n".join(map("\t".join, msi_table(package, "Property"))).encode(), "the MSI's properties")

    def test_manifests_name_the_new_version(self):
        release = {self.system: {"setup": self.path(self.base + "-setup.exe"), "zip": self.path(self.base + ".zip"),
                                 "msi": self.path(self.base + ".msi")}}
        problems = check_manifests.check(self.build, ADDRESS, NEW, release,
                                         changelog=os.path.join(self.tmp, "src", "CHANGELOG.md"), date=NEW_DATE)
        self.assertEqual(problems, [])
        folder = self.path("manifests")
        for where, _, names in os.walk(folder):
            for name in names:
                data = read(os.path.join(where, name))
                self.assertNoOldForm(data, name)
        with open(os.path.join(folder, "winget", "BELORAN.Wendax.installer.yaml"), encoding="utf-8") as f:
            doc = yaml.safe_load(f)
        self.assertEqual(doc["ReleaseDate"], NEW_DATE)
        msi = next(i for i in doc["Installers"] if i["InstallerType"] == "msi")
        self.assertEqual(msi["AppsAndFeaturesEntries"][0]["DisplayVersion"], NEW_MSI)

    def test_checksums_and_site_hold_the_new_files(self):
        names = [f"{self.base}-setup.exe", f"{self.base}.msi", f"{self.base}.zip"]
        listed = sorted(line.split()[1] for line in read(self.path("SHA256SUMS")).decode().splitlines())
        self.assertEqual(listed, sorted(names))
        site = self.path("site", "releases", NEW)
        self.assertEqual(sorted(os.listdir(site)), sorted(names + ["SHA256SUMS"]))
        home = read(self.path("site", "index.html"))
        self.assertIn(f"Wendax {NEW} ({NEW_DATE})".encode(), home)
        self.assertNoOldForm(home, "the homepage")


if __name__ == "__main__":
    TOOLCHAIN = sys.argv.pop(1)
    unittest.main()
