#!/usr/bin/env python3
"""Writes the winget and Scoop manifests of a release from what was just built.

    installer/manifests.py --source SRC --release-url URL --out DIR FILE...

The files are the installers (wendax-V-win32-setup.exe, the win64 one), the
portable zips (wendax-V-win32.zip, win64) and the per-machine packages
(wendax-V-win32.msi, win64) of the release, told apart by their names; a
release of both bitnesses lists both architectures. The version and the
release date come from the newest heading of SRC/CHANGELOG.md, the
installer's exit codes from SRC/installer/wendax.nsi, the packages' product
and upgrade codes from the packages themselves (msiinfo, msitools), every
hash from the file itself, and every address from URL, the build's release
address (WENDAX_RELEASE_URL): the homepage, with the release's files in
URL/releases/<version>/.

DIR/manifests/ gets winget/ (version, installer, en-US default locale and a
de-DE locale) and scoop/wendax.json. When URL is a reserved example address
(the placeholder https://wendax.example/, example.com, .test, localhost...),
which no package manager can download from, they go to
DIR/manifests-not-for-publishing/ instead, with a note saying why.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

from release_common import display_version, sha256

PACKAGE_ID = "BELORAN.Wendax"
PUBLISHER = "BELORAN"
LICENSE = "Freeware"
MANIFEST_VERSION = "1.12.0"
# The "Apps & features" key the installer writes (its ProductCode for winget).
PRODUCT_CODE = "Wendax"
# The per-machine package's folder property (installer/wendax.wxs).
MSI_INSTALL_LOCATION = 'INSTALLDIR="<INSTALLPATH>"'
SYSTEMS = {"win32": ("x86", "32bit"), "win64": ("x64", "64bit")}
SETTINGS_KEY = r"HKCU\Software\BELORAN\Wendax"
PUBLISHABLE_DIR = "manifests"
UNPUBLISHABLE_DIR = "manifests-not-for-publishing"
NOTE_FILE = "NOT-FOR-PUBLISHING.txt"

# Names set aside for examples and tests (RFC 2606, RFC 6761): top-level
# names, and second-level domains with everything below them.
RESERVED_TOP = ("example", "test", "invalid", "localhost")
RESERVED_DOMAINS = ("example.com", "example.net", "example.org")

# NSIS ends with 1 when the user cancels; the script's own exit codes that
# mean something to winget are its STOP_* names (installer/wendax.nsi).
CANCELLED = (1, "cancelledByUser")
STOP_RESPONSES = {"STOP_RUNNING_COPY": "packageInUse", "STOP_WRONG_WINDOWS": "systemNotSupported",
                  "STOP_DOWNGRADE": "downgrade"}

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


def release_of(source):
    """Version and date of the newest release: CHANGELOG.md's first "## " heading."""
    for line in open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8"):
        if line.startswith("## "):
            m = re.fullmatch(r"## ((?:0|[1-9]\d*)(?:\.(?:0|[1-9]\d*)){3}) \((\d{4}-\d\d-\d\d)\)", line.rstrip("\r\n"))
            if not m:
                sys.exit(f"manifests: CHANGELOG.md's newest heading {line.strip()!r} is not '## a.b.c.d (YYYY-MM-DD)'")
            return m.group(1), m.group(2)
    sys.exit("manifests: no release heading in CHANGELOG.md")


def return_codes(source):
    """The installer's exit codes that winget should know, with their meaning."""
    text = open(os.path.join(source, "installer", "wendax.nsi"), encoding="utf-8").read()
    codes = [CANCELLED]
    for name, code in re.findall(r"^!define\s+(STOP_\w+)\s+(\d+)\s*$", text, re.M):
        if name in STOP_RESPONSES:
            codes.append((int(code), STOP_RESPONSES[name]))
    return sorted(codes)


