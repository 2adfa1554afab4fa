#!/usr/bin/env bash
# Signs Windows files (programs, installers, MSI packages) in place with an
# Authenticode signature, through Debian's osslsigncode, when the environment
# names a certificate:
#
#   WENDAX_SIGN_PFX            the certificate with its key, a PKCS#12 (.pfx) file
#   WENDAX_SIGN_PASSWORD_FILE  a file holding the PFX's password (unset: the PFX has none)
#   WENDAX_SIGN_TIMESTAMP      optional: an RFC 3161 time-stamp server's address, so
#                              that the signature outlives the certificate
#
#   scripts/sign.sh FILE...
#
# Without WENDAX_SIGN_PFX it signs nothing, says so and succeeds: an unsigned
# build is a normal build. With it, every file is signed or the script fails.
# The password is read by osslsigncode from its file (-readpass), never passed
# on a command line, where any user of the machine could read it.
set -u

[ $# -gt 0 ] || { echo "usage: scripts/sign.sh FILE..." >&2; exit 2; }

if [ -z "${WENDAX_SIGN_PFX:-}" ]; then
  for f in "$@"; do
    echo "sign: $(basename -- "$f") not signed: no certificate (set WENDAX_SIGN_PFX and WENDAX_SIGN_PASSWORD_FILE)"
  done
  exit 0
fi

command -v osslsigncode >/dev/null || { echo "sign: osslsigncode not found (apt-get install osslsigncode)" >&2; exit 1; }
[ -r "$WENDAX_SIGN_PFX" ] || { echo "sign: cannot read the certificate WENDAX_SIGN_PFX" >&2; exit 1; }
pass=()
if [ -n "${WENDAX_SIGN_PASSWORD_FILE:-}" ]; then
  [ -r "$WENDAX_SIGN_PASSWORD_FILE" ] || { echo "sign: cannot read WENDAX_SIGN_PASSWORD_FILE" >&2; exit 1; }
  pass=(-readpass "$WENDAX_SIGN_PASSWORD_FILE")
fi
stamp=()
[ -z "${WENDAX_SIGN_TIMESTAMP:-}" ] || stamp=(-ts "$WENDAX_SIGN_TIMESTAMP")

for f in "$@"; do
  [ -f "$f" ] || { echo "sign: no file $f" >&2; exit 1; }
  out=$f.signing
  rm -f -- "$out"
  # osslsigncode's own messages name no secret; they are kept for a failure.
  if ! msg=$(osslsigncode sign -pkcs12 "$WENDAX_SIGN_PFX" "${pass[@]}" "${stamp[@]}" \
               -h sha256 -n Wendax -in "$f" -out "$out" 2>&1); then
    rm -f -- "$out"
    echo "sign: signing $(basename -- "$f") failed:" >&2
    printf '%s\n' "$msg" | sed 's/^/    /' >&2
    exit 1
  fi
  # The signed copy takes the place of the file, keeping its mode.
  chmod --reference="$f" -- "$out" && mv -f -- "$out" "$f" || exit 1
  echo "sign: $(basename -- "$f") signed"
done
