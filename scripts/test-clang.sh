#!/usr/bin/env bash
# Installs clang 14, builds the clang preset (sanitizers, libFuzzer instrumentation) and runs
# every test: what clang's checks find and g++'s do not. Extra arguments go to ctest.
#
# A sanitized clang build compiles at up to about 1 GB a job and links test executables of
# about 2 GB each, so both the compile jobs and the link pool follow the memory there is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-clang.sh
cores=$(nproc)
mem_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
jobs=$((mem_gb * 2 / 3))
((jobs > cores)) && jobs=$cores
((jobs < 1)) && jobs=1
links=$((mem_gb / 6))
((links > 4)) && links=4
((links < 1)) && links=1
echo "clang preset: $jobs compile jobs, $links link jobs ($mem_gb GB available, $cores cores)"
cmake --preset clang -DRIGSMITH_LINK_JOBS="$links" >/dev/null
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs" "$@"
