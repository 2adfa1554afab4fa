#!/usr/bin/env python3
"""Reads a per-machine package's tables back with msitools (msiinfo export)
and checks what Windows Installer and its validation (ICE) rules expect of
it. Exit code 0 when every package passes.

    tests/install/check_msi_tables.py wendax-2.0.0.4-win64.msi ... [--published wendax-2.0.0.3-win64.msi ...]
"""
import os
import subprocess
import sys
import tempfile

# msidbComponentAttributes and msidbCustomActionType bits
REGISTRY_KEY_PATH = 4
CA_DEFERRED = 1024
CA_NO_IMPERSONATE = 2048
CA_DLL = 1
LOCATOR_64BIT = 16


def table(msi, name):
    """The rows of one table as dicts; [] when the package has no such table."""
    # A table with binary columns is written with its streams beside it.
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run(["msiinfo", "export", os.path.abspath(msi), name],
                             capture_output=True, text=True, cwd=scratch)
    if out.returncode != 0:
        return []
    lines = out.stdout.split("\r\n") if "\r\n" in out.stdout else out.stdout.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def check(msi):
    faults = []
    if not table(msi, "Property"):
        return ["not a package msiinfo can read"]

    def expect(ok, what):
        if not ok:
            faults.append(what)

    files = {r["File"]: r for r in table(msi, "File")}
    components = {r["Component"]: r for r in table(msi, "Component")}
    registry = {r["Registry"]: r for r in table(msi, "Registry")}
    properties = {r["Property"]: r["Value"] for r in table(msi, "Property")}
    actions = {r["Action"]: r for r in table(msi, "CustomAction")}
    sequence = {r["Action"]: r for r in table(msi, "InstallExecuteSequence")}

    def at(action):
        return int(sequence[action]["Sequence"]) if action in sequence else -1

    # Versioned files are compared by version; a hash is for unversioned ones only.
    exe = files.get("wendax.exe")
    expect(exe and exe["Version"], "wendax.exe has no version in the File table")
    hashed = {r["File_"] for r in table(msi, "MsiFileHash")}
    for name in hashed:
        expect(not files.get(name, {}).get("Version"), f"MsiFileHash has a row for the versioned {name}")
    expect("readme.txt" in hashed, "the unversioned readme.txt has no MsiFileHash row")

    # InstallLocation in Apps & features: ARPINSTALLLOCATION set to the folder
    # once it is known (after CostFinalize), before the product is registered.
    setter = [a for a, r in actions.items() if r["Source"] == "ARPINSTALLLOCATION"]
    expect(len(setter) == 1 and actions[setter[0]]["Target"] == "[INSTALLDIR]"
           and int(actions[setter[0]]["Type"]) & 0x3F == 51,
           "no custom action sets ARPINSTALLLOCATION to [INSTALLDIR]")
    if len(setter) == 1:
        expect(at("CostFinalize") < at(setter[0]) < at("RegisterProduct"),
               f"{setter[0]} is not sequenced between CostFinalize and RegisterProduct")

    # ICE43: a non-advertised shortcut's component has a registry key path
    # below HKCU, or HKMU (-1) for a package that may install per machine;
    # and no file of its own.
    shortcuts = table(msi, "Shortcut")
    expect(len(shortcuts) == 1, "not one shortcut")
    for s in shortcuts:
        c = components[s["Component_"]]
        expect(int(c["Attributes"]) & REGISTRY_KEY_PATH, f"shortcut {s['Shortcut']}'s component has a file key path")
        key = registry.get(c["KeyPath"])
        expect(key and key["Root"] in ("-1", "1") and key["Component_"] == s["Component_"],
               f"shortcut {s['Shortcut']}'s component has no HKCU/HKMU registry key path of its own")
        expect(all(f["Component_"] != s["Component_"] for f in files.values()),
               f"shortcut {s['Shortcut']} shares its component with a file")

    # Apps & features' icon: ARPPRODUCTICON names an icon of the package, and
    # the entry's DisplayIcon (what Wine shows) names the program.
    icons = {r["Name"] for r in table(msi, "Icon")}
    expect(properties.get("ARPPRODUCTICON") in icons, "ARPPRODUCTICON names no icon of the Icon table")
    display = [r for r in registry.values() if r["Name"] == "DisplayIcon"]
    expect(len(display) == 1 and display[0]["Root"] == "2"
           and display[0]["Key"].endswith("\\Uninstall\\[ProductCode]")
           and display[0]["Value"] == "[INSTALLDIR]wendax.exe,0",
           "no DisplayIcon in the product's Apps & features entry")

    # Start at logon is found in either registry view, whichever bitness
    # installed it before.
    locators = [r for r in table(msi, "RegLocator") if r["Key"].endswith("\\CurrentVersion\\Run")]
    expect(sorted(int(r["Type"]) & LOCATOR_64BIT for r in locators) == [0, LOCATOR_64BIT],
           "the Run value before is not searched in both registry views")

    # The public properties reach the server part of an elevated install only
    # when they are secure.
    secure = properties.get("SecureCustomProperties", "").split(";")
    for public in ("STARTATLOGON", "LANGUAGE"):
        expect(public in secure, f"{public} is not in SecureCustomProperties")

    # Every user's first language: the value the program reads, settled in
    # both sequences (the dialogs' and the server's) before anything is written.
    language = [r for r in registry.values() if r["Name"] == "Language"]
    expect(len(language) == 1 and language[0]["Root"] == "2" and language[0]["Key"] == "Software\\BELORAN\\Wendax",
           "no machine-wide Language value below HKLM\\Software\\BELORAN\\Wendax")
    ui_sequence = {r["Action"]: r for r in table(msi, "InstallUISequence")}
    machine = actions.get("MachineLanguage")
    expect(machine and int(machine["Type"]) & 0x3F == CA_DLL and not int(machine["Type"]) & CA_DEFERRED,
           "MachineLanguage is not an immediate DLL action")
    for name, seq in (("InstallExecuteSequence", sequence), ("InstallUISequence", ui_sequence)):
        row = seq.get("MachineLanguage", {})
        expect(row.get("Condition") == "NOT LANGUAGE" and 0 < int(row.get("Sequence", 0)) < int(seq.get("CostFinalize", {}).get("Sequence", 0)),
               f"MachineLanguage does not settle LANGUAGE before CostFinalize in {name}")

    # The older version is removed first, before this one's files go in.
    expect(at("InstallValidate") < at("RemoveExistingProducts") < at("InstallInitialize"),
           "RemoveExistingProducts is not between InstallValidate and InstallInitialize")

    # A program file that a running copy holds at removal is left for the next restart.
    remover = actions.get("RemoveProgramAtRestart")
    expect(remover and int(remover["Type"]) & 0x3F == CA_DLL
           and int(remover["Type"]) & (CA_DEFERRED | CA_NO_IMPERSONATE) == CA_DEFERRED | CA_NO_IMPERSONATE,
           "RemoveProgramAtRestart is not a deferred DLL action run as the system")
    expect(at("RemoveFiles") < at("RemoveProgramAtRestart") < at("InstallFinalize")
           and sequence.get("RemoveProgramAtRestart", {}).get("Condition") == 'REMOVE~="ALL"',
           "RemoveProgramAtRestart does not run after RemoveFiles on removal only")

    # The full user interface (a double-clicked package) shows a progress
    # before the server part starts, then one of the end dialogs.
    ui = {r["Action"]: int(r["Sequence"]) for r in table(msi, "InstallUISequence")}
    dialogs = {r["Dialog"] for r in table(msi, "Dialog")}
    for dialog, number in (("ExitDlg", -1), ("UserExitDlg", -2), ("FatalErrorDlg", -3)):
        expect(ui.get(dialog) == number and dialog in dialogs, f"no {dialog} at {number} in InstallUISequence")
    progress = [r["Dialog_"] for r in table(msi, "EventMapping") if r["Event"] == "SetProgress"]
    expect(len(progress) == 1 and 0 < ui.get(progress[0], 0) < ui.get("ExecuteAction", 0),
           "no dialog with a progress bar shows before ExecuteAction")
    # Before an install it asks first: a dialog whose one button goes on and
    # another stops (EndDialog Return and Exit), before the progress.
    events = table(msi, "ControlEvent")
    asking = [d for d in dialogs
              if {(e["Event"], e["Argument"]) for e in events if e["Dialog_"] == d} >= {("EndDialog", "Return"), ("EndDialog", "Exit")}
              and d not in ("ExitDlg", "UserExitDlg", "FatalErrorDlg")]
    first = [r for r in table(msi, "InstallUISequence") if r["Action"] in asking]
    expect(len(first) == 1 and first[0]["Condition"] == "NOT Installed" and progress
           and int(first[0]["Sequence"]) < ui.get(progress[0], 0),
           "no first dialog with Install and Cancel before the progress of an install")
    expect(properties.get("DefaultUIFont") in {r["TextStyle"] for r in table(msi, "TextStyle")},
           "DefaultUIFont names no text style")
    return faults