def msi_codes(path):
    """ProductCode, UpgradeCode and ProductVersion of a per-machine package, and
    the names its Apps & features entry may have (Names): its ProductName and
    each one a custom action sets in its place (the machine's language)."""
    def export(name):
        try:
            return subprocess.run(["msiinfo", "export", path, name], capture_output=True, text=True,
                                  check=True).stdout.splitlines()
        except (OSError, subprocess.CalledProcessError) as e:
            sys.exit(f"manifests: cannot read the {name} table of {path} with msiinfo (msitools): {e}")
    props = dict(line.split("\t", 1) for line in export("Property") if "\t" in line)
    try:
        codes = {name: props[name].strip() for name in ("ProductCode", "UpgradeCode", "ProductVersion", "ProductName")}
    except KeyError as e:
        sys.exit(f"manifests: {path} has no {e.args[0]}")
    # CustomAction: Action, Type, Source, Target
    rows = [line.split("\t") for line in export("CustomAction")[3:]]
    codes["Names"] = [codes["ProductName"]] + [r[3].strip() for r in rows if len(r) >= 4 and r[2] == "ProductName"]
    return codes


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


def winget(out, release, url, found, codes):
    version, date = release["version"], release["date"]

    def document(kind, body):
        head = (f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json\n"
                "# Made by installer/manifests.py from the files of the build.\n")
        ident = {"PackageIdentifier": PACKAGE_ID, "PackageVersion": version}
        tail = {"ManifestType": kind, "ManifestVersion": MANIFEST_VERSION}
        return head + yaml({**ident, **body, **tail})

    folder_url = url["releases"] + version + "/"
    # One version form for every entry, so that the range of each release's
    # entries is one version, apart from every other release's.
    shown = display_version(version)
    installers = []
    # Switches and modes are winget's defaults for each type: /S for nullsoft,
    # /quiet and /passive for msi, all three modes.
    for system in sorted(found):
        files = found[system]
        arch = SYSTEMS[system][0]
        installers.append({
            "Architecture": arch,
            "InstallerType": "nullsoft",
            "Scope": "user",
            "InstallerUrl": folder_url + os.path.basename(files["setup"]),
            "InstallerSha256": sha256(files["setup"]).upper(),
            "ExpectedReturnCodes": [{"InstallerReturnCode": code, "ReturnResponse": response}
                                    for code, response in codes],
            "ProductCode": PRODUCT_CODE,
            "AppsAndFeaturesEntries": [{"DisplayName": "Wendax", "Publisher": PUBLISHER,
                                        "DisplayVersion": shown, "ProductCode": PRODUCT_CODE}],
        })
        if "msi" in files:
            msi = msi_codes(files["msi"])
            if msi["ProductVersion"] != shown:
                sys.exit(f"manifests: {files['msi']} has the version {msi['ProductVersion']}, not {shown}")
            installers.append({
                "Architecture": arch,
                "InstallerType": "msi",
                "Scope": "machine",
                "InstallerUrl": folder_url + os.path.basename(files["msi"]),
                "InstallerSha256": sha256(files["msi"]).upper(),
                "InstallerSwitches": {"InstallLocation": MSI_INSTALL_LOCATION},
                "ProductCode": msi["ProductCode"],
                "AppsAndFeaturesEntries": [{"DisplayName": name, "Publisher": PUBLISHER,
                                            "DisplayVersion": msi["ProductVersion"],
                                            "ProductCode": msi["ProductCode"],
                                            "UpgradeCode": msi["UpgradeCode"]} for name in msi["Names"]],
            })
        installers.append({
            "Architecture": arch,
            "InstallerType": "zip",
            "NestedInstallerType": "portable",
            "NestedInstallerFiles": [{"RelativeFilePath": "wendax.exe", "PortableCommandAlias": "wendax"}],
            "InstallerUrl": folder_url + os.path.basename(files["zip"]),
            "InstallerSha256": sha256(files["zip"]).upper(),
            # The entry winget writes for the portable copy, told apart from the installer's.
            "AppsAndFeaturesEntries": [{"DisplayName": "Wendax (portable)", "Publisher": PUBLISHER,
                                        "DisplayVersion": shown}],
        })

    folder = os.path.join(out, "winget")
    write(os.path.join(folder, f"{PACKAGE_ID}.yaml"),
          document("version", {"DefaultLocale": "en-US"}))
    write(os.path.join(folder, f"{PACKAGE_ID}.installer.yaml"),
          document("installer", {"ReleaseDate": date, "Installers": installers}))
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
            "Copyright": f"Copyright (C) {date[:4]} {PUBLISHER}",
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


