#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks to build and test Wendax: native and
# mingw-w64 compilers, GoogleTest and Google Benchmark, Wine (32 and 64 bit),
# Xvfb and X tools, clang for the fuzz targets, NSIS for the installers, wixl
# and msitools for the per-machine package, osslsigncode and openssl for
# signing them (and the tests' throwaway certificate), PyYAML and jsonschema
# for the check of the manifests. Only apt, only when something
# is missing; a machine that has everything is done in a blink.
set -eu

packages=(
  cmake ninja-build gcc g++ googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  xvfb x11-utils xdotool imagemagick fonts-wine
  python3 python3-yaml python3-jsonschema clang libclang-rt-14-dev nsis
  wixl msitools osslsigncode openssl
  git util-linux coreutils
)

# Each installed package as "name" and as "name:arch".
installed=$(dpkg-query -W -f='${Package} ${Architecture} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { print $1; print $1 ":" $2 }')
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install packages" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
# wine32 comes from the i386 half of the archive.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
