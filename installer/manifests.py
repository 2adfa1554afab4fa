#!/usr/bin/env python3
"""Writes the winget and Scoop manifests of a release from what was just built.

    installer/manifests.py --out DIR --source SRC FILE...

The files are the installers (wendax-V-win32-setup.exe, the win64 one) and
the portable zips (wendax-V-win32.zip, win64) of the release, told apart by
their names; a release of both bitnesses lists both architectures. The version comes from res/version.h, the download addresses
lie below the info box's homepage address, and every hash is taken from the
file itself.

DIR/winget/ gets the three files of a winget manifest (version, installer,
default locale), DIR/scoop/wendax.json the Scoop manifest.
"""
import argparse
import glob
import hashlib
import json
import os
import re
import sys

PACKAGE_ID = "BELORAN.Wendax"
PUBLISHER = "Wendax developers"
DESCRIPTION = "Keeps Internet Explorer windows maximized."
LICENSE = "Freeware"
MANIFEST_VERSION = "1.6.0"
# The "Apps & features" key the installer writes (its ProductCode for winget).
PRODUCT_CODE = "Wendax"
SYSTEMS = {"win32": ("x86", "32bit"), "win64": ("x64", "64bit")}


def version_of(source):
    text = open(os.path.join(source, "res", "version.h"), encoding="utf-8").read()
    m = re.search(r"^#define\s+WENDAX_VERSION_BINARY\s+(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*$",
                  text, re.M)
    if not m:
        sys.exit("manifests: no WENDAX_VERSION_BINARY in res/version.h")
    return ".".join(m.groups())


def homepage_of(source):
    # The info box's address, kHomepage, wherever in the main window's code it is.
    text = "".join(open(p, encoding="utf-8").read()
                   for p in sorted(glob.glob(os.path.join(source, "src", "app", "*.cpp"))))
    m = re.search(r'\bkHomepage\s*=\s*L"(https?://[^"\s]+)"', text)
    if not m:
        sys.exit("manifests: no homepage address (kHomepage) in src/app/")
    return m.group(1) if m.group(1).endswith("/") else m.group(1) + "/"


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def yaml_text(value):
    """A YAML scalar in double quotes: safe for any text (colons, #, leading /)."""
    return json.dumps(value, ensure_ascii=False)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--source", required=True, help="the source tree (res/version.h)")
    ap.add_argument("files", nargs="+", help="the installers and zips of the release")
    args = ap.parse_args()

    version = version_of(args.source)
    release = f"{homepage_of(args.source)}releases/{version}/"
    setups, zips = {}, {}
    for path in args.files:
        m = re.fullmatch(r"wendax-(.+)-(win32|win64)(-setup\.exe|\.zip)", os.path.basename(path))
        if not m or m.group(1) != version or not os.path.isfile(path):
            sys.exit(f"manifests: {path} is not a wendax-{version}-win32/win64 installer or zip")
        (setups if m.group(3) == "-setup.exe" else zips)[m.group(2)] = path
    if set(setups) != set(zips):
        sys.exit("manifests: each bitness needs its installer and its zip")
    found = {system: (setups[system], zips[system]) for system in setups}

    header = "# Made by installer/manifests.py from the files of the build.\n"
    ident = (f"PackageIdentifier: {PACKAGE_ID}\n"
             f"PackageVersion: {yaml_text(version)}\n")
    write(os.path.join(args.out, "winget", f"{PACKAGE_ID}.yaml"),
          header + ident +
          "DefaultLocale: en-US\n"
          "ManifestType: version\n"
          f"ManifestVersion: {MANIFEST_VERSION}\n")

    installers = ""
    for system in sorted(found):
        setup = found[system][0]
        installers += (f"  - Architecture: {SYSTEMS[system][0]}\n"
                       f"    InstallerUrl: {yaml_text(release + os.path.basename(setup))}\n"
                       f"    InstallerSha256: {sha256(setup).upper()}\n")
    write(os.path.join(args.out, "winget", f"{PACKAGE_ID}.installer.yaml"),
          header + ident +
          "InstallerType: nullsoft\n"
          "Scope: user\n"
          "InstallModes:\n  - interactive\n  - silent\n  - silentWithProgress\n"
          "InstallerSwitches:\n"
          f"  Silent: {yaml_text('/S')}\n"
          f"  SilentWithProgress: {yaml_text('/S')}\n"
          "UpgradeBehavior: install\n"
          f"ProductCode: {yaml_text(PRODUCT_CODE)}\n"
          "AppsAndFeaturesEntries:\n"
          f"  - DisplayName: {yaml_text('Wendax')}\n"
          f"    Publisher: {yaml_text(PUBLISHER)}\n"
          f"    DisplayVersion: {yaml_text(version)}\n"
          f"    ProductCode: {yaml_text(PRODUCT_CODE)}\n"
          "Installers:\n" + installers +
          "ManifestType: installer\n"
          f"ManifestVersion: {MANIFEST_VERSION}\n")

    write(os.path.join(args.out, "winget", f"{PACKAGE_ID}.locale.en-US.yaml"),
          header + ident +
          "PackageLocale: en-US\n"
          f"Publisher: {yaml_text(PUBLISHER)}\n"
          f"PublisherUrl: {yaml_text(homepage_of(args.source))}\n"
          "PackageName: Wendax\n"
          f"PackageUrl: {yaml_text(homepage_of(args.source))}\n"
          f"License: {yaml_text(LICENSE)}\n"
          f"Copyright: {yaml_text('Copyright (C) ' + PUBLISHER)}\n"
          f"ShortDescription: {yaml_text(DESCRIPTION)}\n"
          "Moniker: wendax\n"
          "ManifestType: defaultLocale\n"
          f"ManifestVersion: {MANIFEST_VERSION}\n")

    scoop = {
        "version": version,
        "description": DESCRIPTION,
        "homepage": homepage_of(args.source),
        "license": LICENSE,
        "architecture": {
            SYSTEMS[system][1]: {
                "url": release + os.path.basename(found[system][1]),
                "hash": sha256(found[system][1]),
            }
            for system in sorted(found)
        },
        "bin": "wendax.exe",
        "shortcuts": [["wendax.exe", "Wendax"]],
    }
    write(os.path.join(args.out, "scoop", "wendax.json"), json.dumps(scoop, indent=4) + "\n")
    print(f"manifests: {version}, {', '.join(sorted(found))} -> {args.out}")


if __name__ == "__main__":
    main()
