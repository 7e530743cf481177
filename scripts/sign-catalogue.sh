#!/bin/sh
# Signs a company catalogue feed for Lumeno 工具箱 with OpenSSL (see docs/CATALOGUE.md).
#   scripts/sign-catalogue.sh new-key KEY.pem     make a new Ed25519 key; print its publicKey
#   scripts/sign-catalogue.sh public-key KEY.pem  print the publicKey of an existing key
#   scripts/sign-catalogue.sh sign KEY.pem FEED   write FEED.sig: Base64 of the Ed25519
#                                                 signature over the SHA-256 digest of FEED
set -eu

usage() {
  sed -n '2,6p' "$0" >&2
  exit 2
}

publicKey() {
  # The DER form of an Ed25519 public key ends with the raw 32 key bytes.
  openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | openssl base64 -A
  echo
}

[ $# -ge 2 ] || usage
case "$1" in
  new-key)
    [ ! -e "$2" ] || { echo "$2 exists already; not overwriting a signing key" >&2; exit 1; }
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
    publicKey "$2"
    ;;
  public-key)
    publicKey "$2"
    ;;
  sign)
    [ $# -eq 3 ] || usage
    digest=$(mktemp)
    trap 'rm -f "$digest"' EXIT
    openssl dgst -sha256 -binary -out "$digest" "$3"
    openssl pkeyutl -sign -rawin -inkey "$2" -in "$digest" | openssl base64 -A > "$3.sig.tmp"
    mv "$3.sig.tmp" "$3.sig"
    echo "$3.sig"
    ;;
  *)
    usage
    ;;
esac
