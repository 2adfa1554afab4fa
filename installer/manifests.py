#!/usr/bin/env python3
"""Writes the winget and Scoop manifests of a release from what was just built.

    installer/manifests.py --source SRC --release-url URL --out DIR FILE...

The files are the installers (wendax-V-win32-setup.exe, the win64 one) and
the portable zips (wendax-V-win32.zip, win64) of the release, told apart by
their names; a release of both bitnesses lists both architectures. The
version comes from res/version.h, every hash from the file itself, and every
address from URL, the build's release address (WENDAX_RELEASE_URL): the
homepage, with the release's files in URL/releases/<version>/.

DIR/manifests/ gets winget/ (version, installer, en-US default locale and a
de-DE locale) and scoop/wendax.json. When URL is a reserved example address
(the placeholder https://wendax.example/, example.com, .test, localhost...),
which no package manager can download from, they go to
DIR/manifests-not-for-publishing/ instead, with a note saying why.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import sys
import zipfile

PACKAGE_ID = "BELORAN.Wendax"
PUBLISHER = "BELORAN"
LICENSE = "Freeware"
MANIFEST_VERSION = "1.12.0"
# The "Apps & features" key the installer writes (its ProductCode for winget).
PRODUCT_CODE = "Wendax"
SYSTEMS = {"win32": ("x86", "32bit"), "win64": ("x64", "64bit")}
SETTINGS_KEY = r"HKCU\Software\BELORAN\Wendax"
PUBLISHABLE_DIR = "manifests"
UNPUBLISHABLE_DIR = "manifests-not-for-publishing"
NOTE_FILE = "NOT-FOR-PUBLISHING.txt"

# Names set aside for examples and tests (RFC 2606, RFC 6761): top-level
# names, and second-level domains with everything below them.
RESERVED_TOP = ("example", "test", "invalid", "localhost")
RESERVED_DOMAINS = ("example.com", "example.net", "example.org")

# The installer's exit codes that mean something to winget (installer/wendax.nsi).
RETURN_CODES = [(1, "cancelledByUser"), (2, "packageInUse"), (3, "systemNotSupported")]

TEXTS = {
    "en-US": {
        "ShortDescription": "Keeps Internet Explorer windows maximized.",
        "Description": (
            "Wendax shows each new Internet Explorer window maximized, once: at a click, "
            "automatically every second, or hidden in the background. It can also push the "
            "maximized windows to the bottom and close advert pop-ups. German and English interface."),
        "Tags": ["internet-explorer", "ie", "browser", "maximize", "window", "windows-management"],
    },
    "de-DE": {
        "ShortDescription": "Hält Internet-Explorer-Fenster maximiert.",
        "Description": (
            "Wendax zeigt jedes neue Fenster des Internet Explorers einmal maximiert: auf Knopfdruck, "
            "automatisch jede Sekunde oder unsichtbar im Hintergrund. Es kann die maximierten Fenster "
            "auch in den Hintergrund stellen und Werbefenster schließen. Oberfläche deutsch und englisch."),
        "Tags": ["internet-explorer", "ie", "browser", "maximieren", "fenster", "fensterverwaltung"],
    },
}

SCOOP_NOTES = [
    f"Wendax keeps its settings in the registry, {SETTINGS_KEY}, not in Scoop's folder: "
    "they stay across updates and after an uninstall.",
    f"To reset them: reg delete {SETTINGS_KEY} /f",
    "End a running Wendax before 'scoop update wendax': close its window (a copy hidden in "
    "the background comes back when you start Wendax again). A running copy keeps wendax.exe in use.",
]


def version_of(source):
    text = open(os.path.join(source, "res", "version.h"), encoding="utf-8").read()
    m = re.search(r"^#define\s+WENDAX_VERSION_BINARY\s+(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*$",
                  text, re.M)
    if not m:
        sys.exit("manifests: no WENDAX_VERSION_BINARY in res/version.h")
    return ".".join(m.groups())


def reserved(host):
    """True for a host name set aside for examples, tests and this machine."""
    host = host.lower().rstrip(".")
    return (host.rsplit(".", 1)[-1] in RESERVED_TOP or
            any(host == d or host.endswith("." + d) for d in RESERVED_DOMAINS))


def addresses(url):
    """Every address of a release, derived from the release address alone."""
    if not re.fullmatch(r"https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?(/[A-Za-z0-9._~/-]*)?", url):
        sys.exit(f"manifests: {url!r} is not an https address of the form https://host[:port][/path/]")
    home = url.rstrip("/") + "/"
    return {
        "home": home,
        "support": home + "support/",
        "notes": home + "CHANGELOG.md",
        "license": home + "LICENSE.txt",
        "releases": home + "releases/",
    }


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def yaml(value, indent=0):
    """YAML block style; every text in double quotes, safe for any text."""
    pad = "  " * indent
    out = ""
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                out += f"{pad}{key}:\n" + yaml(item, indent + 1)
            else:
                out += f"{pad}{key}: {scalar(item)}\n"
    else:
        for item in value:
            if isinstance(item, dict):
                # The first key on the dash's line, the rest below it.
                body = yaml(item, indent + 1)
                out += f"{pad}- " + body[len(pad) + 2:]
            else:
                out += f"{pad}- {scalar(item)}\n"
    return out


def scalar(value):
    return str(value) if isinstance(value, int) else json.dumps(value, ensure_ascii=False)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def winget(out, version, url, found):
    def document(kind, body):
        head = (f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json\n"
                "# Made by installer/manifests.py from the files of the build.\n")
        ident = {"PackageIdentifier": PACKAGE_ID, "PackageVersion": version}
        tail = {"ManifestType": kind, "ManifestVersion": MANIFEST_VERSION}
        return head + yaml({**ident, **body, **tail})

    release = url["releases"] + version + "/"
    installers = []
    for system in sorted(found):
        setup, portable = found[system]
        arch = SYSTEMS[system][0]
        installers.append({
            "Architecture": arch,
            "InstallerType": "nullsoft",
            "Scope": "user",
            "InstallerUrl": release + os.path.basename(setup),
            "InstallerSha256": sha256(setup).upper(),
            "InstallModes": ["interactive", "silent", "silentWithProgress"],
            "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S"},
            "ExpectedReturnCodes": [{"InstallerReturnCode": code, "ReturnResponse": response}
                                    for code, response in RETURN_CODES],
            "UpgradeBehavior": "install",
            "ProductCode": PRODUCT_CODE,
            "AppsAndFeaturesEntries": [{"DisplayName": "Wendax", "Publisher": PUBLISHER,
                                        "DisplayVersion": version, "ProductCode": PRODUCT_CODE}],
        })
        installers.append({
            "Architecture": arch,
            "InstallerType": "zip",
            "NestedInstallerType": "portable",
            "NestedInstallerFiles": [{"RelativeFilePath": "wendax.exe", "PortableCommandAlias": "wendax"}],
            "InstallerUrl": release + os.path.basename(portable),
            "InstallerSha256": sha256(portable).upper(),
        })

    folder = os.path.join(out, "winget")
    write(os.path.join(folder, f"{PACKAGE_ID}.yaml"),
          document("version", {"DefaultLocale": "en-US"}))
    write(os.path.join(folder, f"{PACKAGE_ID}.installer.yaml"),
          document("installer", {"Installers": installers}))
    for locale, texts in TEXTS.items():
        body = {
            "PackageLocale": locale,
            "Publisher": PUBLISHER,
            "PublisherUrl": url["home"],
            "PublisherSupportUrl": url["support"],
            "PackageName": "Wendax",
            "PackageUrl": url["home"],
            "License": LICENSE,
            "LicenseUrl": url["license"],
            "Copyright": "Copyright (C) " + PUBLISHER,
            "ShortDescription": texts["ShortDescription"],
            "Description": texts["Description"],
        }
        kind = "locale"
        if locale == "en-US":
            kind = "defaultLocale"
            body["Moniker"] = "wendax"
        body["Tags"] = texts["Tags"]
        body["ReleaseNotesUrl"] = url["notes"]
        write(os.path.join(folder, f"{PACKAGE_ID}.locale.{locale}.yaml"), document(kind, body))


def scoop(out, version, url, found):
    release = url["releases"] + version + "/"
    manifest = {
        "version": version,
        "description": TEXTS["en-US"]["ShortDescription"],
        "homepage": url["home"],
        "license": {"identifier": LICENSE, "url": url["license"]},
        "notes": SCOOP_NOTES,
        "architecture": {
            SYSTEMS[system][1]: {
                "url": release + os.path.basename(found[system][1]),
                "hash": sha256(found[system][1]),
            }
            for system in sorted(found)
        },
        "bin": "wendax.exe",
        "shortcuts": [["wendax.exe", "Wendax"]],
        # The change log's first heading is the newest release.
        "checkver": {"url": url["notes"], "regex": r"(?m)^## ([\d.]+)\s*$"},
        "autoupdate": {
            "architecture": {
                SYSTEMS[system][1]: {"url": url["releases"] + f"$version/wendax-$version-{system}.zip"}
                for system in sorted(found)
            },
            # Every release publishes SHA256SUMS beside its files.
            "hash": {"url": "$baseurl/SHA256SUMS", "regex": r"$sha256\s+$basename"},
        },
    }
    write(os.path.join(out, "scoop", "wendax.json"), json.dumps(manifest, indent=4, ensure_ascii=False) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the release folder; the manifests go below it")
    ap.add_argument("--source", required=True, help="the source tree (res/version.h)")
    ap.add_argument("--release-url", required=True, help="the release address, WENDAX_RELEASE_URL")
    ap.add_argument("files", nargs="+", help="the installers and zips of the release")
    args = ap.parse_args()

    version = version_of(args.source)
    url = addresses(args.release_url)
    setups, zips = {}, {}
    for path in args.files:
        m = re.fullmatch(r"wendax-(.+)-(win32|win64)(-setup\.exe|\.zip)", os.path.basename(path))
        if not m or m.group(1) != version or not os.path.isfile(path):
            sys.exit(f"manifests: {path} is not a wendax-{version}-win32/win64 installer or zip")
        (setups if m.group(3) == "-setup.exe" else zips)[m.group(2)] = path
    if set(setups) != set(zips):
        sys.exit("manifests: each bitness needs its installer and its zip")
    found = {system: (setups[system], zips[system]) for system in setups}
    for system, (_, portable) in found.items():
        with zipfile.ZipFile(portable) as z:
            if "wendax.exe" not in z.namelist():
                sys.exit(f"manifests: {portable} holds no wendax.exe")

    host = re.match(r"https://([^/:]+)", url["home"]).group(1)
    publishable = not reserved(host)
    out = os.path.join(args.out, PUBLISHABLE_DIR if publishable else UNPUBLISHABLE_DIR)
    # Manifests of an earlier run under the other name would be mistaken for these.
    for old in (os.path.join(args.out, PUBLISHABLE_DIR), os.path.join(args.out, UNPUBLISHABLE_DIR)):
        shutil.rmtree(old, ignore_errors=True)
    winget(out, version, url, found)
    scoop(out, version, url, found)
    if not publishable:
        why = (f"Not for publishing: the release address {url['home']} is a reserved example "
               "address (RFC 2606/6761) that no package manager can download from.\n"
               "Set the real one and package again:\n"
               "    cmake --preset mingw-x86 -DWENDAX_RELEASE_URL=https://your.host/wendax/\n")
        write(os.path.join(out, NOTE_FILE), why)
        print("manifests: " + why.splitlines()[0])
    print(f"manifests: {version}, {', '.join(sorted(found))} -> {out}")


if __name__ == "__main__":
    main()
