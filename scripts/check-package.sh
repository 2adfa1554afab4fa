#!/usr/bin/env bash
# Builds the release package of a Windows build tree and checks it: the zip
# is there under its release name, holds wendax.exe, readme.txt and
# LICENSE.txt (the texts with CRLF line ends), and the packed exe carries the
# version information (fixed file info and strings) and the manifest of its version;
# the icon has bitmaps up to 48 pixels and a PNG only at 256, and the
# installer, signed or not, stays under 250 KB;
# SHA256SUMS lists every release file of the folder with its hash; without a
# certificate nothing is signed; the staged release site (<tree>/site), served
# on 127.0.0.1, answers every address the release names, and its check finds
# each file taken away (tests/install/site_test.py). Then packages again into <tree>/signed-package
# with a throwaway certificate made here and time stamps from a throwaway
# authority on 127.0.0.1 (tests/install/tsa.py), and verifies the signature and time stamp of every
# file that must carry one (program, installer, uninstaller, per-machine
# package and the custom action DLL inside it), and holds the size table of
# docs/installer.md to these files (tests/install/check_sizes.py).
#
#   scripts/check-package.sh build/mingw-x86
#
# Prints one line, "package NAME: ok" or what is wrong; exit code 0 when ok.
set -u
tree=${1:?usage: scripts/check-package.sh <windows build tree>}
[ -f "$tree/CMakeCache.txt" ] || { echo "package: $tree is not a build tree"; exit 1; }
tree=$(cd "$tree" && pwd)
cd "$(dirname "$0")/.." || exit 1

if ! cmake --build "$tree" --target package >"$tree/package.log" 2>&1; then
  echo "package: the package did not build ($tree/package.log)"
  exit 1
fi

