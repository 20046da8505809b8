#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: in the developers'
# build with the end-to-end tests, and under AddressSanitizer and
# UndefinedBehaviorSanitizer without them. Between the two it builds the
# program as a packager does, with its warnings shown.
#
# Compiling is most of the time. The test files share one precompiled header,
# and with ccache (installDeps.sh installs it) a fresh clone, wherever it is,
# takes every object that an earlier build of the same code made.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPBXCON_WERROR=ON
cmake --build build -j "$jobs"

# The end-to-end tests talk to the simulated exchange at the console's own
# pace (40 ms before every byte) and spend most of their time waiting: they
# run beside everything that follows, from their own directory (where their
# ctest keeps its own records), and their report comes at the end.
e2eLog=build/tests/e2e/e2e.log
ctest --test-dir build/tests/e2e --output-on-failure -j "$jobs" >"$e2eLog" 2>&1 &
e2e=$!
trap 'kill "$e2e" 2>/dev/null || true' EXIT

ctest --test-dir build --output-on-failure -j "$jobs" -LE e2e

# The Release build packagers make: optimised further, where the compiler
# sees more and warns about more. Warnings are shown, not errors, as a
# packager's compiler may be newer than ours. It builds what a packager ships
# and no tests: compiling the tests once more at this level would cost as much
# as the rest of this script, and every test runs in the two other builds.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPBXCON_WERROR=OFF \
  -DPBXCON_TESTS=OFF -DPBXCON_BENCH=OFF
cmake --build build-release -j "$jobs"

# The sanitizers' own advice: -O1 keeps every check; these tests ran in 111 s
# against 188 s at -O0, for more compiling in a build without the cache.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DPBXCON_WERROR=ON -DPBXCON_SANITIZE=ON -DPBXCON_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e

e2eResult=0
wait "$e2e" || e2eResult=$?
trap - EXIT
cat "$e2eLog"
exit "$e2eResult"
