#!/usr/bin/env python3
"""Checks the winget and Scoop manifests a Windows build tree's package made.

    tests/install/check_manifests.py build/mingw-x86 [FOLDER]

FOLDER is the release folder the package went to, the tree itself unless
packaged elsewhere (cpack -B FOLDER).

Validates them against winget's and Scoop's own schemas (tests/install/schemas/)
and holds every version, file name, address and hash to what was built,
found apart from the generator: CHANGELOG.md's newest heading (version and
date), the tree's installer, zip, per-machine package (its properties read
with msiinfo) and SHA256SUMS, the tree's release address (WENDAX_RELEASE_URL),
the installer script's exit codes and the package descriptor's upgrade code
and folder. Manifests in the publishable folder
must name no reserved example domain anywhere; a placeholder address must
put them into the folder marked not for publishing. Prints what is wrong, or
one line "manifests: ok"; exit code 0 when ok.

check() does the same for any release folder (tests/install/manifests_test.py).
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import zipfile

import jsonschema
import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "installer"))
from release_common import texts_in  # noqa: E402
SCHEMAS = os.path.join(ROOT, "tests", "install", "schemas")
WINGET_FILES = {
    "version": "BELORAN.Wendax.yaml",
    "installer": "BELORAN.Wendax.installer.yaml",
    "defaultLocale": "BELORAN.Wendax.locale.en-US.yaml",
    "locale": "BELORAN.Wendax.locale.de-DE.yaml",
}
SETTINGS_KEY = r"HKCU\Software\BELORAN\Wendax"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def release_of(root):
    """Version and date of CHANGELOG.md's newest heading."""
    heading = next(line for line in read(os.path.join(root, "CHANGELOG.md")).splitlines() if line.startswith("## "))
    m = re.fullmatch(r"## (\d+\.\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d)\)", heading)
    return m.group(1), m.group(2)


def version_of(root):
    return release_of(root)[0]


def msi_version(version):
    """The three parts Windows Installer keeps: a.b.(c*1000+d)."""
    a, b, c, d = map(int, version.split("."))
    return f"{a}.{b}.{c * 1000 + d}"


def table_rows(path, name):
    """The rows of one table of a package as dicts."""
    lines = subprocess.run(["msiinfo", "export", path, name], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def msi_properties(path):
    table = subprocess.run(["msiinfo", "export", path, "Property"], capture_output=True, text=True, check=True).stdout
    return dict(line.split("\t", 1) for line in table.splitlines() if "\t" in line)


def descriptor():
    """The per-machine package's upgrade code and the Ids of its folders."""
    wxs = read(os.path.join(ROOT, "installer", "wendax.wxs"))
    upgrade = re.search(r'UpgradeCode="([0-9A-Fa-f-]{36})"', wxs).group(1).upper()
    return "{" + upgrade + "}", set(re.findall(r'<Directory Id="([A-Z_]+)"', wxs))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def reserved_host(host):
    """Names set aside for examples and tests (RFC 2606, RFC 6761)."""
    labels = host.lower().rstrip(".").split(".")
    if labels[-1] in ("example", "test", "invalid", "localhost"):
        return True
    return len(labels) >= 2 and labels[-2] == "example" and labels[-1] in ("com", "net", "org")


def winget_version(text):
    """A key that orders versions as winget does: parts split at dots, each
    a number with an optional text after it (a part with a text before the
    same part without), missing and trailing zero parts as 0."""
    parts = []
    for part in text.strip().split("."):
        m = re.match(r"(\d*)(.*)", part)
        parts.append((int(m.group(1) or 0), m.group(2) == "", m.group(2).lower()))
    while parts and parts[-1] == (0, True, ""):
        parts.pop()
    return parts


def display_version_range(installer_doc):
    """(lowest, highest) DisplayVersion of a package version's Apps & features
    entries, by winget's order: the range winget maps to that version."""
    shown = [entry["DisplayVersion"] for installer in installer_doc.get("Installers") or []
             for entry in installer.get("AppsAndFeaturesEntries") or [] if "DisplayVersion" in entry]
    if not shown:
        return None
    ordered = sorted(shown, key=winget_version)
    return ordered[0], ordered[-1]


def ranges_overlap(one, other):
    """Whether two DisplayVersion ranges share a version: what winget's
    validation refuses between two versions of a package."""
    key = winget_version
    return key(one[0]) <= key(other[1]) and key(other[0]) <= key(one[1])


def schema_problems(document, schema_file, name):
    schema = json.loads(read(os.path.join(SCHEMAS, schema_file)))
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    return [f"{name}: {'/'.join(str(p) for p in e.absolute_path) or '(top)'}: {e.message}"
            for e in sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))]


