#!/usr/bin/env python3
"""Stages the release site: what is published below the release address.

    installer/release_site.py --source SRC --out SITE [--published SITE_OR_ADDRESS]
                              [--scoop wendax.json] FILE...

FILE are the release's files (installers, zips, per-machine packages of one
or both bitnesses, wendax-<version>-...). SITE is made anew:

    index.html                 the homepage (the info box and the manifests name it)
    support/index.html         help, in German and English
    CHANGELOG.md, LICENSE.txt  from SRC
    releases/<version>/        the files and their SHA256SUMS
    releases/<earlier>/        every earlier release of the published site, as published
    scoop/wendax.json          with --scoop: Scoop's manifest of this release, at an
                               address that stays

--published is the site as it is published now, a folder or its address
(the release address): every release in it is carried over, each file
checked against its SHA256SUMS, so that the earlier manifests' addresses
still answer once SITE is uploaded as a mirror. From an address, the
releases are those CHANGELOG.md there names. The version being released
must not be published already with other files: a release is never changed
under its version; the step refuses and names the files that differ.

The version is that of CHANGELOG.md's newest heading; every file must be of
that version. Nothing is written when the step refuses.
scripts/check-site.py checks a served copy against every address the release
names.
"""
import argparse
import html
import os
import re
import shutil
import sys
import urllib.error
import urllib.request

from release_common import sha256_of

KINDS = {"-setup.exe": "installer for one user", ".msi": "package for all users of a machine (msiexec)",
         ".zip": "portable copy"}

SUPPORT = """<!DOCTYPE html>
<html lang="de">
<head><meta charset="utf-8"><title>Wendax: Hilfe / Help</title></head>
<body>
<h1>Wendax: Hilfe</h1>
<ul>
<li>Wendax h&auml;lt die Fenster des Internet Explorers maximiert. Die Datei
<code>readme.txt</code> neben <code>wendax.exe</code> beschreibt alles, was es tut.</li>
<li>Einstellungen: in der Registrierung unter
<code>HKEY_CURRENT_USER\\Software\\BELORAN\\Wendax</code>. Zur&uuml;cksetzen:
<code>reg delete HKCU\\Software\\BELORAN\\Wendax /f</code>, w&auml;hrend Wendax nicht l&auml;uft.</li>
<li>Eine im Hintergrund laufende Kopie kommt zum Vorschein, wenn Sie Wendax noch einmal starten.</li>
<li>Entfernen: &bdquo;Apps &amp; Features&ldquo; (oder &bdquo;Programme und Features&ldquo;), Wendax, Deinstallieren.</li>
<li>Neue Versionen: <a href="../CHANGELOG.md">CHANGELOG.md</a>. Lizenz: <a href="../LICENSE.txt">LICENSE.txt</a>.</li>
</ul>
<h1 lang="en">Wendax: help</h1>
<ul lang="en">
<li>Wendax keeps Internet Explorer windows maximized. The file <code>readme.txt</code>
beside <code>wendax.exe</code> describes all it does.</li>
<li>Settings: in the registry, below <code>HKEY_CURRENT_USER\\Software\\BELORAN\\Wendax</code>.
To reset them: <code>reg delete HKCU\\Software\\BELORAN\\Wendax /f</code> while Wendax is not running.</li>
<li>A copy running in the background comes back when you start Wendax again.</li>
<li>To remove it: "Apps &amp; features" (or "Programs and Features"), Wendax, Uninstall.</li>
<li>New versions: <a href="../CHANGELOG.md">CHANGELOG.md</a>. Licence: <a href="../LICENSE.txt">LICENSE.txt</a>.</li>
</ul>
<p>BELORAN</p>
</body>
</html>
"""


def release_of(source):
    for line in open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8"):
        if line.startswith("## "):
            m = re.fullmatch(r"## (\d+(?:\.\d+){3}) \((\d{4}-\d\d-\d\d)\)", line.rstrip("\r\n"))
            if m:
                return m.group(1), m.group(2)
            break
    sys.exit("release_site: CHANGELOG.md's newest heading is not '## a.b.c.d (YYYY-MM-DD)'")


