#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. The console reads
# its language file from the current directory and keeps its settings beside
# the program, so it runs from the build directory, where the build puts both.
#
# Without a port (no PBXCON_COM1 in the environment, no PORT= argument in any
# letter case) the console talks to the simulated exchange, which this script
# starts on a pseudo-terminal and ends when the console ends or the script is
# told to stop.
#
# A port may be a terminal server's address instead of a device:
# PBXCON_COM1=rfc2217://HOST:PORT (line settings carried by Telnet) or
# socket://HOST:PORT (raw TCP), an IPv6 host in brackets. Reach a terminal
# server elsewhere through an ssh tunnel (README: "Exchanges behind a terminal
# server"). PBXCON_SIM_SERVER=rfc2217 or socket puts the simulated exchange
# behind ser2net on 127.0.0.1 and gives the console its address instead of
# the pseudo-terminal.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/installDeps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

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
port=$device

case ${PBXCON_SIM_SERVER:-} in
  "") ;;
  rfc2217 | socket)
    accepter=tcp
    if [[ $PBXCON_SIM_SERVER == rfc2217 ]]; then accepter="telnet(rfc2217),tcp"; fi
    serverDir=$(mktemp -d)
    serverPort=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    printf 'connection: &exchange\n  accepter: %s,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n  options:\n    max-connections: 1\n' \
      "$accepter" "$serverPort" "$device" >"$serverDir/ser2net.yaml"
    ser2net -n -c "$serverDir/ser2net.yaml" -P "$serverDir/pid" 2>/dev/null &
    serverPid=$!
    endServer() {
      kill -TERM "$serverPid" 2>/dev/null || true
      wait "$serverPid" 2>/dev/null || true
      rm -rf "$serverDir"
      endExchange
    }
    trap endServer EXIT
    port=$PBXCON_SIM_SERVER://127.0.0.1:$serverPort
    # The console connects on its first tick: wait for the server to listen.
    for _ in $(seq 100); do
      if grep -q "$(printf '0100007F:%04X 00000000:0000 0A' "$serverPort")" /proc/net/tcp; then break; fi
      sleep 0.1
    done
    echo "run.sh: ser2net serves it on $port"
    ;;
  *)
    echo "run.sh: PBXCON_SIM_SERVER must be rfc2217 or socket, not '$PBXCON_SIM_SERVER'" >&2
    exit 2
    ;;
esac

# In the background, so that a signal to this script is acted on at once
# rather than when the console ends.
PBXCON_COM1=$port ./pbxcon "$@" <&0 &
consolePid=$!
status=0
wait "$consolePid" || status=$?
consolePid=
exit "$status"
