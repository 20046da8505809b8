#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. The console reads
# its language file from the current directory and keeps its settings beside
# the program, so it runs from the build directory, where the build puts both.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target pbxcon
cd build
exec ./pbxcon "$@"
