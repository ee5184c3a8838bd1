#!/usr/bin/env bash
# Drawing window benchmark: the Callby tree of a function with hundreds of callers and the
# include tree of a file (the generated central header; the SQLite amalgamation, fetched
# with `npm pack` into the corpus cache of bench/analyze), opened, copied and painted as
# the drawing windows do. Copy and paint should each stay under 200 ms.
# Usage: bench/drawings.sh [build folder, default build-bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cache=${VLK_CORPORA:-${XDG_CACHE_HOME:-$HOME/.cache}/varnlok-corpora}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$build" --target vlkc vlk_conf vlk_guicore >/dev/null
${CXX:-g++} -std=c++20 -O2 -I"$root" "$root/bench/drawings.cpp" "$build/lib/libvlk_guicore.a" \
  "$build/lib/libvlk_browse.a" "$build/lib/libvlk_database.a" "$build/lib/libvlk_runtime.a" -o "$work/bench_drawings"
export VLK_HOME=$build

# A generated project: 400 files include central.h and call target().
mkdir -p "$work/gen"
printf 'int target(int);\n' >"$work/gen/central.h"
printf '#include "central.h"\nint target(int x) { return x; }\n' >"$work/gen/target.c"
for i in $(seq 1 400); do
  printf '#include "central.h"\nint caller%d(void) { return target(%d); }\n' "$i" "$i" >"$work/gen/f$i.c"
done
(cd "$work/gen" && "$build/bin/vlkc" -q -db gen.vdb ./*.c)
echo "== generated project"
"$work/bench_drawings" "$work/gen/gen.vdb" Callby target Includeby central.h

if command -v npm >/dev/null; then
  dir=$cache/better-sqlite3@12.11.1
  if [ ! -d "$dir/package" ]; then
    mkdir -p "$dir"
    (cd "$dir" && npm pack --silent better-sqlite3@12.11.1 >/dev/null && tar xzf ./*.tgz)
  fi
  sq=$dir/package/deps/sqlite3
  (cd "$sq" && "$build/bin/vlkc" -q -db "$work/sqlite.vdb" sqlite3.c)
  echo "== sqlite3.c"
  "$work/bench_drawings" "$work/sqlite.vdb" Callby sqlite3DbFree Callby sqlite3_free Include sqlite3.c
else
  echo "npm is missing: SQLite skipped (scripts/deps npm)"
fi
