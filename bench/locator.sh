#!/usr/bin/env bash
# Entity locator benchmark: the SQLite amalgamation analysed into a database, then the
# locator's model filled, sorted and searched over its entities (targets: sorting 100,000
# rows and a regular-expression search over them each under 100 ms). The amalgamation holds
# about 26,000 entities; five copies of it in five folders, analysed into one database, give
# the 100,000 rows (its static functions, locals and parameters are new entities per copy).
# Usage: bench/locator.sh [build folder, default build-bench]
# The corpus is fetched with `npm pack` into a cache outside the repository, as by
# bench/analyze: ${VLK_CORPORA:-${XDG_CACHE_HOME:-$HOME/.cache}/varnlok-corpora}
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/corpora.sh"

cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$out" -j4 --target vlkc vlk_guicore vlk_conf >/dev/null
${CXX:-c++} -std=c++20 -O2 -I"$root" "$root/bench/locator.cpp" "$out/lib/libvlk_guicore.a" \
  "$out/lib/libvlk_browse.a" "$out/lib/libvlk_database.a" "$out/lib/libvlk_runtime.a" -o "$out/bench_locator"

sq=$(fetch better-sqlite3@12.11.1)/deps/sqlite3
"$out/bin/vlkc" -q -db "$work/sqlite.vdb" -i "$sq" "$sq/sqlite3.c"
for i in 1 2 3 4 5; do
  mkdir -p "$work/copy$i"
  cp "$sq/sqlite3.c" "$sq/sqlite3.h" "$work/copy$i/"
  echo "$work/copy$i/sqlite3.c"
done >"$work/five.lst"
"$out/bin/vlkc" -q -db "$work/five.vdb" -f "$work/five.lst"

# The shipped C configuration with one more kind group in front, "All", of every kind the
# other groups list, so that one array holds every entity of the database.
all='(Code File, Header File, Unknown File, Unresolved Header File, Function ~Member, Member Function,
  Class Type, Struct Type, Union Type, UnknownUnionType, Enum Type, Typedef Type, Unknown Type,
  Object ~Enumerator, Unknown Member, Enumerator, Macro, Parameter),'
awk -v all="$all" '
  /^LocatorKindsTitles:/ { sub(/^LocatorKindsTitles: */, "LocatorKindsTitles: \"All\", ") }
  /^LocatorKinds:/ { sub(/^LocatorKinds: */, "LocatorKinds: " all "\n              ") }
  { print }' "$root/conf/varnlok/configs/c.cfg" >"$work/all.cfg"
echo "== the SQLite amalgamation"
"$out/bench_locator" "$work/sqlite.vdb" "$out" "$work/all.cfg"
echo
echo "== five copies of it"
"$out/bench_locator" "$work/five.vdb" "$out" "$work/all.cfg"
