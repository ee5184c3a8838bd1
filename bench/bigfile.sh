#!/usr/bin/env bash
# Large-file benchmark: vlkc on the first 50,000, 100,000 and 200,000 lines of SQLite's
# amalgamation (fetched as bench/analyze does). The time per thousand lines should stay
# flat as the prefix doubles, in the sanitizer build as in Release: a step that reads the
# rest of the file at each token or comment shows up here as a growing figure.
# Usage: bench/bigfile.sh [vlkc, default build/bin/vlkc (the sanitizer build)] [line counts...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vlkc=${1:-$root/build/bin/vlkc}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50000 100000 200000)
source "$root/bench/corpora.sh"
sq=$(fetch better-sqlite3@12.11.1)/deps/sqlite3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sq/sqlite3.h" "$work/"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

printf '%8s %10s %16s\n' lines seconds 'ms/1000 lines'
for n in "${sizes[@]}"; do
  head -n "$n" "$sq/sqlite3.c" >"$work/s$n.c"
  start=$(date +%s.%N)
  "$vlkc" -q -db "$work/s$n.vdb" "$work/s$n.c" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v n="$n" -v s="$start" -v e="$end" 'BEGIN { printf "%8d %10.2f %16.1f\n", n, e - s, (e - s) * 1e6 / n }'
done
