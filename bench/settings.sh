#!/bin/sh
# Settings file benchmark: an optimised build of the settings file object, then files of
# growing numbers of keys, up to the 1 MiB cap, read and saved. Reading is linear when the
# time per key stays the same as the file grows (target: the largest file within twice the
# smallest's time per key, and under 100 ms).
# Usage: bench/settings.sh [build folder, default build-bench]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-bench}
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLK_TESTS=OFF >/dev/null
cmake --build "$out" --target vlk_guicore >/dev/null
${CXX:-c++} -std=c++20 -O2 -I"$root" "$root/bench/settings.cpp" "$out/lib/libvlk_guicore.a" \
  -o "$out/bench_settings"
"$out/bench_settings"
