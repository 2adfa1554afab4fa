#!/usr/bin/env python3
"""Checks that the release site answers every address the release names.

    scripts/check-site.py RELEASE_FOLDER [SITE_ROOT]

RELEASE_FOLDER is where the package went (a Windows build tree, or the
folder of `cpack -B` or of a release of both bitnesses): its manifests
(manifests/ or manifests-not-for-publishing/), zips and per-machine
packages. The addresses are those of
  - the winget and Scoop manifests, Scoop's autoupdate and checkver with
    this release's version;
  - the info box: the addresses inside each zip's wendax.exe;
  - the Apps & features entries: the per-machine packages' ARP properties,
    and the links the per-user installer writes (installer/wendax.nsi).
All of them lie below the release address (the manifests' PackageUrl).
SITE_ROOT stands for the release address, so that a copy of the site
(e.g. served on this machine) is checked before it is published; without
it the release address itself is asked.

Prints each address with its answer, then "site: N addresses ok" or what is
missing; exit code 0 only when every address answers 200 (a redirect does
not count).
"""
import json
import os
import posixpath
import re
import subprocess
import sys
import urllib.error
import urllib.request
import zipfile

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def manifests_of(folder):
    for name in ("manifests", "manifests-not-for-publishing"):
        where = os.path.join(folder, name)
        if os.path.isdir(where):
            return where
    sys.exit(f"site: no manifests in {folder}")


def texts_in(value):
    if isinstance(value, dict):
        for item in value.values():
            yield from texts_in(item)
    elif isinstance(value, list):
        for item in value:
            yield from texts_in(item)
    elif isinstance(value, str):
        yield value


def addresses(folder):
    """{address: [where it is named]}, and the release address."""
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

    with open(os.path.join(where, "scoop", "wendax.json"), encoding="utf-8") as f:
        scoop = json.load(f)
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
    return named, home


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def answer(url):
    opener = urllib.request.build_opener(NoRedirect)
    try:
        with opener.open(urllib.request.Request(url, method="GET"), timeout=30) as r:
            r.read()
            return r.status
    except urllib.error.HTTPError as e:
        return e.code
    except (urllib.error.URLError, OSError) as e:
        return f"no answer ({getattr(e, 'reason', e)})"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    named, home = addresses(folder)
    root = sys.argv[2] if len(sys.argv) == 3 else home
    if not re.match(r"https?://[^/?#]+(/[^?#]*)?$", root):
        sys.exit(f"site: {root!r} is not an http or https address")
    root = root.rstrip("/") + "/"
    bad = 0
    for url in sorted(named):
        if not url.startswith(home):
            print(f"site: {url} ({'; '.join(named[url])}): not below the release address {home}")
            bad += 1
            continue
        asked = root + url[len(home):]
        status = answer(asked)
        print(f"site: {status} {asked} ({'; '.join(named[url])})")
        if status != 200:
            bad += 1
    if bad:
        print(f"site: {bad} of {len(named)} addresses do not answer 200")
        sys.exit(1)
    print(f"site: {len(named)} addresses ok")


if __name__ == "__main__":
    main()
