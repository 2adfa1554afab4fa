#!/usr/bin/env python3
"""Checks the winget and Scoop manifests a Windows build tree's package made.

    tests/install/check_manifests.py build/mingw-x86

Parses them as winget and Scoop do (YAML, JSON) and holds every version, file
name, address and hash to what was built: res/version.h, the installer and
zip of the tree, the info box's homepage address. Prints what is wrong, or
one line "manifests: ok"; exit code 0 when ok.
"""
import glob
import hashlib
import json
import os
import re
import sys

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
tree = sys.argv[1]
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# What was built, found independently of the generator.
header = open(os.path.join(ROOT, "res", "version.h"), encoding="utf-8").read()
version = ".".join(re.search(r"WENDAX_VERSION_BINARY\s+(\d+),(\d+),(\d+),(\d+)", header).groups())
texts = "".join(open(p, encoding="utf-8").read()
                for p in glob.glob(os.path.join(ROOT, "src", "app", "*.cpp")))
homepage = re.search(r'kHomepage\s*=\s*L"([^"]+)"', texts).group(1)
exe = open(os.path.join(tree, "wendax.exe"), "rb").read()
pe = int.from_bytes(exe[0x3C:0x40], "little")
system = "win64" if exe[pe + 4:pe + 6] == b"\x64\x86" else "win32"
setup = f"wendax-{version}-{system}-setup.exe"
portable = f"wendax-{version}-{system}.zip"
release = homepage.rstrip("/") + f"/releases/{version}/"

winget_dir = os.path.join(tree, "manifests", "winget")
docs = {}
for kind, name in [("version", "BELORAN.Wendax.yaml"), ("installer", "BELORAN.Wendax.installer.yaml"),
                   ("defaultLocale", "BELORAN.Wendax.locale.en-US.yaml")]:
    try:
        docs[kind] = yaml.safe_load(open(os.path.join(winget_dir, name), encoding="utf-8"))
    except (OSError, yaml.YAMLError) as e:
        sys.exit(f"manifests: {name}: {e}")
    doc = docs[kind]
    check(doc.get("ManifestType") == kind, f"{name}: ManifestType {doc.get('ManifestType')!r}")
    check(doc.get("PackageIdentifier") == "BELORAN.Wendax", f"{name}: PackageIdentifier")
    check(doc.get("PackageVersion") == version, f"{name}: PackageVersion {doc.get('PackageVersion')!r}")
    check(doc.get("ManifestVersion") == docs["version"].get("ManifestVersion"), f"{name}: ManifestVersion")

check(docs["version"].get("DefaultLocale") == docs["defaultLocale"].get("PackageLocale"),
      "version and defaultLocale name different locales")
locale = docs["defaultLocale"]
for field in ["Publisher", "PackageName", "License", "ShortDescription"]:
    check(bool(locale.get(field)), f"locale: {field} missing")
check(locale.get("PackageUrl") == homepage, f"locale: PackageUrl {locale.get('PackageUrl')!r}")

inst = docs["installer"]
check(inst.get("InstallerType") == "nullsoft", f"installer: InstallerType {inst.get('InstallerType')!r}")
check(inst.get("Scope") == "user", f"installer: Scope {inst.get('Scope')!r}")
check((inst.get("InstallerSwitches") or {}).get("Silent") == "/S", "installer: silent switch")
check((inst.get("InstallerSwitches") or {}).get("SilentWithProgress") == "/S", "installer: silent-with-progress switch")
entries = inst.get("AppsAndFeaturesEntries") or []
check(len(entries) == 1 and entries[0].get("DisplayVersion") == version and entries[0].get("DisplayName") == "Wendax"
      and entries[0].get("ProductCode") == "Wendax",
      f"installer: Apps & features entry {entries}")
arch = {"win32": "x86", "win64": "x64"}[system]
ours = [i for i in inst.get("Installers") or [] if i.get("Architecture") == arch]
check(len(ours) == 1, f"installer: {len(ours)} installers for {arch}")
if ours:
    check(ours[0].get("InstallerUrl") == release + setup, f"installer: InstallerUrl {ours[0].get('InstallerUrl')!r}")
    check(str(ours[0].get("InstallerSha256", "")).lower() == sha256(os.path.join(tree, setup)),
          f"installer: InstallerSha256 is not that of {setup}")

try:
    scoop = json.load(open(os.path.join(tree, "manifests", "scoop", "wendax.json"), encoding="utf-8"))
except (OSError, ValueError) as e:
    sys.exit(f"manifests: scoop: {e}")
check(scoop.get("version") == version, f"scoop: version {scoop.get('version')!r}")
check(scoop.get("homepage") == homepage, "scoop: homepage")
check(scoop.get("bin") == "wendax.exe", f"scoop: bin {scoop.get('bin')!r}")
check(["wendax.exe", "Wendax"] in (scoop.get("shortcuts") or []), "scoop: shortcut")
bits = (scoop.get("architecture") or {}).get({"win32": "32bit", "win64": "64bit"}[system]) or {}
check(bits.get("url") == release + portable, f"scoop: url {bits.get('url')!r}")
check(bits.get("hash") == sha256(os.path.join(tree, portable)), f"scoop: hash is not that of {portable}")

for p in problems:
    print(f"manifests: {p}")
if problems:
    sys.exit(1)
print(f"manifests: ok ({version}, {setup}, {portable})")
