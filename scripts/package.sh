#!/usr/bin/env bash
# Builds the Debian package in its own tree (prefix /usr, self-update off, no tests) and leaves
# the .deb in build/. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset package >/dev/null
cmake --build --preset package >&2
rm -rf build-package/packages
(cd build-package && cpack -G DEB >&2)
mkdir -p build
deb=$(ls build-package/packages/lumeno-tools_*.deb)
cp "$deb" build/
echo "build/$(basename "$deb")"
