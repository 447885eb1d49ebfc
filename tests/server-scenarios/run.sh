#!/bin/sh
# Two players' games through rigsmith-server, one game process after the other, each with
# its own data folder: Bob registers, Ada asks him, Bob accepts and writes, Ada answers.
#   run.sh GAME SERVER RULES WORK_FOLDER
set -e
game="$1" server="$2" rules="$3" work="$4"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
"$server" --port 0 --db "sqlite:$work/tree.db" --rules "$rules" > "$work/server.out" 2> "$work/server.log" &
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
for step in bob_registers:bob ada_asks_bob:ada bob_accepts:bob ada_replies:ada; do
  "$game" --headless --scenario "${step%%:*}.txt" --data-dir "$work/${step##*:}"
done
if grep -q "refused a write" "$work/server.log"; then grep "refused a write" "$work/server.log"; exit 1; fi
