#!/usr/bin/env python3
"""Holds the size table of docs/installer.md to what a Windows build tree's
package makes.

    tests/install/check_sizes.py [--write] TREE [SIGNED]

TREE is the build tree after `--target package`, SIGNED the same package
signed (scripts/check-package.sh makes it in TREE/signed-package). The
table's column of the tree's system (win32 or win64) must give each file's
size to within SLACK (1%, at least SLACK_BYTES): a build differs from the
next by a few bytes where an installer packs its files' times, a signature
its certificate and time stamp, and a package whole sectors, while a change
of the program that moves its size by more than that is drift. --write puts
the tree's sizes into the table instead. Prints "sizes: ok (...)" or each
figure that drifted; exit code 0 when ok.
"""
import os
import re
import struct
import subprocess
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOC = os.path.join(ROOT, "docs", "installer.md")
SLACK = 0.01
SLACK_BYTES = 64
SYSTEMS = ("win32", "win64")


def version_of(tree):
    cache = open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8", errors="replace").read()
    return re.search(r"^CMAKE_PROJECT_VERSION:\w+=(.*)$", cache, re.M).group(1).strip()


def system_of(tree):
    exe = open(os.path.join(tree, "wendax.exe"), "rb").read()
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    return "win64" if struct.unpack_from("<H", exe, pe + 4)[0] == 0x8664 else "win32"


def zipped_size(path, name):
    with zipfile.ZipFile(path) as z:
        return z.getinfo(name).file_size


def stream_size(package, stream):
    data = subprocess.run(["msiinfo", "extract", package, stream], capture_output=True, check=True).stdout
    return len(data)


def measured(tree, signed):
    """{row name: (bytes, signed?)} of the table, from the files themselves."""
    base = f"wendax-{version_of(tree)}-{system_of(tree)}"
    rows = {}
    for folder, is_signed in ((tree, False), (signed, True)):
        def size(name):
            return os.path.getsize(os.path.join(folder, name))

        mark = ", signed" if is_signed else ""
        rows["wendax.exe" + mark] = (zipped_size(os.path.join(folder, base + ".zip"), "wendax.exe"), is_signed)
        rows["zip" + (", signed program" if is_signed else "")] = (size(base + ".zip"), is_signed)
        rows["setup.exe" + mark] = (size(base + "-setup.exe"), is_signed)
        rows[".msi" + mark] = (size(base + ".msi"), is_signed)
        rows["custom action DLL inside the .msi" + mark] = (
            stream_size(os.path.join(folder, base + ".msi"), "Binary.Actions"), is_signed)
    rows["uninstall.exe inside, signed"] = (
        os.path.getsize(os.path.join(signed, "installer-stage", "uninstall.exe")), True)
    return rows


def table(text):
    """(start, end) offsets of the size table and its rows: {name: [win32, win64]}."""
    m = re.search(r"^\| file \| win32 \| win64 \|\n\|[-|]+\|\n((?:\|.*\|\n)+)", text, re.M)
    if not m:
        sys.exit(f"sizes: no table '| file | win32 | win64 |' in {DOC}")
    rows = {}
    for line in m.group(1).splitlines():
        cells = [c.strip() for c in line.strip("|").split("|")]
        rows[cells[0]] = cells[1:3]
    return m.start(1), m.end(1), rows


def figure(cell):
    return int(cell.replace(",", "")) if re.fullmatch(r"\d{1,3}(,\d{3})*", cell) else None


def main():
    args = sys.argv[1:]
    write = args[:1] == ["--write"]
    if write:
        args = args[1:]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    tree = os.path.abspath(args[0])
    signed = os.path.abspath(args[1]) if len(args) == 2 else os.path.join(tree, "signed-package")
    system = system_of(tree)
    column = SYSTEMS.index(system)
    sizes = measured(tree, signed)
    text = open(DOC, encoding="utf-8").read()
    start, end, rows = table(text)

    if write:
        for name, (size, _) in sizes.items():
            rows.setdefault(name, ["", ""])[column] = f"{size:,}"
        body = "".join(f"| {name} | {cells[0]} | {cells[1]} |\n" for name, cells in rows.items())
        with open(DOC, "w", encoding="utf-8", newline="\n") as f:
            f.write(text[:start] + body + text[end:])
        print(f"sizes: {system} written into {os.path.relpath(DOC, ROOT)}")
        return

    problems = []
    for name, (size, _) in sizes.items():
        cell = rows.get(name, [None, None])[column]
        written = figure(cell) if cell else None
        slack = max(int(size * SLACK), SLACK_BYTES)
        if written is None or abs(written - size) > slack:
            problems.append(f"{name} ({system}): docs/installer.md says {cell or 'nothing'}, the build makes "
                            f"{size:,} (at most {slack:,} bytes apart)")
    for name in rows:
        if name not in sizes:
            problems.append(f"{name}: in docs/installer.md's size table, but not a file the package makes")
    for p in problems:
        print(f"sizes: {p}")
    if problems:
        print(f"sizes: after a change that moves them: tests/install/check_sizes.py --write {args[0]} (both trees)")
        sys.exit(1)
    print(f"sizes: ok ({system}: " + ", ".join(f"{n} {s:,}" for n, (s, _) in sizes.items()) + ")")


if __name__ == "__main__":
    main()
