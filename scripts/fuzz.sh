#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with the clang preset and runs each for a
# given time, a few at a time, seeded with the saved inputs of tests/fuzz/regressions.
#
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]     (default: 300 seconds, every harness)
#   FUZZ_JOBS=4 bash scripts/fuzz.sh 60 records png
#
# Each harness runs on one core; FUZZ_JOBS of them at once (default 4). An input that
# crashes, hangs (-timeout), leaks or trips a sanitizer is written to
# build/clang/fuzz/<harness>/artifacts/; copy it into tests/fuzz/regressions/<harness>/, where
# the replay test of every build runs it. Prints one line per harness: its executions and
# whether it held. Needs clang 14 (scripts/install-clang.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-300}"
shift || true
all=(records classified catalogue templates settings scenarios png bundles remote_config)
harnesses=("$@")
if ((${#harnesses[@]} == 0)); then harnesses=("${all[@]}"); fi
jobs="${FUZZ_JOBS:-4}"

bash scripts/install-clang.sh
cmake --preset clang >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build --preset clang -j "${BUILD_JOBS:-5}" --target "${targets[@]}"

out=build/clang/fuzz
run_one() {
  local h="$1" seconds="$2" out="$3"
  local dir="$out/$h"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local dict=()
  case "$h" in
    scenarios) dict=(-dict=tests/fuzz/scenarios.dict) ;;
    png | bundles) ;;
    *) dict=(-dict=tests/fuzz/json.dict) ;;
  esac
  local status=0
  RIGSMITH_ASSETS="$PWD/assets" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "build/clang/tests/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "${dict[@]}" \
    "$dir/corpus" "tests/fuzz/regressions/$h" >"$dir/log.txt" 2>&1 || status=$?
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || echo 0)
  local found
  found=$(find "$dir/artifacts" -type f | wc -l)
  if ((status == 0 && found == 0)); then
    printf '%-14s %12s executions  held\n' "$h" "$execs"
  else
    printf '%-14s %12s executions  FAILED (exit %s, %s inputs in %s; see %s)\n' \
      "$h" "$execs" "$status" "$found" "$dir/artifacts" "$dir/log.txt"
  fi
}
export -f run_one

printf '%s\n' "${harnesses[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out" | tee "$out-summary.txt"
! grep -q FAILED "$out-summary.txt"
