#!/usr/bin/env python3
"""The release site a Windows build tree's package staged (<tree>/site),
served on the loopback address, answers every address the release names;
with any one of its files gone, scripts/check-site.py says which.

    python3 tests/install/site_test.py build/mingw-x86     (scripts/check-package.sh)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_manifests  # noqa: E402
from served import Served  # noqa: E402

TREE = None
VERSION = check_manifests.version_of(ROOT)


def check(root):
    return subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-site.py"), TREE, root],
                          capture_output=True, text=True, timeout=120)


class SiteTest(unittest.TestCase):
    def site(self):
        return os.path.join(TREE, "site")

    def test_staged_site_answers_every_address(self):
        served = Served(self, self.site())
        run = check(served.root)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        asked = set(re.findall(r"^site: 200 (\S+)", run.stdout, re.M))
        system = "win64" if os.path.exists(os.path.join(self.site(), "releases", VERSION,
                                                        f"wendax-{VERSION}-win64.zip")) else "win32"
        for path in ["", "support/", "CHANGELOG.md", "LICENSE.txt", f"releases/{VERSION}/SHA256SUMS",
                     f"releases/{VERSION}/wendax-{VERSION}-{system}.zip",
                     f"releases/{VERSION}/wendax-{VERSION}-{system}-setup.exe",
                     f"releases/{VERSION}/wendax-{VERSION}-{system}.msi", "scoop/wendax.json"]:
            self.assertIn(served.root + path, asked, run.stdout)
        # The info box's address and the Apps & features links are among them.
        self.assertRegex(run.stdout, rf"(?m)^site: 200 {re.escape(served.root)} \(.*info box of wendax-")
        self.assertRegex(run.stdout, rf"(?m)^site: 200 {re.escape(served.root)}support/ \(.*"
                                     r"Apps & features of wendax-[^;]+\.msi \(ARPHELPLINK\).*"
                                     r"Apps & features of the installer \(URL_HELP\)")

    def test_each_missing_file_is_named(self):
        system = next(s for s in ("win32", "win64")
                      if os.path.exists(os.path.join(self.site(), "releases", VERSION, f"wendax-{VERSION}-{s}.zip")))
        release = f"releases/{VERSION}/"
        for missing in ["index.html", "support/index.html", "CHANGELOG.md", "LICENSE.txt", "scoop/wendax.json",
                        release + "SHA256SUMS",
                        release + f"wendax-{VERSION}-{system}.msi", release + f"wendax-{VERSION}-{system}.zip",
                        release + f"wendax-{VERSION}-{system}-setup.exe"]:
            with self.subTest(missing=missing):
                tmp = tempfile.mkdtemp(prefix="wendax-site-")
                self.addCleanup(shutil.rmtree, tmp)
                copy = os.path.join(tmp, "site")
                shutil.copytree(self.site(), copy)
                os.remove(os.path.join(copy, missing))
                served = Served(self, copy)
                run = check(served.root)
                self.assertNotEqual(run.returncode, 0, run.stdout)
                address = served.root + (missing[:-len("index.html")] if missing.endswith("index.html") else missing)
                self.assertRegex(run.stdout, rf"(?m)^site: 404 {re.escape(address)} ")
                self.assertEqual(len(re.findall(r"(?m)^site: 404 ", run.stdout)),
                                 len(re.findall(rf"(?m)^site: 404 {re.escape(address)} ", run.stdout)),
                                 "only the missing file's address fails")

    def test_empty_site_answers_nothing(self):
        empty = tempfile.mkdtemp(prefix="wendax-empty-")
        self.addCleanup(shutil.rmtree, empty)
        served = Served(self, empty)
        run = check(served.root)
        self.assertNotEqual(run.returncode, 0)
        self.assertNotIn("site: 200 ", run.stdout)
        self.assertRegex(run.stdout, r"(?m)^site: (\d+) of \1 addresses do not answer 200$")


if __name__ == "__main__":
    TREE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
