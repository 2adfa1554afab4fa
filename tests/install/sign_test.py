#!/usr/bin/env python3
"""scripts/sign.sh with throwaway certificates made here and a time-stamp
authority on 127.0.0.1: a signature carries a time stamp, signing without a
time-stamp server needs to be asked for, and a certificate of any
organisation but the publisher is refused.

    python3 tests/install/sign_test.py PROGRAM      (ctest: signing, Windows trees)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from tsa import TimeStampAuthority  # noqa: E402

PROGRAM = None


def make_certificate(folder, subject, password=True):
    """A code-signing certificate for `subject` as a PFX; its password, if
    any, in a file."""
    key, pem = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    pfx, pw = os.path.join(folder, "sign.pfx"), os.path.join(folder, "password")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", subject,
                    "-addext", "extendedKeyUsage=codeSigning", "-keyout", key, "-out", pem],
                   check=True, capture_output=True)
    with open(pw, "w") as f:
        f.write(os.urandom(9).hex() + "\n" if password else "\n")
    os.chmod(pw, 0o600)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", pem, "-out", pfx,
                    "-passout", f"file:{pw}"], check=True, capture_output=True)
    return pfx, pw, pem


class SignTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="wendax-sign-")
        os.chmod(cls.tmp, 0o700)
        tsa_dir = os.path.join(cls.tmp, "tsa")
        os.mkdir(tsa_dir)
        cls.tsa = TimeStampAuthority(tsa_dir)
        good = os.path.join(cls.tmp, "good")
        os.mkdir(good)
        cls.pfx, cls.password, cls.cert = make_certificate(good, "/CN=Wendax signing/O=BELORAN")

    @classmethod
    def tearDownClass(cls):
        cls.tsa.close()
        shutil.rmtree(cls.tmp)

    def program(self):
        folder = tempfile.mkdtemp(dir=self.tmp)
        path = os.path.join(folder, "wendax.exe")
        shutil.copyfile(PROGRAM, path)
        return path

    def sign(self, path, pfx=None, password=None, **env):
        environment = {k: v for k, v in os.environ.items() if not k.startswith("WENDAX_SIGN_")}
        environment.update({"WENDAX_SIGN_PFX": pfx or self.pfx, "WENDAX_SIGN_PASSWORD_FILE": password or self.password})
        environment.update(env)
        return subprocess.run([os.path.join(ROOT, "scripts", "sign.sh"), path], capture_output=True, text=True,
                              env=environment, timeout=120)

    def verify(self, path):
        return subprocess.run(["osslsigncode", "verify", "-CAfile", self.cert, "-TSA-CAfile", self.tsa.pem,
                               "-in", path], capture_output=True, text=True, timeout=60)

    def assertUnchanged(self, path):
        with open(path, "rb") as f, open(PROGRAM, "rb") as g:
            self.assertEqual(f.read(), g.read(), "the file was changed")
        self.assertEqual(os.listdir(os.path.dirname(path)), ["wendax.exe"], "something was left beside it")

    def test_signature_carries_a_time_stamp_of_the_server(self):
        path = self.program()
        before = self.tsa.stamped
        run = self.sign(path, WENDAX_SIGN_TIMESTAMP=self.tsa.url)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertGreater(self.tsa.stamped, before, "the time-stamp server was not asked")
        check = self.verify(path)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn("Timestamp Server Signature verification: ok", check.stdout)
        self.assertIn("Wendax test time stamps", check.stdout)
        # The signed copy took the file's place: nothing is left beside it.
        self.assertEqual(os.listdir(os.path.dirname(path)), ["wendax.exe"])

    def test_without_a_certificate_nothing_is_signed_and_the_build_goes_on(self):
        path = self.program()
        environment = {k: v for k, v in os.environ.items() if not k.startswith("WENDAX_SIGN_")}
        run = subprocess.run([os.path.join(ROOT, "scripts", "sign.sh"), path], capture_output=True, text=True,
                             env=environment, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("sign: wendax.exe not signed: no certificate", run.stdout)
        self.assertUnchanged(path)

    def test_certificate_that_is_not_there_is_refused(self):
        for name in ("missing.pfx", "folder.pfx", "dangling.pfx"):
            with self.subTest(pfx=name):
                folder = tempfile.mkdtemp(dir=self.tmp)
                pfx = os.path.join(folder, name)
                if name == "folder.pfx":
                    os.mkdir(pfx)
                elif name == "dangling.pfx":
                    os.symlink(os.path.join(folder, "gone.pfx"), pfx)
                path = self.program()
                run = self.sign(path, pfx=pfx, WENDAX_SIGN_TIMESTAMP=self.tsa.url)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertIn(f"sign: no certificate: WENDAX_SIGN_PFX names {pfx}, which is not a readable file",
                              run.stderr)
                self.assertUnchanged(path)

    def test_password_is_never_on_a_command_line(self):
        # Every run of the signing tools, as the system lists it, recorded.
        shims = tempfile.mkdtemp(dir=self.tmp)
        log = os.path.join(shims, "commands.log")
        for tool in ("osslsigncode", "openssl"):
            real = shutil.which(tool)
            with open(os.path.join(shims, tool), "w") as f:
                f.write(f'#!/bin/sh\nprintf "%s\\n" "{tool} $*" >> "{log}"\nexec "{real}" "$@"\n')
            os.chmod(os.path.join(shims, tool), 0o755)
        with open(self.password) as f:
            secret = f.read().strip()
        path = self.program()
        run = self.sign(path, WENDAX_SIGN_TIMESTAMP=self.tsa.url, PATH=shims + os.pathsep + os.environ["PATH"])
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(log) as f:
            commands = f.read()
        self.assertIn("osslsigncode sign", commands)
        self.assertIn("openssl pkcs12", commands)
        self.assertNotIn(secret, commands)
        self.assertNotIn(secret, run.stdout + run.stderr)

    def test_no_time_stamp_server_is_refused_unless_asked_for(self):
        path = self.program()
        run = self.sign(path)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("WENDAX_SIGN_TIMESTAMP", run.stderr)
        self.assertUnchanged(path)

        run = self.sign(path, WENDAX_SIGN_NO_TIMESTAMP="1")
        self.assertEqual(run.returncode, 0, run.stderr)
        check = self.verify(path)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertNotIn("Timestamp Server Signature verification: ok", check.stdout)

    def test_time_stamp_server_that_does_not_answer_fails_the_signing(self):
        for url in ["http://127.0.0.1:1/", "http://127.0.0.1:9/stamp"]:
            with self.subTest(url=url):
                path = self.program()
                run = self.sign(path, WENDAX_SIGN_TIMESTAMP=url)
                self.assertNotEqual(run.returncode, 0)
                self.assertUnchanged(path)

    def test_time_stamp_address_that_is_no_web_address_is_refused(self):
        for url in ["127.0.0.1:8080", "file:///etc/passwd", "http://127.0.0.1/ -h md5", "http://x/$(id)"]:
            with self.subTest(url=url):
                path = self.program()
                run = self.sign(path, WENDAX_SIGN_TIMESTAMP=url)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn("not an http or https address", run.stderr)
                self.assertUnchanged(path)

    def test_certificate_of_another_organisation_is_refused(self):
        for subject, said in [("/CN=Wendax signing/O=Other Software", "'Other Software'"),
                              ("/CN=Wendax signing", "'(none)'"),
                              ("/CN=Wendax signing/O=BELORAN GmbH", "'BELORAN GmbH'"),
                              ("/CN=Wendax signing/O=beloran", "'beloran'"),
                              ("/CN=BELORAN/O=Other", "'Other'"),
                              ("/CN=Wendax signing/O=BELORAN/O=Other", "not the publisher")]:
            with self.subTest(subject=subject):
                folder = tempfile.mkdtemp(dir=self.tmp)
                pfx, password, _ = make_certificate(folder, subject)
                path = self.program()
                run = self.sign(path, pfx=pfx, password=password, WENDAX_SIGN_TIMESTAMP=self.tsa.url)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(said, run.stderr)
                self.assertIn("not the publisher BELORAN", run.stderr)
                self.assertUnchanged(path)

    def test_wrong_password_is_refused_and_never_shown(self):
        path = self.program()
        wrong = os.path.join(self.tmp, "wrong-password")
        with open(wrong, "w") as f:
            f.write("not-the-password-4711\n")
        run = self.sign(path, password=wrong, WENDAX_SIGN_TIMESTAMP=self.tsa.url)
        self.assertNotEqual(run.returncode, 0)
        self.assertNotIn("not-the-password-4711", run.stdout + run.stderr)
        self.assertUnchanged(path)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
