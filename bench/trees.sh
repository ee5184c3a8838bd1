#!/bin/sh
# Tree diagram benchmark: an optimised build of the libraries it needs, then the run.
# Usage: bench/trees.sh [build folder, default build-bench]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-bench}
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$out" --target vlk_browse vlk_database vlk_runtime >/dev/null
${CXX:-c++} -std=c++20 -O2 -I"$root" "$root/bench/trees.cpp" \
  "$out/lib/libvlk_browse.a" "$out/lib/libvlk_database.a" "$out/lib/libvlk_runtime.a" -o "$out/bench_trees"
"$out/bench_trees"