def installer_exit_codes():
    """The exit codes wendax.nsi stops with, by name."""
    text = read(os.path.join(ROOT, "installer", "wendax.nsi"))
    return {name: int(code) for name, code in re.findall(r"^!define\s+(STOP_\w+)\s+(\d+)\s*$", text, re.M)}


def scoop_hash_from(sums_text, regex, url):
    """The hash Scoop's autoupdate would read from SHA256SUMS for `url`."""
    basename = url.rsplit("/", 1)[-1]
    regex = regex.replace("$sha256", "([a-fA-F0-9]{64})").replace("$basename", re.escape(basename))
    m = re.search(regex, sums_text, re.I)
    return m.group(1).lower() if m else None


SCOOP_ORDER = ["version", "description", "homepage", "license", "notes", "architecture", "bin", "shortcuts",
               "checkver", "autoupdate"]


def check(folder, address, version, release, changelog=os.path.join(ROOT, "CHANGELOG.md"), date=None):
    """Problems of the manifests of the release folder `folder`, made for the
    release address `address` (closing slash) and version `version` of `date`,
    from `release`, {system: {"setup": path, "zip": path[, "msi": path]}},
    beside which folder/SHA256SUMS lies."""
    problems = []
    date = date or release_of(ROOT)[1]

    def expect(ok, what):
        if not ok:
            problems.append(what)

    host = re.match(r"https://([^/:]+)", address).group(1)
    publishable = not reserved_host(host)
    published = os.path.join(folder, "manifests")
    withheld = os.path.join(folder, "manifests-not-for-publishing")
    if publishable:
        expect(not os.path.exists(withheld), "manifests-not-for-publishing/ beside publishable manifests")
        where = published
    else:
        expect(not os.path.exists(published), f"manifests/ made for the reserved address {address}")
        expect(os.path.isfile(os.path.join(withheld, "NOT-FOR-PUBLISHING.txt")),
               "manifests-not-for-publishing/ says nowhere why")
        where = withheld
    if not os.path.isdir(where):
        return problems + [f"no {os.path.basename(where)}/ in {folder}"]

    docs = {}
    for kind, name in WINGET_FILES.items():
        try:
            docs[kind] = yaml.safe_load(read(os.path.join(where, "winget", name)))
        except (OSError, yaml.YAMLError) as e:
            return problems + [f"{name}: {e}"]
    try:
        scoop = json.loads(read(os.path.join(where, "scoop", "wendax.json")))
    except (OSError, ValueError) as e:
        return problems + [f"scoop: {e}"]

    for kind, doc in docs.items():
        name = WINGET_FILES[kind]
        problems += schema_problems(doc, f"winget-1.12.0/manifest.{kind}.1.12.0.json", name)
        expect(doc.get("ManifestType") == kind, f"{name}: ManifestType {doc.get('ManifestType')!r}")
        expect(doc.get("ManifestVersion") == "1.12.0", f"{name}: ManifestVersion {doc.get('ManifestVersion')!r}")
        expect(doc.get("PackageIdentifier") == "BELORAN.Wendax", f"{name}: PackageIdentifier")
        expect(doc.get("PackageVersion") == version, f"{name}: PackageVersion {doc.get('PackageVersion')!r}")
    problems += schema_problems(scoop, "scoop/schema.json", "scoop")

    # Every address of a publishable manifest is one a package manager can reach.
    if publishable:
        for name, doc in [*((WINGET_FILES[k], d) for k, d in docs.items()), ("scoop", scoop)]:
            for text in texts_in(doc):
                for h in re.findall(r"https?://([^/:\s\"']+)", text):
                    expect(not reserved_host(h), f"{name}: publishable, but names the reserved host {h}")

    expect(docs["version"].get("DefaultLocale") == "en-US", "version: DefaultLocale is not en-US")
    locales = {docs["defaultLocale"].get("PackageLocale"), docs["locale"].get("PackageLocale")}
    expect(locales == {"en-US", "de-DE"}, f"locales {sorted(map(str, locales))}")
    for kind in ("defaultLocale", "locale"):
        doc, name = docs[kind], WINGET_FILES[kind]
        for field, want in [("Publisher", "BELORAN"), ("PublisherUrl", address), ("PackageUrl", address),
                            ("PublisherSupportUrl", address + "support/"),
                            ("ReleaseNotesUrl", address + "CHANGELOG.md"),
                            ("LicenseUrl", address + "LICENSE.txt"), ("License", "Freeware")]:
            expect(doc.get(field) == want, f"{name}: {field} {doc.get(field)!r}, not {want!r}")
        for field in ("ShortDescription", "Description", "Tags"):
            expect(bool(doc.get(field)), f"{name}: no {field}")
        expect(doc.get("Copyright") == f"Copyright (C) {date[:4]} BELORAN", f"{name}: Copyright {doc.get('Copyright')!r}")
    expect(docs["locale"].get("ShortDescription") != docs["defaultLocale"].get("ShortDescription"),
           "de-DE: ShortDescription is the English one")

    codes = installer_exit_codes()
    want_codes = {codes.get("STOP_RUNNING_COPY"): "packageInUse", codes.get("STOP_WRONG_WINDOWS"): "systemNotSupported",
                  1: "cancelledByUser"}
    if "STOP_DOWNGRADE" in codes:
        want_codes[codes["STOP_DOWNGRADE"]] = "downgrade"
    release_url = address + f"releases/{version}/"
    expect(str(docs["installer"].get("ReleaseDate")) == date,
           f"installer: ReleaseDate {docs['installer'].get('ReleaseDate')!r}, not {date}")
    installers = docs["installer"].get("Installers") or []
    upgrade_code, folders = descriptor()
    for system, files in sorted(release.items()):
        setup, portable, package = files["setup"], files["zip"], files.get("msi")
        arch = {"win32": "x86", "win64": "x64"}[system]
        mine = {i.get("InstallerType"): i for i in installers if i.get("Architecture") == arch}
        offered = ["msi", "nullsoft", "zip"] if package else ["nullsoft", "zip"]
        expect(sorted(mine) == offered, f"installer: {arch} offers {sorted(map(str, mine))}, not {offered}")
        nsis, zipped = mine.get("nullsoft", {}), mine.get("zip", {})
        # Nothing that only repeats winget's defaults for the type.
        for entry, kind in ((nsis, "nullsoft"), (zipped, "zip"), (mine.get("msi", {}), "msi")):
            for field in ("InstallModes", "UpgradeBehavior"):
                expect(field not in entry, f"installer: {arch} {kind} repeats the default {field}")
            expect(not {"Silent", "SilentWithProgress"} & set(entry.get("InstallerSwitches") or {}),
                   f"installer: {arch} {kind} repeats default switches {entry.get('InstallerSwitches')}")
        expect(nsis.get("InstallerUrl") == release_url + os.path.basename(setup),
               f"installer: {arch} InstallerUrl {nsis.get('InstallerUrl')!r}")
        expect(str(nsis.get("InstallerSha256", "")).lower() == sha256(setup),
               f"installer: {arch} InstallerSha256 is not that of {os.path.basename(setup)}")
        expect(nsis.get("Scope") == "user", f"installer: {arch} Scope {nsis.get('Scope')!r}")
        declared = {c.get("InstallerReturnCode"): c.get("ReturnResponse") for c in nsis.get("ExpectedReturnCodes") or []}
        for code, response in want_codes.items():
            expect(code is not None and declared.get(code) == response,
                   f"installer: {arch} exit code {code} is not declared {response} ({declared})")
        entries = nsis.get("AppsAndFeaturesEntries") or []
        expect(entries == [{"DisplayName": "Wendax", "Publisher": "BELORAN", "DisplayVersion": msi_version(version),
                            "ProductCode": "Wendax"}] and nsis.get("ProductCode") == "Wendax",
               f"installer: {arch} Apps & features entry {entries}")

        expect(zipped.get("InstallerUrl") == release_url + os.path.basename(portable),
               f"installer: {arch} zip InstallerUrl {zipped.get('InstallerUrl')!r}")
        expect(str(zipped.get("InstallerSha256", "")).lower() == sha256(portable),
               f"installer: {arch} zip InstallerSha256 is not that of {os.path.basename(portable)}")
        expect(zipped.get("NestedInstallerType") == "portable", f"installer: {arch} zip is not portable")
        nested = zipped.get("NestedInstallerFiles") or []
        with zipfile.ZipFile(portable) as z:
            inside = z.namelist()
        expect(zipped.get("AppsAndFeaturesEntries") == [{"DisplayName": "Wendax (portable)", "Publisher": "BELORAN",
                                                         "DisplayVersion": msi_version(version)}],
               f"installer: {arch} zip Apps & features entry {zipped.get('AppsAndFeaturesEntries')}")
        expect(len(nested) == 1 and nested[0].get("RelativeFilePath") in inside
               and nested[0].get("RelativeFilePath", "").endswith(".exe") and nested[0].get("PortableCommandAlias") == "wendax",
               f"installer: {arch} nested files {nested}, the zip holds {inside}")

        if package:
            machine = mine.get("msi", {})
            props = msi_properties(package)
            product = props.get("ProductCode", "")
            expect(re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", product) is not None,
                   f"{os.path.basename(package)}: ProductCode {product!r} is not a GUID")
            expect(props.get("UpgradeCode") == upgrade_code,
                   f"{os.path.basename(package)}: UpgradeCode {props.get('UpgradeCode')!r}, wendax.wxs {upgrade_code}")
            expect(props.get("ProductVersion") == msi_version(version),
                   f"{os.path.basename(package)}: ProductVersion {props.get('ProductVersion')!r}")
            expect(machine.get("Scope") == "machine", f"installer: {arch} msi Scope {machine.get('Scope')!r}")
            expect(machine.get("InstallerUrl") == release_url + os.path.basename(package),
                   f"installer: {arch} msi InstallerUrl {machine.get('InstallerUrl')!r}")
            expect(str(machine.get("InstallerSha256", "")).lower() == sha256(package),
                   f"installer: {arch} msi InstallerSha256 is not that of {os.path.basename(package)}")
            expect(machine.get("ProductCode") == product, f"installer: {arch} msi ProductCode {machine.get('ProductCode')!r}")
            # One entry for each name the package may register (its ProductName, or
            # the one a custom action sets), each told apart from the user's own "Wendax".
            names = [props.get("ProductName", "")] + [
                a["Target"] for a in table_rows(package, "CustomAction") if a.get("Source") == "ProductName"]
            expect(all(n.startswith("Wendax (") for n in names),
                   f"{os.path.basename(package)}: Apps & features names {names} are not told apart from Wendax")
            expect(machine.get("AppsAndFeaturesEntries") == [
                {"DisplayName": name, "Publisher": "BELORAN", "DisplayVersion": msi_version(version),
                 "ProductCode": product, "UpgradeCode": upgrade_code} for name in names],
                f"installer: {arch} msi Apps & features entry {machine.get('AppsAndFeaturesEntries')}")
            location = (machine.get("InstallerSwitches") or {}).get("InstallLocation", "")
            m = re.fullmatch(r'([A-Z_]+)="<INSTALLPATH>"', location)
            expect(m is not None and m.group(1) in folders,
                   f"installer: {arch} msi InstallLocation {location!r} names no folder of wendax.wxs")

        bits = {"win32": "32bit", "win64": "64bit"}[system]
        ours = (scoop.get("architecture") or {}).get(bits) or {}
        expect(ours.get("url") == release_url + os.path.basename(portable), f"scoop: {bits} url {ours.get('url')!r}")
        expect(ours.get("hash") == sha256(portable), f"scoop: {bits} hash is not that of {os.path.basename(portable)}")
        # Autoupdate, as Scoop runs it for this very version, finds this release.
        auto = scoop.get("autoupdate") or {}
        pattern = ((auto.get("architecture") or {}).get(bits) or {}).get("url", "")
        expect(pattern.replace("$version", version) == ours.get("url"),
               f"scoop: autoupdate {bits} url {pattern!r} does not give this release's")
        hashing = auto.get("hash") or {}
        sums = os.path.join(folder, "SHA256SUMS")
        expect(hashing.get("url") == "$baseurl/SHA256SUMS", f"scoop: autoupdate hash url {hashing.get('url')!r}")
        if os.path.isfile(sums):
            found = scoop_hash_from(read(sums), hashing.get("regex", ""), ours.get("url", ""))
            expect(found == sha256(portable), f"scoop: autoupdate reads {found} from SHA256SUMS for {bits}")
        else:
            problems.append(f"no SHA256SUMS in {folder}")
    expect(len(installers) == sum(len(files) for files in release.values()),
           f"installer: {len(installers)} installers for {sorted(release)}")
    expect([k for k in scoop if k in SCOOP_ORDER] == [k for k in SCOOP_ORDER if k in scoop],
           f"scoop: fields in the order {list(scoop)}")
    for part in ("architecture", "autoupdate"):
        arches = list(((scoop.get("autoupdate") or {}) if part == "autoupdate" else scoop).get("architecture") or {})
        expect(arches == sorted(arches, reverse=True), f"scoop: {part} lists {arches}, 64-bit first")
    expect(set((scoop.get("architecture") or {})) == {{"win32": "32bit", "win64": "64bit"}[s] for s in release},
           f"scoop: architectures {sorted(scoop.get('architecture') or {})}")

    expect(scoop.get("version") == version, f"scoop: version {scoop.get('version')!r}")
    expect(scoop.get("homepage") == address, f"scoop: homepage {scoop.get('homepage')!r}")
    expect(scoop.get("license") == {"identifier": "Freeware", "url": address + "LICENSE.txt"},
           f"scoop: license {scoop.get('license')}")
    expect(scoop.get("bin") == "wendax.exe", f"scoop: bin {scoop.get('bin')!r}")
    expect(["wendax.exe", "Wendax"] in (scoop.get("shortcuts") or []), "scoop: shortcut")
    notes = " ".join(scoop.get("notes") or [])
    for needed in (SETTINGS_KEY, f"reg delete {SETTINGS_KEY} /f", "scoop update"):
        expect(needed in notes, f"scoop: notes do not say {needed!r}")
    checkver = scoop.get("checkver") or {}
    expect(checkver.get("url") == address + "CHANGELOG.md", f"scoop: checkver url {checkver.get('url')!r}")
    m = re.search(checkver.get("regex", "(?!)"), read(changelog))
    expect(m is not None and m.group(1) == version,
           f"scoop: checkver reads {m and m.group(1)!r} from CHANGELOG.md, not {version}")
    return problems


