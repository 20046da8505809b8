#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default
# 60), one after the other, starting from its corpus in fuzz/corpus. New
# inputs go into a scratch copy; findings (crash-, leak-, timeout- and oom-
# files) are kept in the scratch folder named in the table. Exits non-zero
# when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${PBXCON_FUZZ_BUILD:-build-fuzz}
scratch=${PBXCON_FUZZ_SCRATCH:-$build/scratch}

# clang and its libFuzzer runtime (Debian 12: libclang-rt-14-dev).
need=()
command -v clang++ >/dev/null || need+=(clang)
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  need+=(libclang-rt-14-dev)
fi
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPBXCON_FUZZ=ON -DPBXCON_TESTS=ON -DPBXCON_BENCH=OFF >/dev/null

targets=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  [ "$name" = replayMain ] || targets+=("$name")
done
cmake --build "$build" --target "${targets[@]/%/Fuzzer}"

rows=()
total=0
for t in "${targets[@]}"; do
  work="$scratch/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp fuzz/corpus/"$t"/* "$work/corpus/" 2>/dev/null || true
  log="$work/fuzz.log"
  echo "== $t: $seconds s"
  # libFuzzer stops at the first finding; its exit status is read from the
  # findings it leaves.
  "$build/fuzz/${t}Fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" >"$log" 2>&1 || true
  runs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  persec=$(grep -m1 '^stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
  findings=$(find "$work/findings" -type f | wc -l)
  total=$((total + findings))
  rows+=("$(printf '%-18s %12s %10s %9s' "$t" "${runs:-?}" "${persec:-?}" "$findings")")
done

echo
echo "Fuzzing, $seconds s per target, $(date -u +%Y-%m-%d):"
printf '%-18s %12s %10s %9s\n' target executions "exec/s" findings
printf '%s\n' "${rows[@]}"
if ((total)); then
  echo "Findings are in $scratch/<target>/findings; the log beside them shows each."
  exit 1
fi
