#!/bin/sh
# Two games trade through rigsmith-server on a free loopback port: partner.txt opens its
# trading window first; once the server has given it a code, player.txt (with that code
# written in) finds it, sends an offer, and the partner accepts. Fails when either fails.
#   run_pair.sh SERVER GAME DATA_DIR [more options of the games]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
server="$1"; game="$2"; data="$3"; shift 3
rm -rf "$data"
mkdir -p "$data"
"$server" --port 0 --db "sqlite:$data/tree.db" --trading-port 0 --battle-port 0 >"$data/server.out" 2>"$data/server.log" &
pid=$!
partner=""
trap 'kill $pid 2>/dev/null || true; [ -n "$partner" ] && kill $partner 2>/dev/null || true; wait 2>/dev/null || true' EXIT
wait_for() {  # FILE PATTERN
  i=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 600 ]; then echo "timed out waiting for '$2' in $1" >&2; cat "$data/server.log" >&2; exit 1; fi
    sleep 0.05
  done
}
wait_for "$data/server.out" '^trading on '
port=$(sed -n 's|^trading on ws://[^:]*:\([0-9]*\)/.*|\1|p' "$data/server.out")
printf '{"TradingServerPort": "%s"}\n' "$port" >"$data/settings.json"
RIGSMITH_SETTINGS="$data/settings.json" "$game" --scenario "$here/partner.txt" --data-dir "$data/partner" "$@" \
  >"$data/partner.out" 2>&1 &
partner=$!
wait_for "$data/server.log" 'trading: .* trades as '
code=$(sed -n 's|.*trading: .* trades as \([0-9]*\).*|\1|p' "$data/server.log" | head -n 1)
sed "s/@PARTNER_CODE@/$code/" "$here/player.txt" >"$data/player.txt"
cp "$here/../../data/workshop_parts.json" "$data/player.json"
status=0
RIGSMITH_SETTINGS="$data/settings.json" "$game" --scenario "$data/player.txt" --data-dir "$data/player" "$@" || status=1
wait $partner || { status=1; echo "the partner's game failed:" >&2; tail -n 5 "$data/partner.out" >&2; }
partner=""
exit $status
