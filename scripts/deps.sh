#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12, when it is missing.
# Idempotent: a machine that has everything costs one dpkg query and one directory check.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # libraries
  libgtk-4-dev libadwaita-1-dev libwebkitgtk-6.0-dev librsvg2-dev libglib2.0-dev-bin
  libfmt-dev libcurl4-openssl-dev libssl-dev libarchive-dev libcmark-dev
  libx11-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils imagemagick dbus dbus-x11 at-spi2-core
  librsvg2-bin zstd python3 python3-xlib
  # reading the accessibility tree in e2e tests
  python3-pyatspi gir1.2-atspi-2.0
  # signing test catalogues (scripts/sign-catalogue.sh)
  openssl
  # fonts: Chinese text with a bold face
  fonts-noto-cjk
  # the icon library comes from npm
  nodejs npm
  # opening projects in the system browser
  xdg-utils
  # the installed files and the Debian package: validators, package tools, lintian
  desktop-file-utils appstream dpkg-dev file lintian
  # the Wayland smoke test: a headless compositor
  weston
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# node and npm may come from outside Debian on some machines; accept them when they work.
if command -v npm >/dev/null 2>&1; then
  filtered=()
  for package in "${missing[@]}"; do
    [[ "$package" == nodejs || "$package" == npm ]] || filtered+=("$package")
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The line icons come from a pinned npm package; the build copies the named files out of it.
if [[ ! -f tools/icons/node_modules/@tabler/icons/package.json ]]; then
  echo "deps: installing the icon library"
  (cd tools/icons && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
