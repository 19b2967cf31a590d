#!/usr/bin/env bash
# Installs the Debian packages Pawstrike needs to build, test and run, when any are missing.
# Safe to run again and again: with everything present it prints one line and changes nothing.
# With --web also what the browser build and its tests need (scripts/web): emscripten, the
# tools that unpack and prepare Debian's source packages, Chromium and npm.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git g++ clang-format
  libsqlite3-dev sqlite3 nlohmann-json3-dev libcli11-dev libstb-dev
  libbullet-dev libsdl2-dev libepoxy-dev libimgui-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  # The fuzz targets (fuzz/run) need clang with its libFuzzer runtime; the fault campaigns
  # (scripts/campaign) are Python.
  clang libclang-rt-14-dev python3
  # scripts/balance draws its chart with it.
  python3-matplotlib
)
if [[ "${1:-}" == "--web" ]]; then
  packages+=(emscripten dpkg-dev tcl chromium)
  # npm fetches the browser driver; a Node.js from elsewhere usually brings its own.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
elif [[ -n "${1:-}" ]]; then
  echo "usage: scripts/deps.sh [--web]" >&2
  exit 2
fi

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "deps: all present"
  exit 0
fi

as_root=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps: missing ${missing[*]}; run this script as root or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
