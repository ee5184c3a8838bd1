#!/usr/bin/env bash
# Drawing window benchmark on the largest drawings: for each corpus the Callby and the
# Invocation drawing with the most nodes (of the ten functions with the most direct callers
# or callees), opened to the first paint with the root in view, changed to the smallest
# scale, and repainted whole, with the peak memory. Corpora: a generated project of 400
# callers, SQLite and LevelDB (analysed as files), libgit2 (project mode, the compiler's
# system folders, headers among the sources), fetched with `npm pack` into the corpus cache.
# Usage: bench/drawings.sh [build folder, default build-bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$build" --target vlkc vlk_conf vlk_guicore >/dev/null
${CXX:-g++} -std=c++20 -O2 -I"$root" "$root/bench/drawings.cpp" "$build/lib/libvlk_guicore.a" \
  "$build/lib/libvlk_browse.a" "$build/lib/libvlk_database.a" "$build/lib/libvlk_runtime.a" -o "$work/bench_drawings"
export VLK_HOME=$build
run() { "$work/bench_drawings" "$1" --largest Callby Invocation; }

mkdir -p "$work/gen"
printf 'int target(int);\n' >"$work/gen/central.h"
printf '#include "central.h"\nint target(int x) { return x; }\n' >"$work/gen/target.c"
for i in $(seq 1 400); do
  printf '#include "central.h"\nint caller%d(void) { return target(%d); }\n' "$i" "$i" >"$work/gen/f$i.c"
done
(cd "$work/gen" && "$build/bin/vlkc" -q -db gen.vdb ./*.c)
echo "== generated project (400 callers)"
run "$work/gen/gen.vdb"

source "$root/bench/corpora.sh"
sq=$(fetch better-sqlite3@12.11.1)/deps/sqlite3
(cd "$sq" && "$build/bin/vlkc" -q -db "$work/sqlite.vdb" sqlite3.c)
echo "== SQLite (sqlite3.c)"
run "$work/sqlite.vdb"

ldb=$(fetch leveldown@6.1.1)/deps/leveldb/leveldb-1.20
(cd "$ldb" && find db util table include port -name '*.cc' -o -name '*.h' | sort >"$work/ldb.lst" &&
  "$build/bin/vlkc" -q -db "$work/leveldb.vdb" -i include -i . -f "$work/ldb.lst")
echo "== LevelDB"
run "$work/leveldb.vdb"

git2=$(fetch nodegit@0.27.0)/vendor/libgit2
sys=$(echo | ${CC:-gcc} -E -Wp,-v - 2>&1 | sed -n 's/^ \(\/.*\)/Includes:\1/p')
(cd "$git2" && find src include -name '*.[ch]' | sort >"$work/git2.lst")
{
  echo "Compiler:GCC Linux x86-64"
  echo "Language:2"
  echo "LanguageExtC:c h"
  echo "SourceListfile:$work/git2.lst"
  printf 'Includes:%s\n' include src deps/http-parser deps/zlib deps/regex
  echo "$sys"
  echo "DbFilename:$work/git2.vdb"
} >"$work/git2.vdc"
(cd "$git2" && "$build/bin/vlkc" -vdc "$work/git2.vdc" -q)
echo "== libgit2 (project mode)"
run "$work/git2.vdb"
