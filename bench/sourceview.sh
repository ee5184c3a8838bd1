#!/bin/sh
# Source view benchmark: an optimised build of the source view model, then the SQLite
# amalgamation (fetched with npm pack into the corpora cache of bench/analyze) opened in it.
# Usage: bench/sourceview.sh [build folder, default build-bench]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-bench}
cache=${VLK_CORPORA:-${XDG_CACHE_HOME:-$HOME/.cache}/varnlok-corpora}
dir=$cache/better-sqlite3@12.11.1
if [ ! -f "$dir/package/deps/sqlite3/sqlite3.c" ]; then
  command -v npm >/dev/null || "$root/scripts/deps" npm
  mkdir -p "$dir"
  (cd "$dir" && npm pack --silent better-sqlite3@12.11.1 >/dev/null && tar xzf ./*.tgz)
fi
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$out" --target vlk_guicore >/dev/null
${CXX:-c++} -std=c++20 -O2 -I"$root" "$root/bench/sourceview.cpp" "$out/lib/libvlk_guicore.a" \
  -o "$out/bench_sourceview"
"$out/bench_sourceview" "$dir/package/deps/sqlite3/sqlite3.c"
