#!/usr/bin/env bash
# Fails when a C or C++ file of the product or its tests is not as
# clang-format (.clang-format at the top) would write it, and names each such
# file. Without clang-format it says so and passes.
#   scripts/format-check.sh            every tracked file
#   scripts/format-check.sh FILE...    only these
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format-check: $clang_format not found, formatting not checked"
  exit 0
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- platform framework textures demo tools examples tests bench fuzz |
                       grep -E '\.(c|cc|cpp|h|hpp)$')
fi

bad=0
for f in "${files[@]}"; do
  if ! "$clang_format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "format-check: $f is not formatted ($clang_format -i $f)"
    bad=$((bad + 1))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "format-check: $bad of ${#files[@]} files not formatted"
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