def codes(msi):
    """Version, platform, product code and package code of a package."""
    properties = {r["Property"]: r["Value"] for r in table(msi, "Property")}
    info = subprocess.run(["msiinfo", "suminfo", os.path.abspath(msi)], capture_output=True, text=True).stdout
    field = dict(line.split(": ", 1) for line in info.splitlines() if ": " in line)
    return (properties.get("ProductVersion"), field.get("Template", "").split(";")[0],
            properties.get("ProductCode"), field.get("Revision number (UUID)"))


def across(packages):
    """Windows refuses, and Wine's msiexec runs the installed package again, when
    a product code comes with another package: each version and platform has
    its own product code, and every build its own package code."""
    faults = []
    seen = {}
    for msi in packages:
        version, platform, product, package = codes(msi)
        for other, (v, p, prod, pack) in seen.items():
            if prod == product and (v, p) != (version, platform):
                faults.append(f"{msi}: product code {product} also names {other} ({v}, {p})")
            if pack == package:
                faults.append(f"{msi}: package code {package} also names {other}")
        seen[msi] = (version, platform, product, package)
    return faults


def main():
    """Packages to check; after --published, packages released before, whose
    codes this release's must not take."""
    args = sys.argv[1:]
    published = args[args.index("--published") + 1:] if "--published" in args else []
    packages = args[:len(args) - len(published) - (1 if "--published" in args else 0)]
    bad = 0
    for msi in packages:
        faults = check(msi)
        for f in faults:
            print(f"msi tables: {msi}: {f}")
        bad += bool(faults)
    shared = across(packages + published)
    for f in shared:
        print(f"msi tables: {f}")
    print(f"msi tables: {len(packages) - bad} of {len(packages)} packages pass"
          + (f", {len(shared)} codes shared" if shared else ""))
    return 1 if bad or shared or not packages else 0


if __name__ == "__main__":
    sys.exit(main())
