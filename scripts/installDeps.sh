#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the console and the tests need
# and this machine does not have yet. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libpng-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps python3
  desktop-file-utils
  libsqlite3-dev sqlite3 git chromium
  # The command line's options and its JSON documents.
  libcli11-dev nlohmann-json3-dev
  # The network serial port tests run a real terminal server.
  ser2net
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
