#!/usr/bin/env bash
# Starts the console in a virtual X display, as a user would (its language and
# settings files beside it, an exchange on COM1 that refuses the fetch at
# start, so that the console then idles), lets it sit idle and prints the
# processor time it used meanwhile. Fails loudly when the console does not
# start or ends early. Usage: bench/idleCpu.sh [program] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/pbxcon}")
seconds=${2:-10}
build=$(dirname "$program")

fail() {
  echo "idleCpu: $*" >&2
  exit 1
}

xvfb_pid="" program_pid="" sim_pid="" work=$(mktemp -d)
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of its own: the console writes its settings beside its program file.
for file in "$program" "$build/default.lgn" "$build/pbxcon.CFG" "$build/pbx-exchange-sim"; do
  [ -f "$file" ] || fail "$file is missing (build the console first)"
  cp "$file" "$work/"
done

# Xvfb picks a free display number and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The exchange writes its device's path as the first line.
"$work/pbx-exchange-sim" --no-stdin --fault 'refuse@2*always' >"$work/device" 2>/dev/null &
sim_pid=$!
for _ in $(seq 100); do
  [ -s "$work/device" ] && break
  sleep 0.1
done
device=$(head -n 1 "$work/device")
[[ "$device" == /dev/* ]] || fail "the simulated exchange did not start"

(cd "$work" && PBXCON_COM1="$device" SDL_AUDIODRIVER=dummy exec "./$(basename "$program")" >"$work/out" 2>&1) &
program_pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" >/dev/null 2>&1; then
  kill -0 "$program_pid" 2>/dev/null || fail "the console ended at once: $(cat "$work/out")"
  fail "the console opened no window within 20 s"
fi

alive() { kill -0 "$program_pid" 2>/dev/null || fail "the console ended early: $(cat "$work/out")"; }
# utime and stime, fields 14 and 15 of /proc/<pid>/stat, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
sleep 2  # let the start-up and the refused fetch settle
alive
before=$(cpu_ticks)
sleep "$seconds"
alive
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle %d s: %.3f s of processor time, %.2f %% of a core\n", s, t / hz, 100 * t / hz / s }'
