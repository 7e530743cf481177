#!/bin/sh
# Builds a signed release for the self-update: a production build, the archive of the program's
# folder with its version file, the archive's signature and the feed's manifest.
#
#   scripts/release.sh KEY_FILE FEED_URL [NOTES_FILE]
#
# KEY_FILE is the Ed25519 private key (PEM) the releases are signed with; its public half is built
# into the program. FEED_URL is the whole address of the feed; the archive is published beside it.
# Everything is written to dist/: lumeno-tools-<version>-linux-amd64.tar.gz and the manifest
# (named like the feed's file). See docs/RELEASE.md.
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: scripts/release.sh KEY_FILE FEED_URL [NOTES_FILE]" >&2
  exit 2
fi
key=$1
feed=$2
notes=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -r "$key" ] || { echo "cannot read the key file $key" >&2; exit 1; }
case "$feed" in https://*) ;; *) echo "the feed address must start with https://" >&2; exit 1 ;; esac
[ -z "$notes" ] || [ -r "$notes" ] || { echo "cannot read the notes file $notes" >&2; exit 1; }

version=$(sed -n 's/^project(lumeno-tools VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "cannot read the version from CMakeLists.txt" >&2; exit 1; }
# The last 32 bytes of the DER form of an Ed25519 public key are the raw key.
public=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64 -w0)
[ "$(printf %s "$public" | base64 -d | wc -c)" = 32 ] || { echo "$key is not an Ed25519 key" >&2; exit 1; }

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMENO_PRODUCTION_BUILD=ON \
  -DLUMENO_UPDATE_FEED_URL="$feed" -DLUMENO_UPDATE_PUBLIC_KEY="$public" >/dev/null
cmake --build "$build" -j2 --target lumeno-tools lumeno_web_module lumeno_net_module lumeno_shipped_files

dist="$root/dist"
stage="$dist/stage"
rm -rf "$stage"
mkdir -p "$stage"
install -m 0755 "$build/lumeno-tools" "$stage/lumeno-tools"
# The modules the program loads beside itself: the web module at its first web view, the
# network module at its first update check.
install -m 0755 "$build/lumeno-web.so" "$stage/lumeno-web.so"
install -m 0755 "$build/lumeno-net.so" "$stage/lumeno-net.so"
install -m 0644 "$build/icon.png" "$stage/icon.png"
install -m 0644 "$build/LICENSE.tabler-icons" "$stage/LICENSE.tabler-icons"
# The archive's own version, covered by its signature: the installer refuses an archive whose
# version file is missing, differs from the manifest or is not newer than the running program.
printf '%s\n' "$version" > "$stage/.lumeno-version"
chmod 0644 "$stage/.lumeno-version"

archive="lumeno-tools-$version-linux-amd64.tar.gz"
# Names relative to the program's folder, without an entry for the folder itself.
(cd "$stage" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -czf "$dist/$archive" -- *  .lumeno-version)
size=$(wc -c < "$dist/$archive")
digest="$dist/$archive.sha256"
openssl dgst -sha256 -binary "$dist/$archive" > "$digest"
signature=$(openssl pkeyutl -sign -inkey "$key" -rawin -in "$digest" | base64 -w0)
rm -f "$digest"

manifest="$dist/$(basename "$feed")"
python3 - "$manifest" "$version" "${feed%/*}/$archive" "$size" "$signature" "$notes" <<'PY'
import datetime, json, sys
path, version, url, size, signature, notes = sys.argv[1:]
text = open(notes, encoding="utf-8").read() if notes else ""
manifest = {"version": version, "url": url, "size": int(size), "signature": signature, "notes": text,
            "date": datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0).isoformat()}
with open(path, "w", encoding="utf-8") as out:
    json.dump(manifest, out, ensure_ascii=False, indent=2)
    out.write("\n")
PY
rm -rf "$stage"
echo "release $version: $dist/$archive ($size bytes) and $manifest"
