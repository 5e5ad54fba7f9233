#!/usr/bin/env bash
# Fails when a C++ file does not follow .clang-format (Debian's clang-format); changes nothing.
# Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check-format: $format is missing (scripts/deps.sh installs it)" >&2; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':!:node_modules/*' ':!:build*')
else
  mapfile -t files < <(find . \( -name node_modules -o -name 'build*' -o -name .git \) -prune -o \
                            \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's|^\./||' | sort)
fi

report=$("$format" --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t bad < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  echo "$report" >&2
  exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s\n' "${bad[@]}" >&2
  echo "check-format: ${#bad[@]} of ${#files[@]} files need clang-format -i" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
