#!/bin/sh
# Runs a trading scenario against rigsmith-server on a free loopback port, which it starts
# and stops itself; the game finds the server through a settings file.
#   run.sh SERVER GAME SCRIPT DATA_DIR [more options of the game]
set -eu
server="$1"; game="$2"; script="$3"; data="$4"; shift 4
rm -rf "$data"
mkdir -p "$data"
"$server" --port 0 --db "sqlite:$data/tree.db" --trading-port 0 --battle-port 0 >"$data/server.out" 2>"$data/server.log" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
i=0
while ! grep -q '^trading on ' "$data/server.out" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 300 ]; then
    echo "the trading server did not start:" >&2
    cat "$data/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
port=$(sed -n 's|^trading on ws://[^:]*:\([0-9]*\)/.*|\1|p' "$data/server.out")
printf '{"TradingServerPort": "%s"}\n' "$port" >"$data/settings.json"
RIGSMITH_SETTINGS="$data/settings.json" "$game" --scenario "$script" --data-dir "$data/game" "$@"
