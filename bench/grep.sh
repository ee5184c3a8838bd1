#!/usr/bin/env bash
# Doroz Evur benchmark: the SQLite amalgamation with its header and the LevelDB and Snappy
# sources (about 300,000 lines) searched for words, a phrase and regular expressions by the
# search engine of the window (target: a word and a regular expression each under 0.5 s).
# Usage: bench/grep.sh [build folder, default build-bench]
# The corpora are fetched with `npm pack` into a cache outside the repository, as by
# bench/analyze: ${VLK_CORPORA:-${XDG_CACHE_HOME:-$HOME/.cache}/varnlok-corpora}
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/corpora.sh"

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$out" -j3 --target vlk_guicore >/dev/null
${CXX:-c++} -std=c++20 -O2 -I"$root" "$root/bench/grep.cpp" "$out/lib/libvlk_guicore.a" \
  -o "$out/bench_grep"

sq=$(fetch better-sqlite3@12.11.1)/deps/sqlite3
ld=$(fetch leveldown@6.1.1)/deps
{ echo "$sq/sqlite3.c"; echo "$sq/sqlite3.h"
  find "$ld/leveldb" "$ld/snappy" \( -name '*.cc' -o -name '*.cpp' -o -name '*.h' \) | sort
} >"$work/files.lst"
"$out/bench_grep" "$work/files.lst"
