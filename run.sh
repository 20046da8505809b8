#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. The console reads
# its language file from the current directory and keeps its settings beside
# the program, so it runs from the build directory, where the build puts both.
#
# Without a port (no PBXCON_COM1 in the environment, no PORT= argument in any
# letter case) the console talks to the simulated exchange, which this script
# starts on a pseudo-terminal and ends when the console ends or the script is
# told to stop.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# PBXCON_LANGUAGE chooses the texts: en (the default) or de. The console
# reads default.lgn from the build directory, and the build copies the
# English file there only when that file changes, so the chosen file is put
# in place on every start, the English one included.
case ${PBXCON_LANGUAGE:-en} in
  en) languageFile=lang/english.lgn ;;
  de) languageFile=lang/german.lgn ;;
  *)
    echo "run.sh: PBXCON_LANGUAGE must be en or de, not '$PBXCON_LANGUAGE'" >&2
    exit 2
    ;;
esac
useLanguage() { cp "$languageFile" build/default.lgn; }

portGiven=0
if [[ -v PBXCON_COM1 ]]; then portGiven=1; fi
for arg in "$@"; do
  if [[ ${arg^^} == PORT=* ]]; then portGiven=1; fi
done

if ((portGiven)); then
  cmake --build build -j "$(nproc)" --target pbxcon
  useLanguage
  cd build
  exec ./pbxcon "$@"
fi

cmake --build build -j "$(nproc)" --target pbxcon pbx-exchange-sim
useLanguage
cd build

# The simulator's standard input is a pipe from this script: should the
# script die without its traps, the pipe closes and the simulator ends too.
# Bash keeps the coprocess's descriptors from the console.
coproc EXCHANGE { exec ./pbx-exchange-sim; }
exchangePid=$EXCHANGE_PID
exchangeOutput=${EXCHANGE[0]}
consolePid=

endExchange() {
  kill -TERM "$exchangePid" 2>/dev/null || true
  wait "$exchangePid" 2>/dev/null || true
}
stopConsole() {
  if [[ -n $consolePid ]]; then kill -TERM "$consolePid" 2>/dev/null || true; fi
  exit "$1"
}
trap endExchange EXIT
trap 'stopConsole 129' HUP
trap 'stopConsole 130' INT
trap 'stopConsole 143' TERM

# The console opens COM1 on its first tick, so the device must exist before
# the console starts: wait for the simulator to name it.
device=
if ! IFS= read -r -t 30 device <&"$exchangeOutput" || [[ $device != /dev/* ]]; then
  echo "run.sh: the simulated exchange did not start" >&2
  exit 1
fi
echo "run.sh: the simulated exchange is on $device"

# In the background, so that a signal to this script is acted on at once
# rather than when the console ends.
PBXCON_COM1=$device ./pbxcon "$@" <&0 &
consolePid=$!
status=0
wait "$consolePid" || status=$?
consolePid=
exit "$status"
