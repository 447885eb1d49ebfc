#!/bin/sh
# Two members of one company through rigsmith-server, one game process after the other, each
# with its own data folder: Ada joins ASOS while the server's company battle runs, looks at the
# battle view, the all-time rating and her company gems, and deposits a part; Bob joins, finds
# her among the members by a search and withdraws her part.
#   run.sh GAME SERVER RULES WORK_FOLDER
set -e
game="$1" server="$2" rules="$3" work="$4"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
"$server" --port 0 --db "sqlite:$work/tree.db" --rules "$rules" --trading-port 0 --battle-port 0 \
  --company-battle-seconds 86400 --company-battle-pause 0 > "$work/server.out" 2> "$work/server.log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for i in $(seq 100); do
  grep -q "listening on" "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
url=$(sed -n 's/listening on //p' "$work/server.out")
[ -n "$url" ] || { cat "$work/server.log"; exit 1; }
printf '{"CloudDatabaseBackend":"server","DataBaseURL":"%s"}\n' "$url" > "$work/settings.json"
export RIGSMITH_SETTINGS="$work/settings.json"
cd "$here"
for step in ada_deposits:ada bob_withdraws:bob; do
  "$game" --headless --scenario "${step%%:*}.txt" --data-dir "$work/${step##*:}" ${SHOTS:+--screenshots "$SHOTS"}
done
if grep -q "refused a write" "$work/server.log"; then grep "refused a write" "$work/server.log"; exit 1; fi