line=$(python3 - "$tree" <<'PY'
import glob, io, re, struct, sys, zipfile

tree = sys.argv[1]
cache = open(f"{tree}/CMakeCache.txt", errors="replace").read()
version = re.search(r"^CMAKE_PROJECT_VERSION:\w+=(.*)$", cache, re.M).group(1).strip()

def machine(exe):
    """The PE header's machine field: 0x14c for 32-bit, 0x8664 for 64-bit x86."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    return struct.unpack_from("<H", exe, pe + 4)[0]

# The tree's own exe says which package it must make.
system = "win64" if machine(open(f"{tree}/wendax.exe", "rb").read()) == 0x8664 else "win32"
name = f"wendax-{version}-{system}.zip"

def fail(why):
    print(f"package {name}: {why}")
    sys.exit(1)

try:
    archive = zipfile.ZipFile(f"{tree}/{name}")
except (OSError, zipfile.BadZipFile) as e:
    fail(f"no package ({e})")
files = sorted(archive.namelist())
if files != ["LICENSE.txt", "readme.txt", "wendax.exe"]:
    fail(f"holds {files}, not LICENSE.txt, readme.txt and wendax.exe")
for text in ("LICENSE.txt", "readme.txt"):
    if re.search(rb"(?<!\r)\n", archive.read(text)):
        fail(f"{text} has a line that does not end with CRLF")
exe = archive.read("wendax.exe")
if exe[:2] != b"MZ":
    fail("wendax.exe is not a Windows program")
if machine(exe) != (0x8664 if system == "win64" else 0x14C):
    fail(f"wendax.exe is not a {system} program")

# Small, and nothing but the system's DLLs beside it: a static, an exception or
# a printf that drags the C++ runtime's heavy parts back in shows here.
# (About 85 KB for 32-bit and 91 KB for 64-bit, of which 20 KB is the icon's
# six images; the exception runtime alone adds some 70 KB. The build holds
# wendax.exe to the same limit, cmake/ExeSize.cmake.)
limit = (128 if system == "win64" else 100) * 1024
if len(exe) > limit:
    fail(f"wendax.exe has grown to {len(exe)} bytes (at most {limit})")
import subprocess
prefix = "x86_64" if system == "win64" else "i686"
dump = subprocess.run([f"{prefix}-w64-mingw32-objdump", "-p", f"{tree}/wendax.exe"],
                      capture_output=True, text=True).stdout
dlls = sorted({m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)})
system_dlls = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll",
               "user32.dll"}
if not dlls or not set(dlls) <= system_dlls:
    fail(f"wendax.exe imports {dlls}")
# Calls that Windows 2000 and XP lack are looked up at run time, never imported:
# with one of them in the import table the program would not load there.
for late in ("RegisterApplicationRestart", "UnregisterApplicationRestart", "GetDpiForWindow",
             "RegisterRawInputDevices", "GetRawInputData"):
    if re.search(rf"\b{late}\b", dump):
        fail(f"wendax.exe imports {late}")

# VS_FIXEDFILEINFO: signature, struct version, then file and product version.
at = exe.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    fail("wendax.exe has no version information")
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", exe, at + 8)
parts = [int(p) for p in version.split(".")]
want_ms, want_ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
if (file_ms, file_ls) != (want_ms, want_ls) or (product_ms, product_ls) != (want_ms, want_ls):
    fail("the fixed version is not " + version)

# The string table, in UTF-16 as the resource keeps it.
text = "{}.{:02d}.{:04d}".format(*parts[:2], parts[2] * 1000 + parts[3])
for key, value in [("FileVersion", text), ("ProductVersion", text), ("ProductName", "Wendax"),
                   ("InternalName", "Wendax"),
                   ("FileDescription", "IEFrame und CabinetWClass Fenster maximieren")]:
    pattern = key.encode("utf-16-le") + b"(?:\x00\x00)+" + value.encode("utf-16-le") + b"\x00\x00"
    if not re.search(pattern, exe):
        fail(f"{key} is not \"{value}\"")
m = re.search(rb'<assemblyIdentity type="win32" name="Wendax" version="([0-9.]+)"', exe)
if not m or m.group(1).decode() != version:
    fail(f"the embedded manifest gives the version {m and m.group(1)}, not {version}")
# Nothing is signed without a certificate: no certificate table (the PE
# header's security directory) in the program or the installer.
def signed(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    return struct.unpack_from("<II", image, directories + 4 * 8)[1] != 0
setup = open(f"{tree}/wendax-{version}-{system}-setup.exe", "rb").read()
if signed(exe) or signed(setup):
    fail("signed without a certificate")
# The icon, as every Windows the program runs on reads it: bitmaps (a DIB,
# 32-bit with its mask) up to 48 pixels, the sizes Windows 2000 and XP
# show; only the 256-pixel image, Vista's and later, a PNG.
icon = open("res/wendax.ico", "rb").read()
reserved, kind, count = struct.unpack_from("<HHH", icon, 0)
if (reserved, kind) != (0, 1) or count == 0:
    fail("res/wendax.ico is not an icon")
sides = []
for i in range(count):
    w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", icon, 6 + 16 * i)
    side = w or 256
    image = icon[offset:offset + size]
    if len(image) != size or h != w:
        fail(f"res/wendax.ico: image {i} is cut or not square")
    if side == 256:
        if not image.startswith(b"\x89PNG\r\n\x1a\n"):
            fail("res/wendax.ico: the 256-pixel image is not a PNG")
    else:
        if image.startswith(b"\x89PNG"):
            fail(f"res/wendax.ico: the {side}-pixel image is a PNG, which Windows before Vista cannot read")
        header, dib_w, dib_h, _, dib_bpp = struct.unpack_from("<IiiHH", image, 0)
        if header != 40 or (dib_w, dib_h, dib_bpp, bpp) != (side, 2 * side, 32, 32):
            fail(f"res/wendax.ico: the {side}-pixel image is not a 32-bit DIB of its size")
    sides.append(side)
for side in (16, 32, 48, 256):
    if side not in sides:
        fail(f"res/wendax.ico has no {side}-pixel image")
if any(48 < side < 256 for side in sides):
    fail(f"res/wendax.ico has images between 48 and 256 pixels: {sides}")
# Small enough to mail and to download on a slow line.
if len(setup) > 250 * 1024:
    fail(f"the installer has grown to {len(setup)} bytes (at most {250 * 1024})")
print(f"package {name}: ok (wendax.exe {len(exe)} bytes, imports {', '.join(dlls)}, "
      f"version {version}, \"{text}\"; setup {len(setup)} bytes, unsigned")
PY
) || { echo "$line"; exit 1; }
name=$(sed -E 's/^package ([^:]+):.*/\1/' <<<"$line")
fail() { echo "package $name: $*"; exit 1; }

# SHA256SUMS: the release files of a folder, each once, with its hash.
check_sums() {
  local dir=$1 listed present
  [ -f "$dir/SHA256SUMS" ] || fail "no SHA256SUMS in $dir"
  listed=$(awk '{ print $2 }' "$dir/SHA256SUMS" | sort)
  present=$(cd "$dir" && ls wendax-*.zip wendax-*.exe wendax-*.msi 2>/dev/null | sort)
  [ "$listed" = "$present" ] || fail "SHA256SUMS in $dir lists $(echo $listed), the folder holds $(echo $present)"
  grep -qvE '^[0-9a-f]{64}  wendax-[^ /]+$' "$dir/SHA256SUMS" && fail "SHA256SUMS in $dir is not in sha256sum's format"
  (cd "$dir" && sha256sum --quiet -c SHA256SUMS) >/dev/null 2>&1 || fail "SHA256SUMS in $dir does not match its files"
}
# The per-machine package is a release file like the others.
[ -f "$tree/${name%.zip}.msi" ] || fail "no per-machine package ${name%.zip}.msi"
check_sums "$tree"

python3 tests/install/site_test.py "$tree" >"$tree/site-test.log" 2>&1 ||
  fail "the release site: $(grep -m1 -E '^(FAIL|ERROR|AssertionError)' "$tree/site-test.log") ($tree/site-test.log)"

# A throwaway certificate for code signing, its password in a file only we read.
keys=$(mktemp -d) || fail "no temporary folder"
tsa_pid=
trap '[ -z "$tsa_pid" ] || kill "$tsa_pid" 2>/dev/null; rm -rf "$keys"' EXIT
chmod 700 "$keys"
mkdir "$keys/tsa"
python3 tests/install/tsa.py "$keys/tsa" >"$tree/tsa.log" 2>&1 &
tsa_pid=$!
for _ in $(seq 300); do
  [ -f "$keys/tsa/url" ] || ! kill -0 "$tsa_pid" 2>/dev/null && break
  sleep 0.1
done
[ -f "$keys/tsa/url" ] || fail "the time-stamp authority did not start ($tree/tsa.log)"
password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$password" >"$keys/password"
if ! { openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Wendax test signing/O=BELORAN" \
         -addext extendedKeyUsage=codeSigning -keyout "$keys/key.pem" -out "$keys/cert.pem" &&
       openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/sign.pfx" \
         -passout "file:$keys/password"; } >"$tree/signing.log" 2>&1; then
  fail "no throwaway certificate ($tree/signing.log)"
fi
signed=$tree/signed-package
rm -rf "$signed"
if ! (cd "$tree" && WENDAX_SIGN_PFX=$keys/sign.pfx WENDAX_SIGN_PASSWORD_FILE=$keys/password \
        WENDAX_SIGN_TIMESTAMP=$(cat "$keys/tsa/url") \
        cpack --config CPackConfig.cmake -B "$signed") >>"$tree/signing.log" 2>&1; then
  fail "the signed package did not build ($tree/signing.log)"
fi
grep -qF "$password" "$tree/signing.log" && fail "the certificate's password shows in the packaging's output"
# The log names each file as it ships, the uninstaller too (makensis hands
# its finalize step a temporary file).
grep -q '^sign: uninstall.exe signed$' "$tree/signing.log" || fail "the signing log does not name uninstall.exe"
odd=$(sed -nE 's/^sign: (.*) signed$/\1/p' "$tree/signing.log" | grep -vE '\.(exe|dll|msi)$')
[ -z "$odd" ] || fail "the signing log names files that do not ship: $(echo $odd)"

base=${name%.zip}
mkdir -p "$keys/zip"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extract("wendax.exe", sys.argv[2])' \
  "$signed/$name" "$keys/zip" 2>/dev/null || fail "no wendax.exe in the signed zip"
to_check=("$keys/zip/wendax.exe" "$signed/$base-setup.exe" "$signed/installer-stage/uninstall.exe")
to_check+=("$signed/$base.msi")
# The package's custom action DLL, as it ships: its Binary stream.
msiinfo extract "$signed/$base.msi" Binary.Actions >"$keys/msi_actions.dll" 2>/dev/null ||
  fail "no custom action DLL in the signed $base.msi"
to_check+=("$keys/msi_actions.dll")
sizes=()
for f in "${to_check[@]}"; do
  [ -f "$f" ] || fail "no $(basename "$f") in the signed package"
  osslsigncode verify -CAfile "$keys/cert.pem" -TSA-CAfile "$keys/tsa/tsa.pem" -in "$f" >"$keys/verify.log" 2>&1 ||
    fail "the signature of $(basename "$f") does not verify: $(grep -m1 -iE 'fail|error|mismatch' "$keys/verify.log")"
  grep -q "Timestamp Server Signature verification: ok" "$keys/verify.log" || fail "$(basename "$f") has no time stamp"
  sizes+=("$(basename "$f") $(stat -c %s "$f")")
done
# Signed too (the signed uninstaller is stored whole), the installer stays small.
[ "$(stat -c %s "$signed/$base-setup.exe")" -le $((250 * 1024)) ] ||
  fail "the signed installer has grown to $(stat -c %s "$signed/$base-setup.exe") bytes (at most $((250 * 1024)))"
# The signed program is the built one with a signature added, nothing else.
osslsigncode remove-signature -in "$keys/zip/wendax.exe" -out "$keys/unsigned.exe" >/dev/null 2>&1 &&
  cmp -s "$keys/unsigned.exe" "$tree/wendax.exe" || fail "the signed wendax.exe is not the built one"
check_sums "$signed"
python3 tests/install/check_manifests.py "$tree" "$signed" >"$keys/manifests.log" ||
  fail "the signed package's manifests: $(head -3 "$keys/manifests.log")"
# The sizes docs/installer.md gives, from this tree's packages.
python3 tests/install/check_sizes.py "$tree" "$signed" >"$keys/sizes.log" ||
  fail "$(grep -v 'ok (' "$keys/sizes.log" | head -4 | tr '\n' ' ')"
echo "${line%)}; signed and verified: $(IFS=,; echo "${sizes[*]}" | sed 's/,/, /g') bytes)"
