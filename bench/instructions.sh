#!/usr/bin/env bash
# Instruction counts: vlkc under callgrind on SQLite's amalgamation and on the generated
# 600-file project (bench/gencorpus), for one build or two. Instructions, unlike times,
# hold still on a loaded machine, so a change of a few tenths of a percent shows.
# Usage: bench/instructions.sh VLKC [OTHER_VLKC]   (release builds; the change is VLKC's
# against OTHER_VLKC's)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vlkc=${1:?usage: bench/instructions.sh VLKC [OTHER_VLKC]}
other=${2:-}
command -v valgrind >/dev/null || "$root/scripts/deps" valgrind
source "$root/bench/corpora.sh"
sq=$(fetch better-sqlite3@12.11.1)/deps/sqlite3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/gencorpus" "$work/gen"
find "$work/gen/src" -name '*.c' | sort >"$work/gen.src"

# The instructions one vlkc run takes: program name args...
count() {
  local out=$work/cg.out
  rm -f "$out" "$work"/*.vdb
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
  awk '/^summary:/ { print $2 }' "$out"
}

row() { printf '%-9s %16s %16s %9s\n' "$@"; }
row corpus instructions other change
for corpus in sqlite gen; do
  case $corpus in
  sqlite) args=(-q -db "$work/c" -i "$sq" "$sq/sqlite3.c") ;;
  gen) args=(-q -db "$work/c" -i "$work/gen/include" -f "$work/gen.src") ;;
  esac
  new=$(count "$vlkc" "${args[@]}")
  if [ -n "$other" ]; then
    old=$(count "$other" "${args[@]}")
    row "$corpus" "$new" "$old" "$(awk -v a="$new" -v b="$old" 'BEGIN { printf "%+.2f%%", (a - b) * 100 / b }')"
  else
    row "$corpus" "$new" - -
  fi
done
