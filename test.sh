#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: in the developers'
# build with the end-to-end tests, and under AddressSanitizer and
# UndefinedBehaviorSanitizer without them. Between the two it builds the
# program as a packager does, with its warnings shown.
#
# Compiling is most of the time. The test files share one precompiled header,
# and with ccache (installDeps.sh installs it) a fresh build takes every
# object an earlier build of the same code in the same directory made.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPBXCON_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Release build packagers make: optimised further, where the compiler
# sees more and warns about more. Warnings are shown, not errors, as a
# packager's compiler may be newer than ours. It builds what a packager ships
# and no tests: compiling the tests once more at this level would cost as much
# as the rest of this script, and every test runs in the two other builds.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPBXCON_WERROR=OFF \
  -DPBXCON_TESTS=OFF -DPBXCON_BENCH=OFF
cmake --build build-release -j "$jobs"

# The sanitizers' own advice: -O1 keeps every check and runs the tests in a
# fraction of the time -O0 takes.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DPBXCON_WERROR=ON -DPBXCON_SANITIZE=ON -DPBXCON_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e
