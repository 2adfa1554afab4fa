#!/usr/bin/env bash
# Signs Windows files (programs, installers, MSI packages) in place with an
# Authenticode signature, through Debian's osslsigncode, when the environment
# names a certificate:
#
#   WENDAX_SIGN_PFX            the certificate with its key, a PKCS#12 (.pfx) file
#   WENDAX_SIGN_PASSWORD_FILE  a file holding the PFX's password (unset: the PFX has none)
#   WENDAX_SIGN_TIMESTAMP      an RFC 3161 time-stamp server's address (http or https),
#                              so that the signature stays valid after the
#                              certificate expires
#   WENDAX_SIGN_NO_TIMESTAMP   1: sign without a time stamp all the same (such a
#                              signature lapses with the certificate)
#
#   scripts/sign.sh FILE...
#
# Without WENDAX_SIGN_PFX it signs nothing, says so and succeeds: an unsigned
# build is a normal build. With it, every file is signed or the script fails.
# Exit codes: 0 every file signed, or no certificate named; 1 refused or
# failed (a certificate that is named but not there or not readable, its
# password, the time-stamp server, the publisher, a file), nothing left
# half-signed; 2 no file given.
# It refuses to sign without a time-stamp server unless told so, and with a
# certificate whose subject's organisation (O) is not the publisher, BELORAN.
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
[ -f "$WENDAX_SIGN_PFX" ] && [ -r "$WENDAX_SIGN_PFX" ] ||
  { echo "sign: no certificate: WENDAX_SIGN_PFX names $WENDAX_SIGN_PFX, which is not a readable file; nothing signed" >&2; exit 1; }
pass=()
if [ -n "${WENDAX_SIGN_PASSWORD_FILE:-}" ]; then
  [ -r "$WENDAX_SIGN_PASSWORD_FILE" ] || { echo "sign: cannot read WENDAX_SIGN_PASSWORD_FILE" >&2; exit 1; }
  pass=(-readpass "$WENDAX_SIGN_PASSWORD_FILE")
fi
stamp=()
if [ -n "${WENDAX_SIGN_TIMESTAMP:-}" ]; then
  [[ $WENDAX_SIGN_TIMESTAMP =~ ^https?://[A-Za-z0-9._~:/?=\&%-]+$ ]] ||
    { echo "sign: WENDAX_SIGN_TIMESTAMP is not an http or https address" >&2; exit 1; }
  stamp=(-ts "$WENDAX_SIGN_TIMESTAMP")
elif [ "${WENDAX_SIGN_NO_TIMESTAMP:-}" != 1 ]; then
  echo "sign: no time-stamp server (set WENDAX_SIGN_TIMESTAMP, or WENDAX_SIGN_NO_TIMESTAMP=1 for a signature that lapses with the certificate)" >&2
  exit 1
fi

# The publisher every package names: the signing certificate must be issued to it.
publisher=BELORAN
if [ ${#pass[@]} -gt 0 ]; then
  passin=(-passin "file:$WENDAX_SIGN_PASSWORD_FILE")
else
  passin=(-passin pass:)
fi
if ! subject=$(openssl pkcs12 -in "$WENDAX_SIGN_PFX" "${passin[@]}" -clcerts -nokeys 2>/dev/null |
               openssl x509 -noout -subject -nameopt multiline,utf8,-esc_msb 2>/dev/null); then
  echo "sign: cannot read the certificate in WENDAX_SIGN_PFX (wrong password?)" >&2
  exit 1
fi
organisations=$(sed -nE 's/^ *organizationName *= (.*)$/\1/p' <<<"$subject")
if [ "$organisations" != "$publisher" ]; then
  echo "sign: the certificate is issued to the organisation '${organisations:-(none)}', not the publisher $publisher" >&2
  exit 1
fi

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
