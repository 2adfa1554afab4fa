#!/usr/bin/env python3
"""The release step over the published site: this tree's release staged
over the published 2.0.0.3 (built again from its commit, target
published_release) keeps that release as published, and every address its
manifests name still answers; a version already published with other files
is refused, each differing file named, and nothing is written.

    python3 tests/install/release_test.py build/mingw-x86     (ctest: release_step, Windows trees)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_manifests  # noqa: E402
from served import Served  # noqa: E402

TREE = None
VERSION = check_manifests.version_of(ROOT)
PUBLISHED = None  # the published release's version, from its folder's name


def read(path):
    with open(path, "rb") as f:
        return f.read()


def files_of(folder):
    """{relative path: bytes} of every file below a folder."""
    found = {}
    for where, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(where, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = read(path)
    return found


class ReleaseStepTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="wendax-release-")
        env = {k: v for k, v in os.environ.items() if not k.startswith("WENDAX_SIGN_")}
        cls.release = os.path.join(cls.tmp, "release")
        for step in (["cmake", "--build", TREE, "--target", "published_release"],
                     ["cpack", "--config", os.path.join(TREE, "CPackConfig.cmake"), "-B", cls.release]):
            run = subprocess.run(step, capture_output=True, text=True, env=env, timeout=280)
            if run.returncode != 0:
                shutil.rmtree(cls.tmp)
                raise AssertionError(f"{' '.join(step[:3])} failed:\n{run.stdout[-3000:]}\n{run.stderr[-3000:]}")
        global PUBLISHED
        made = [n for n in os.listdir(os.path.join(TREE, "tests", "install")) if n.startswith("published-")]
        assert len(made) == 1, made
        PUBLISHED = made[0][len("published-"):]
        cls.published = os.path.join(TREE, "tests", "install", made[0])
        cls.files = sorted(os.path.join(cls.release, n) for n in os.listdir(cls.release)
                           if re.fullmatch(rf"wendax-{re.escape(VERSION)}-win(32|64)(-setup\.exe|\.zip|\.msi)", n))
        assert len(cls.files) == 3, cls.files
        cls.manifests = next(os.path.join(cls.release, d) for d in ("manifests", "manifests-not-for-publishing")
                             if os.path.isdir(os.path.join(cls.release, d)))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def stage(self, published, out=None):
        out = out or tempfile.mkdtemp(dir=self.tmp)
        run = subprocess.run([sys.executable, os.path.join(ROOT, "installer", "release_site.py"), "--source", ROOT,
                              "--out", out, "--published", published,
                              "--scoop", os.path.join(self.manifests, "scoop", "wendax.json"), *self.files],
                             capture_output=True, text=True, timeout=120)
        return run, out

    def check_site(self, folder, root, *options):
        return subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-site.py"), *options, folder, root],
                              capture_output=True, text=True, timeout=120)

    def published_copy(self):
        copy = os.path.join(tempfile.mkdtemp(dir=self.tmp), "site")
        shutil.copytree(os.path.join(self.published, "site"), copy)
        return copy

    def test_earlier_release_stays_published_beside_the_new_one(self):
        published = os.path.join(self.published, "site")
        before = files_of(published)
        for how in ("folder", "address"):
            with self.subTest(published=how):
                where = published if how == "folder" else Served(self, published).root
                run, site = self.stage(where)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                staged = files_of(site)
                earlier = {p: d for p, d in before.items() if p.startswith(f"releases/{PUBLISHED}/")}
                self.assertEqual(sorted(earlier), sorted(p for p in staged if p.startswith(f"releases/{PUBLISHED}/")))
                for path, data in earlier.items():
                    self.assertTrue(staged[path] == data, f"{path} is not the published file")
                self.assertEqual(sorted(p for p in staged if p.startswith(f"releases/{VERSION}/")),
                                 sorted([f"releases/{VERSION}/SHA256SUMS"] +
                                        [f"releases/{VERSION}/{os.path.basename(f)}" for f in self.files]))
                self.assertIn(f'href="releases/{PUBLISHED}/wendax-{PUBLISHED}-', staged["index.html"].decode())
                self.assertEqual(files_of(published), before, "the published site was changed")
                self.assertIn(f"earlier releases kept: {PUBLISHED}", run.stdout)

                served = Served(self, site).root
                # What the published release's manifests, program and
                # packages name, on the site that replaces the published one.
                old = self.check_site(os.path.join(self.published, "release"), served, "--earlier")
                self.assertEqual(old.returncode, 0, old.stdout + old.stderr)
                self.assertRegex(old.stdout, rf"(?m)^site: 200 \S+/releases/{re.escape(PUBLISHED)}/wendax-")
                new = self.check_site(self.release, served)
                self.assertEqual(new.returncode, 0, new.stdout + new.stderr)
                self.assertRegex(new.stdout, r"(?m)^site: 200 \S+/scoop/wendax\.json \(Scoop's manifest\)$")

    def test_version_published_with_other_files_is_refused(self):
        names = [os.path.basename(f) for f in self.files]
        msi = next(n for n in names if n.endswith(".msi"))
        other = "win64" if "-win32" in msi else "win32"

        def changed(folder):
            with open(os.path.join(folder, msi), "ab") as f:
                f.write(b"\0")
            return [msi]

        def more(folder):
            extra = f"wendax-{VERSION}-{other}.zip"
            shutil.copyfile(os.path.join(folder, msi), os.path.join(folder, extra))
            return [extra]

        def fewer(folder):
            os.remove(os.path.join(folder, msi))
            return [msi]

        for fault in (changed, more, fewer):
            with self.subTest(published=fault.__name__):
                published = self.published_copy()
                folder = os.path.join(published, "releases", VERSION)
                os.makedirs(folder)
                for f in self.files:
                    shutil.copyfile(f, os.path.join(folder, os.path.basename(f)))
                differing = fault(folder)
                listed = sorted(n for n in os.listdir(folder))
                with open(os.path.join(folder, "SHA256SUMS"), "w") as f:
                    f.writelines(f"{check_manifests.sha256(os.path.join(folder, n))}  {n}\n" for n in listed)
                out = os.path.join(tempfile.mkdtemp(dir=self.tmp), "site")
                os.makedirs(out)
                with open(os.path.join(out, "kept.txt"), "w") as f:
                    f.write("as it was")
                for where in (published, Served(self, published).root):
                    run, _ = self.stage(where, out)
                    self.assertNotEqual(run.returncode, 0, run.stdout)
                    said = re.search(r"with other files: (.*?) \(in releases/", run.stderr)
                    self.assertTrue(said, run.stderr)
                    self.assertEqual(sorted(said.group(1).split(", ")), sorted(differing + ["SHA256SUMS"]))
                    self.assertEqual(os.listdir(out), ["kept.txt"], "the refused step wrote something")

    def test_version_ranges_stay_apart_from_the_published_release(self):
        def installer_manifest(release):
            where = next(os.path.join(release, d) for d in ("manifests", "manifests-not-for-publishing")
                         if os.path.isdir(os.path.join(release, d)))
            with open(os.path.join(where, "winget", "BELORAN.Wendax.installer.yaml"), encoding="utf-8") as f:
                return yaml.safe_load(f)

        published = check_manifests.display_version_range(installer_manifest(os.path.join(self.published, "release")))
        this = check_manifests.display_version_range(installer_manifest(self.release))
        self.assertEqual(this[0], this[1], this)
        self.assertFalse(check_manifests.ranges_overlap(published, this), f"{published} and {this}")
        self.assertLess(check_manifests.winget_version(published[1]), check_manifests.winget_version(this[0]))

    def test_same_files_again_are_no_change(self):
        run, site = self.stage(os.path.join(self.published, "site"))
        self.assertEqual(run.returncode, 0, run.stderr)
        again, second = self.stage(site)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(files_of(second), files_of(site))

    def test_published_file_that_is_not_what_its_sums_say_is_refused(self):
        published = self.published_copy()
        name = f"wendax-{PUBLISHED}-" + ("win64" if "win64" in self.files[0] else "win32") + ".zip"
        with open(os.path.join(published, "releases", PUBLISHED, name), "ab") as f:
            f.write(b"\0")
        run, _ = self.stage(published)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(f"releases/{PUBLISHED}/{name} is not the file its SHA256SUMS names", run.stderr)


if __name__ == "__main__":
    TREE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
