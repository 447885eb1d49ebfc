#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game: in a window
# where there is a display, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target rigsmith
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/rigsmith "$@"
else
  echo "No display found: running headless."
  exec build/release/app/rigsmith --headless "$@"
fi
