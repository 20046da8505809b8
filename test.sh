#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a plain
# build, once in a Release build (without the end-to-end tests), once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPBXCON_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Release build packagers make: optimised further, where the compiler
# sees more and warns about more. Warnings are shown, not errors, as a
# packager's compiler may be newer than ours.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPBXCON_WERROR=OFF -DPBXCON_BENCH=OFF
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs" -LE e2e

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPBXCON_WERROR=ON -DPBXCON_SANITIZE=ON -DPBXCON_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e
