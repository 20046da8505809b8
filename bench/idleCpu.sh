#!/usr/bin/env bash
# Starts the console in a virtual X display, lets it sit idle and prints the
# processor time it used meanwhile. Usage: bench/idleCpu.sh [program] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/pbxcon}
seconds=${2:-10}

xvfb_pid="" program_pid="" display_file=$(mktemp)
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"

SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$program" &
program_pid=$!
timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" >/dev/null

# utime and stime, fields 14 and 15 of /proc/<pid>/stat, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
sleep 1  # let the start-up settle
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle %d s: %.3f s of processor time, %.2f %% of a core\n", s, t / hz, 100 * t / hz / s }'
