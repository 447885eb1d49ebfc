#!/usr/bin/env bash
# Checks that the C++ files changed since the base revision (default: the merge base with
# main; CI may set RIGSMITH_FORMAT_BASE) and any uncommitted ones are formatted as
# .clang-format says. Prints the files that are not and exits 1; `--fix` formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; fi

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

base="${RIGSMITH_FORMAT_BASE:-}"
if [ -z "$base" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD~1 2>/dev/null || echo HEAD)
fi

mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.h' '*.cpp'
                       git ls-files --others --exclude-standard -- '*.h' '*.cpp'; } | sort -u)
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done

if ((${#bad[@]} == 0)); then
  echo "check-format: ${#files[@]} changed files are formatted"
  exit 0
fi
if ((fix)); then
  "$format" -i "${bad[@]}"
  echo "check-format: formatted ${bad[*]}"
  exit 0
fi
echo "check-format: not formatted (run scripts/check-format.sh --fix):"
printf '  %s\n' "${bad[@]}"
exit 1