def tree_release(tree, folder):
    """Version, release address and {system: (setup, zip)} of a build tree
    packaged into `folder`."""
    version = version_of(ROOT)
    cache = open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8", errors="replace").read()
    address = re.search(r"^WENDAX_RELEASE_ADDRESS:INTERNAL=(.*)$", cache, re.M).group(1).strip()
    exe = open(os.path.join(tree, "wendax.exe"), "rb").read()
    pe = int.from_bytes(exe[0x3C:0x40], "little")
    system = "win64" if exe[pe + 4:pe + 6] == b"\x64\x86" else "win32"
    files = {"setup": os.path.join(folder, f"wendax-{version}-{system}-setup.exe"),
             "zip": os.path.join(folder, f"wendax-{version}-{system}.zip")}
    package = os.path.join(folder, f"wendax-{version}-{system}.msi")
    if os.path.isfile(package):
        files["msi"] = package
    return version, address, {system: files}


def main():
    tree = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else tree
    version, address, release = tree_release(tree, folder)
    problems = check(folder, address, version, release)
    for p in problems:
        print(f"manifests: {p}")
    if problems:
        sys.exit(1)
    names = ", ".join(os.path.basename(f) for files in release.values() for f in files.values())
    print(f"manifests: ok ({version}, {address}, {names})")


if __name__ == "__main__":
    main()
