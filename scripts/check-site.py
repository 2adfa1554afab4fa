#!/usr/bin/env python3
"""Checks that the release site answers every address the release names.

    scripts/check-site.py [--earlier] RELEASE_FOLDER [SITE_ROOT]

RELEASE_FOLDER is where the package went (a Windows build tree, or the
folder of `cpack -B` or of a release of both bitnesses): its manifests
(manifests/ or manifests-not-for-publishing/), zips and per-machine
packages. The addresses are those of
  - the winget and Scoop manifests, Scoop's autoupdate and checkver with
    this release's version;
  - the info box: the addresses inside each zip's wendax.exe;
  - the Apps & features entries: the per-machine packages' ARP properties,
    and the links the per-user installer writes (installer/wendax.nsi);
  - Scoop's manifest at its own address, scoop/wendax.json below the release
    address, which must be this release's manifest byte for byte.
All of them lie below the release address (the manifests' PackageUrl): the
same scheme, host and port, and a path inside its path (no "..").
SITE_ROOT stands for the release address, so that a copy of the site
(e.g. served on this machine) is checked before it is published; without
it the release address itself is asked. --earlier checks an earlier
release's folder against a later site: its addresses must still answer,
but the Scoop manifest's own address holds the later release's.

Prints each address with its answer, then "site: N addresses ok" or what is
missing; exit code 0 only when every address answers 200 (a redirect does
not count: it is not the file, and may lead anywhere).
"""
import json
import os
import posixpath
import re
import subprocess
import sys
import urllib.error
import urllib.parse
import urllib.request
import zipfile

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "installer"))
from release_common import texts_in  # noqa: E402


def manifests_of(folder):
    for name in ("manifests", "manifests-not-for-publishing"):
        where = os.path.join(folder, name)
        if os.path.isdir(where):
            return where
    sys.exit(f"site: no manifests in {folder}")


def addresses(folder, earlier=False):
    """{address: [where it is named]}, the release address and the bytes of
    the Scoop manifest."""
    where = manifests_of(folder)
    named = {}

    def add(url, source):
        named.setdefault(url, [])
        if source not in named[url]:
            named[url].append(source)

    winget = os.path.join(where, "winget")
    docs = {}
    for name in sorted(os.listdir(winget)):
        with open(os.path.join(winget, name), encoding="utf-8") as f:
            docs[name] = yaml.safe_load(f)
    home = docs["BELORAN.Wendax.locale.en-US.yaml"]["PackageUrl"]
    version = docs["BELORAN.Wendax.yaml"]["PackageVersion"]
    for name, doc in docs.items():
        for text in texts_in(doc):
            if re.match(r"https?://", text):
                add(text, f"winget {name}")

    scoop_file = os.path.join(where, "scoop", "wendax.json")
    with open(scoop_file, encoding="utf-8") as f:
        scoop = json.load(f)
    if not earlier:
        add(home + SCOOP_ADDRESS, "Scoop's manifest")
    for text in texts_in({k: v for k, v in scoop.items() if k != "autoupdate"}):
        if re.match(r"https?://", text):
            add(text, "scoop")
    # What autoupdate asks for when it looks at this very version.
    auto = scoop.get("autoupdate", {})
    for bits, entry in auto.get("architecture", {}).items():
        url = entry["url"].replace("$version", version)
        add(url, f"scoop autoupdate {bits}")
        hash_url = auto.get("hash", {}).get("url")
        if hash_url:
            add(hash_url.replace("$baseurl", posixpath.dirname(url)).replace("$version", version),
                f"scoop autoupdate {bits} hash")

    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if re.fullmatch(rf"wendax-{re.escape(version)}-win(32|64)\.zip", name):
            with zipfile.ZipFile(path) as z:
                exe = z.read("wendax.exe")
            for m in re.finditer(rb"h\0t\0t\0p\0s?\0:\0/\0/\0(?:[\x21-\x7e]\0)+", exe):
                add(m.group(0).decode("utf-16-le"), f"info box of {name}")
        elif re.fullmatch(rf"wendax-{re.escape(version)}-win(32|64)\.msi", name):
            table = subprocess.run(["msiinfo", "export", path, "Property"], capture_output=True, text=True,
                                   check=True).stdout
            for line in table.splitlines():
                prop, _, value = line.partition("\t")
                if prop in ("ARPURLINFOABOUT", "ARPHELPLINK", "ARPURLUPDATEINFO"):
                    add(value.strip(), f"Apps & features of {name} ({prop})")

    nsis = open(os.path.join(ROOT, "installer", "wendax.nsi"), encoding="utf-8").read()
    for key, value in re.findall(r'^!define\s+(URL_\w+)\s+"([^"]*)"', nsis, re.M):
        add(value.replace("${RELEASE_URL}", home), f"Apps & features of the installer ({key})")
    with open(scoop_file, "rb") as f:
        return named, home, f.read()


SCOOP_ADDRESS = "scoop/wendax.json"


def below(url, home):
    """The part of `url` below the release address `home`, or None when it
    lies elsewhere."""
    u, h = urllib.parse.urlsplit(url), urllib.parse.urlsplit(home)
    if (u.scheme.lower(), u.netloc.lower()) != (h.scheme.lower(), h.netloc.lower()) or u.query or u.fragment:
        return None
    if not u.path.startswith(h.path) or any(seg in ("..", ".") for seg in u.path.split("/")):
        return None
    if "%" in u.path or "\\" in u.path:
        return None
    return u.path[len(h.path):]


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def answer(url):
    """The status of a GET, and the body when it is 200."""
    opener = urllib.request.build_opener(NoRedirect)
    try:
        with opener.open(urllib.request.Request(url, method="GET"), timeout=30) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, None
    except (urllib.error.URLError, OSError) as e:
        return f"no answer ({getattr(e, 'reason', e)})", None


def main():
    args = sys.argv[1:]
    earlier = args[:1] == ["--earlier"]
    if earlier:
        args = args[1:]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    folder = args[0]
    named, home, scoop = addresses(folder, earlier)
    root = args[1] if len(args) == 2 else home
    if not re.match(r"https?://[^/?#]+(/[^?#]*)?$", root):
        sys.exit(f"site: {root!r} is not an http or https address")
    root = root.rstrip("/") + "/"
    bad = 0
    for url in sorted(named):
        relative = below(url, home)
        if relative is None:
            print(f"site: {url} ({'; '.join(named[url])}): not below the release address {home}")
            bad += 1
            continue
        asked = root + relative
        status, body = answer(asked)
        print(f"site: {status} {asked} ({'; '.join(named[url])})")
        if status != 200:
            bad += 1
        elif relative == SCOOP_ADDRESS and body != scoop:
            print(f"site: {asked} is not this release's Scoop manifest")
            bad += 1
    if bad:
        print(f"site: {bad} of {len(named)} addresses do not answer 200")
        sys.exit(1)
    print(f"site: {len(named)} addresses ok")


if __name__ == "__main__":
    main()
