#!/bin/sh
# Two players fight a benchmark battle through rigsmith-server, each in a game of his own:
# the server on a free loopback port with a short build time, then both scenarios of
# tests/scenarios/battle at once. Each game's log is printed when it fails.
#
#   battle_two_windows.sh GAME SERVER SCENARIOS DATA [--screenshots DIR]
game=$1 server=$2 scenarios=$3 data=$4
shots=""
[ "$5" = "--screenshots" ] && shots=$6
rm -rf "$data"
mkdir -p "$data/alice" "$data/bob"
"$server" --port 0 --db "sqlite:$data/tree.db" --battle-port 0 --trading-port 0 --battle-duration 6 \
  --battle-grace 1 >"$data/server.out" 2>"$data/server.log" &
server_pid=$!
trap 'kill $server_pid 2>/dev/null' EXIT
port=""
for _ in $(seq 200); do
  port=$(sed -n 's#^battle on ws://[^:]*:\([0-9]*\)/.*#\1#p' "$data/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the server did not start:"; cat "$data/server.log"; exit 1
fi
printf '{"BattleServerPort":"%s"}\n' "$port" >"$data/settings.json"
run() {
  if [ -n "$shots" ]; then
    RIGSMITH_SETTINGS="$data/settings.json" "$game" --scenario "$scenarios/$1.txt" \
      --data-dir "$data/$1" --screenshots "$shots" >"$data/$1.log" 2>&1
  else
    RIGSMITH_SETTINGS="$data/settings.json" "$game" --headless --scenario "$scenarios/$1.txt" \
      --data-dir "$data/$1" >"$data/$1.log" 2>&1
  fi
}
run alice & alice=$!
run bob & bob=$!
failed=0
wait $alice || { failed=1; echo "alice failed:"; tail -20 "$data/alice.log"; }
wait $bob || { failed=1; echo "bob failed:"; tail -20 "$data/bob.log"; }
[ $failed = 0 ] || { echo "server log:"; cat "$data/server.log"; }
exit $failed