VERSION = re.compile(r"\d+(\.\d+){3}")
FILE_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]*")


def fail(message):
    sys.exit(f"release_site: {message}")


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


class Published:
    """The site as it is published: a folder, or its address."""

    def __init__(self, where):
        self.remote = re.match(r"https?://", where) is not None
        self.where = where.rstrip("/") + "/" if self.remote else where
        if not self.remote and not os.path.isdir(where):
            fail(f"the published site {where} is not a folder or an http(s) address")

    def get(self, relative):
        """The bytes of a file below the site, or None when it has none."""
        if not self.remote:
            path = os.path.join(self.where, *relative.split("/"))
            if not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()
        url = self.where + relative
        try:
            with urllib.request.build_opener(NoRedirect).open(url, timeout=60) as r:
                return r.read()
        except urllib.error.HTTPError as e:
            if e.code in (404, 410):
                return None
            fail(f"{url} answered {e.code}")
        except (urllib.error.URLError, OSError) as e:
            fail(f"{url}: no answer ({getattr(e, 'reason', e)})")

    def versions(self):
        if self.remote:
            log = self.get("CHANGELOG.md")
            if log is None:
                fail(f"the published site {self.where} has no CHANGELOG.md")
            return sorted(set(re.findall(r"(?m)^## (\d+(?:\.\d+){3})\b", log.decode("utf-8", "replace"))))
        folder = os.path.join(self.where, "releases")
        if not os.path.isdir(folder):
            return []
        return sorted(v for v in os.listdir(folder) if VERSION.fullmatch(v) and os.path.isdir(os.path.join(folder, v)))

    def release(self, version, required=True):
        """{name: bytes} of a published release, each file as its SHA256SUMS
        says; None for a release it does not have and need not."""
        where = f"releases/{version}/"
        sums = self.get(where + "SHA256SUMS")
        if sums is None:
            if not required:
                return None
            fail(f"the published site has no {where}SHA256SUMS")
        files = {"SHA256SUMS": sums}
        for line in sums.decode("ascii", "replace").splitlines():
            if not line.strip():
                continue
            m = re.fullmatch(r"([0-9a-fA-F]{64}) [ *](\S+)", line.strip())
            if not m or not FILE_NAME.fullmatch(m.group(2)):
                fail(f"{where}SHA256SUMS: {line!r} is not a hash and a file name")
            data = self.get(where + m.group(2))
            if data is None:
                fail(f"the published {where}{m.group(2)}, listed in its SHA256SUMS, is missing")
            if sha256_of(data) != m.group(1).lower():
                fail(f"the published {where}{m.group(2)} is not the file its SHA256SUMS names")
            files[m.group(2)] = data
        if not self.remote:
            # Whatever else the folder holds stays published too.
            folder = os.path.join(self.where, "releases", version)
            for name in sorted(os.listdir(folder)):
                if name not in files and os.path.isfile(os.path.join(folder, name)):
                    files[name] = self.get(where + name)
        return files


def order(version):
    return tuple(int(p) for p in version.split("."))


