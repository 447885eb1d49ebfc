#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game. Where there is a
# display it opens the game's window. Without one nobody could play, so it runs a short
# demonstration instead: a new player registers, buys parts in the shop, builds a computer in
# the workshop and sees it in the room, every step checked, a screenshot of each screen
# written into a folder; it prints where and exits 0 when every check passed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target rigsmith
game=build/release/app/rigsmith
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi

demo=build/release/demo
rm -rf "$demo"
mkdir -p "$demo"
echo "No display found: running the demonstration (tests/scenarios/newcomer_demo.txt)."
echo "A new player registers, buys the parts of a computer in the shop, builds it in the"
echo "workshop and sees it in the room; the game's data goes to $demo/data."
if ! "$game" --headless --scenario tests/scenarios/newcomer_demo.txt --data-dir "$demo/data" \
    --screenshots "$demo/screenshots" >"$demo/run.log" 2>&1; then
  tail -n 20 "$demo/run.log"
  echo "The demonstration failed; its output is in $demo/run.log."
  exit 1
fi
grep '^rigsmith: .* passed' "$demo/run.log" || true
echo
echo "Done: every step passed. Screenshots of the screens it went through, in order:"
for shot in "$demo"/screenshots/*.png; do
  echo "  $shot"
done
echo "On a machine with a display, the same command opens the game's window."
