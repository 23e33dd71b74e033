#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says; names the
# files that are not and exits 1. Writes nothing: `clang-format -i FILE` fixes a file.
# CLANG_FORMAT picks another binary; the layout is that of Debian 12's clang-format 14.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
clang_format="${CLANG_FORMAT:-clang-format}"

if ! command -v "$clang_format" >/dev/null; then
  echo "check_format: $clang_format is missing; scripts/setup.sh installs it" >&2
  exit 2
fi
# An option the binary does not know would make every file fail; say that once instead.
if ! config_error="$("$clang_format" --dump-config 2>&1 >/dev/null)"; then
  echo "check_format: $("$clang_format" --version) does not accept .clang-format:" >&2
  echo "$config_error" >&2
  exit 2
fi

sources=()
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' file; do [ -f "$file" ] && sources+=("$file"); done \
    < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.inl')
else
  while IFS= read -r -d '' file; do sources+=("${file#./}"); done \
    < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.inl' \) -print0 | sort -z)
fi

# One clang-format a file, four at a time; each prints its file's name when it would change it.
unformatted="$(printf '%s\0' "${sources[@]}" |
  xargs -0 -P 4 -I{} sh -c '"$1" --dry-run --Werror "$2" >/dev/null 2>&1 || printf "%s\n" "$2"' _ "$clang_format" {} |
  sort)"

if [ -n "$unformatted" ]; then
  count="$(printf '%s\n' "$unformatted" | wc -l)"
  printf '%s\n' "$unformatted"
  echo "check_format: $count of ${#sources[@]} files are not laid out as .clang-format says ($("$clang_format" --version))" >&2
  exit 1
fi
echo "check_format: ${#sources[@]} files laid out as .clang-format says"
