#!/usr/bin/env python3
"""Stages the release site: what is published below the release address.

    installer/release_site.py --source SRC --out SITE FILE...

FILE are the release's files (installers, zips, per-machine packages of one
or both bitnesses, wendax-<version>-...). SITE is made anew:

    index.html                 the homepage (the info box and the manifests name it)
    support/index.html         help, in German and English
    CHANGELOG.md, LICENSE.txt  from SRC
    releases/<version>/        the files and their SHA256SUMS

The version is that of CHANGELOG.md's newest heading; every file must be of
that version. scripts/check-site.py checks a served copy against every
address the release names.
"""
import argparse
import hashlib
import html
import os
import re
import shutil
import sys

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


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def homepage(version, date, names):
    rows = "\n".join(
        f'<li><a href="releases/{version}/{html.escape(n)}">{html.escape(n)}</a>: {KINDS[k]}</li>'
        for n in names for k in KINDS if n.endswith(k))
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
<p><a href="support/">Support / Hilfe</a> &middot; <a href="CHANGELOG.md">CHANGELOG.md</a>
&middot; <a href="LICENSE.txt">LICENSE.txt</a></p>
<p>BELORAN</p>
</body>
</html>
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True, help="the source tree (CHANGELOG.md, LICENSE.txt)")
    ap.add_argument("--out", required=True, help="the site folder to make")
    ap.add_argument("files", nargs="+", help="the release's files")
    args = ap.parse_args()

    version, date = release_of(args.source)
    by_name = {}
    for path in args.files:
        name = os.path.basename(path)
        if not re.fullmatch(rf"wendax-{re.escape(version)}-(win32|win64)(-setup\.exe|\.zip|\.msi)", name) \
                or not os.path.isfile(path):
            sys.exit(f"release_site: {path} is not a release file of {version}")
        by_name[name] = path
    names = sorted(by_name)

    shutil.rmtree(args.out, ignore_errors=True)
    folder = os.path.join(args.out, "releases", version)
    os.makedirs(folder)
    for name in names:
        shutil.copyfile(by_name[name], os.path.join(folder, name))
    with open(os.path.join(folder, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as f:
        f.writelines(f"{sha256(os.path.join(folder, n))}  {n}\n" for n in names)
    for name in ("CHANGELOG.md", "LICENSE.txt"):
        shutil.copyfile(os.path.join(args.source, name), os.path.join(args.out, name))
    os.makedirs(os.path.join(args.out, "support"))
    with open(os.path.join(args.out, "support", "index.html"), "w", encoding="utf-8", newline="\n") as f:
        f.write(SUPPORT)
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8", newline="\n") as f:
        f.write(homepage(version, date, names))
    print(f"release_site: {version}, {', '.join(names)} -> {args.out}")


if __name__ == "__main__":
    main()
