#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: in the developers'
# build (the packagers' Release build with the tests) with the end-to-end
# tests, and under AddressSanitizer and UndefinedBehaviorSanitizer without
# them.
#
# Compiling is most of the time. The test files share one precompiled header,
# and with ccache (installDeps.sh installs it) a fresh clone, wherever it is,
# takes every object that an earlier build of the same code made.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh

jobs=$(nproc)

# Where the time goes: each step's seconds, printed as it ends.
stepStart=$SECONDS
step() {
  echo "--- $1: $((SECONDS - stepStart)) s"
  stepStart=$SECONDS
}

# The developers' build is the Release build a packager makes (optimised
# furthest, where the compiler sees most and warns about most), with warnings
# as errors and the tests. The files of a folder compile a batch at a time,
# which halves what the program's files cost and, with the tests' own code
# unoptimised, takes the tests' to a quarter; the program is optimised as it
# ships.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPBXCON_WERROR=ON \
  -DPBXCON_TEST_CODE_OPTIONS=-O0 -DPBXCON_UNITY_TESTS=ON -DPBXCON_UNITY=ON
cmake --build build -j "$jobs"
step "developers' build"

# The end-to-end tests talk to the simulated exchange at the console's own
# pace (40 ms before every byte) and spend most of their time waiting: they
# run beside everything that follows, from their own directory (where their
# ctest keeps its own records), and their report comes at the end.
e2eLog=build/tests/e2e/e2e.log
ctest --test-dir build/tests/e2e --output-on-failure -j "$jobs" >"$e2eLog" 2>&1 &
e2e=$!
trap 'kill "$e2e" 2>/dev/null || true' EXIT

ctest --test-dir build --output-on-failure -j "$jobs" -LE e2e
step "developers' tests"

# The sanitizers' own advice: -O1 keeps every check, and the tests run in
# about half the time they take at -O0. Line tables (-g1) are all their
# reports need. The tests' own code is again unoptimised and batched, as it
# compiles in a fraction of the time and the tests spend little of theirs in
# it.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DPBXCON_TEST_CODE_OPTIONS=-O0 -DPBXCON_UNITY_TESTS=ON -DPBXCON_UNITY=ON -DPBXCON_WERROR=ON -DPBXCON_SANITIZE=ON \
  -DPBXCON_BENCH=OFF
cmake --build build-asan -j "$jobs"
step "sanitizer build"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e
step "sanitizer tests"

e2eResult=0
wait "$e2e" || e2eResult=$?
trap - EXIT
step "end-to-end tests (the rest of their time)"
cat "$e2eLog"
exit "$e2eResult"
