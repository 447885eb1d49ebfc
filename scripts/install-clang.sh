#!/usr/bin/env bash
# Installs clang 14 and its sanitizer and libFuzzer runtimes, for the "clang" CMake preset and
# scripts/fuzz.sh. Kept apart from install-deps.sh: with LLVM it is some 230 MB that the
# g++ builds and CI do not need. Idempotent.
set -euo pipefail

exec bash "$(dirname "$0")/install-deps.sh" clang-14 libclang-rt-14-dev