def scoop(out, release, url, found):
    version = release["version"]
    folder_url = url["releases"] + version + "/"
    # The Extras bucket's order: 64-bit before 32-bit.
    systems = sorted(found, reverse=True)
    manifest = {
        "version": version,
        "description": TEXTS["en-US"]["ShortDescription"],
        "homepage": url["home"],
        "license": {"identifier": LICENSE, "url": url["license"]},
        "notes": SCOOP_NOTES,
        "architecture": {
            SYSTEMS[system][1]: {
                "url": folder_url + os.path.basename(found[system]["zip"]),
                "hash": sha256(found[system]["zip"]),
            }
            for system in systems
        },
        "bin": "wendax.exe",
        "shortcuts": [["wendax.exe", "Wendax"]],
        # The change log's first heading is the newest release.
        "checkver": {"url": url["notes"], "regex": r"(?m)^## ([\d.]+) \("},
        "autoupdate": {
            "architecture": {
                SYSTEMS[system][1]: {"url": url["releases"] + f"$version/wendax-$version-{system}.zip"}
                for system in systems
            },
            # Every release publishes SHA256SUMS beside its files.
            "hash": {"url": "$baseurl/SHA256SUMS", "regex": r"$sha256\s+$basename"},
        },
    }
    write(os.path.join(out, "scoop", "wendax.json"), json.dumps(manifest, indent=4, ensure_ascii=False) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the release folder; the manifests go below it")
    ap.add_argument("--source", required=True, help="the source tree (CHANGELOG.md, installer/wendax.nsi)")
    ap.add_argument("--release-url", required=True, help="the release address, WENDAX_RELEASE_URL")
    ap.add_argument("files", nargs="+", help="the installers, zips and per-machine packages of the release")
    args = ap.parse_args()

    version, date = release_of(args.source)
    release = {"version": version, "date": date}
    url = addresses(args.release_url)
    found = {}
    kinds = {"-setup.exe": "setup", ".zip": "zip", ".msi": "msi"}
    for path in args.files:
        m = re.fullmatch(r"wendax-(.+)-(win32|win64)(-setup\.exe|\.zip|\.msi)", os.path.basename(path))
        if not m or m.group(1) != version or not os.path.isfile(path):
            sys.exit(f"manifests: {path} is not a wendax-{version}-win32/win64 installer, zip or package")
        found.setdefault(m.group(2), {})[kinds[m.group(3)]] = path
    for system, files in found.items():
        if "setup" not in files or "zip" not in files:
            sys.exit(f"manifests: {system} needs its installer and its zip")
        with zipfile.ZipFile(files["zip"]) as z:
            if "wendax.exe" not in z.namelist():
                sys.exit(f"manifests: {files['zip']} holds no wendax.exe")
    codes = return_codes(args.source)

    host = re.match(r"https://([^/:]+)", url["home"]).group(1)
    publishable = not reserved(host)
    out = os.path.join(args.out, PUBLISHABLE_DIR if publishable else UNPUBLISHABLE_DIR)
    # Manifests of an earlier run under the other name would be mistaken for these.
    for old in (os.path.join(args.out, PUBLISHABLE_DIR), os.path.join(args.out, UNPUBLISHABLE_DIR)):
        shutil.rmtree(old, ignore_errors=True)
    winget(out, release, url, found, codes)
    scoop(out, release, url, found)
    if not publishable:
        why = (f"Not for publishing: the release address {url['home']} is a reserved example "
               "address (RFC 2606/6761) that no package manager can download from.\n"
               "Set the real one and package again:\n"
               "    cmake --preset mingw-x86 -DWENDAX_RELEASE_URL=https://your.host/wendax/\n")
        write(os.path.join(out, NOTE_FILE), why)
        print("manifests: " + why.splitlines()[0])
    print(f"manifests: {version} of {date}, {', '.join(sorted(found))} -> {out}")


if __name__ == "__main__":
    main()