def homepage(version, date, names, earlier):
    rows = "\n".join(
        f'<li><a href="releases/{version}/{html.escape(n)}">{html.escape(n)}</a>: {KINDS[k]}</li>'
        for n in names for k in KINDS if n.endswith(k))
    older = ""
    if earlier:
        items = "\n".join(
            f'<li>{v}: ' + ", ".join(f'<a href="releases/{v}/{html.escape(n)}">{html.escape(n)}</a>'
                                     for n in sorted(files)) + "</li>"
            for v, files in sorted(earlier.items(), key=lambda item: order(item[0]), reverse=True))
        older = f"<h2>Earlier releases / Fr&uuml;here Versionen</h2>\n<ul>\n{items}\n</ul>\n"
    return f"""<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Wendax</title></head>
<body>
<h1>Wendax</h1>
<p>Keeps Internet Explorer windows maximized. / H&auml;lt Internet-Explorer-Fenster maximiert.</p>
<h2>Wendax {version} ({date})</h2>
<ul>
{rows}
<li><a href="releases/{version}/SHA256SUMS">SHA256SUMS</a></li>
</ul>
{older}<p><a href="support/">Support / Hilfe</a> &middot; <a href="CHANGELOG.md">CHANGELOG.md</a>
&middot; <a href="LICENSE.txt">LICENSE.txt</a></p>
<p>BELORAN</p>
</body>
</html>
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True, help="the source tree (CHANGELOG.md, LICENSE.txt)")
    ap.add_argument("--out", required=True, help="the site folder to make")
    ap.add_argument("--published", help="the site as published now: a folder or the release address")
    ap.add_argument("--scoop", help="the release's Scoop manifest, published as scoop/wendax.json")
    ap.add_argument("files", nargs="+", help="the release's files")
    args = ap.parse_args()

    version, date = release_of(args.source)
    new = {}
    for path in args.files:
        name = os.path.basename(path)
        if not re.fullmatch(rf"wendax-{re.escape(version)}-(win32|win64)(-setup\.exe|\.zip|\.msi)", name) \
                or not os.path.isfile(path):
            fail(f"{path} is not a release file of {version}")
        with open(path, "rb") as f:
            new[name] = f.read()
    names = sorted(new)
    new["SHA256SUMS"] = "".join(f"{sha256_of(new[n])}  {n}\n" for n in names).encode("ascii")
    scoop = None
    if args.scoop:
        with open(args.scoop, "rb") as f:
            scoop = f.read()

    earlier = {}
    if args.published:
        published = Published(args.published)
        listed = published.versions()
        # An address lists no folders: the releases the change logs name, and
        # this one, are asked for too.
        others = set(re.findall(r"(?m)^## (\d+(?:\.\d+){3})\b", open(os.path.join(args.source, "CHANGELOG.md"),
                                                                     encoding="utf-8").read())) - set(listed)
        for v in sorted(set(listed) | others, key=order):
            files = published.release(v, required=v in listed)
            if files is None:
                continue
            if v != version:
                earlier[v] = files
                continue
            differ = sorted(n for n in set(files) | set(new) if files.get(n) != new.get(n))
            if differ:
                fail(f"{version} is published already, with other files: {', '.join(differ)} "
                     f"(in releases/{version}/). A release never changes under its version: "
                     "write a new one into CHANGELOG.md.")

    # Made beside, then put in place: a refusal leaves the folder as it was.
    out = os.path.abspath(args.out)
    staging = out + ".staging"
    shutil.rmtree(staging, ignore_errors=True)
    for v, files in [*earlier.items(), (version, new)]:
        folder = os.path.join(staging, "releases", v)
        os.makedirs(folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    for name in ("CHANGELOG.md", "LICENSE.txt"):
        shutil.copyfile(os.path.join(args.source, name), os.path.join(staging, name))
    os.makedirs(os.path.join(staging, "support"))
    with open(os.path.join(staging, "support", "index.html"), "w", encoding="utf-8", newline="\n") as f:
        f.write(SUPPORT)
    with open(os.path.join(staging, "index.html"), "w", encoding="utf-8", newline="\n") as f:
        f.write(homepage(version, date, names, {v: [n for n in files if n != "SHA256SUMS"]
                                                for v, files in earlier.items()}))
    if scoop is not None:
        os.makedirs(os.path.join(staging, "scoop"))
        with open(os.path.join(staging, "scoop", "wendax.json"), "wb") as f:
            f.write(scoop)
    shutil.rmtree(out, ignore_errors=True)
    os.rename(staging, out)
    kept = f"; earlier releases kept: {', '.join(sorted(earlier, key=order))}" if earlier else ""
    print(f"release_site: {version}, {', '.join(names)} -> {args.out}{kept}")


if __name__ == "__main__":
    main()
