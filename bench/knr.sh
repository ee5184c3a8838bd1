#!/usr/bin/env bash
# Parameter-list benchmark: vlkc on one definition with N parameters, written old-style
# (`int f(p0, ..., pN-1) int p0; ...`) and as a prototype (`int f(int p0, ...)`). Both
# forms are linear: the time per parameter stays flat as N doubles (target: 20,000
# old-style parameters well under a second, as the prototype form).
# Usage: bench/knr.sh [vlkc, default build-release/bin/vlkc] [sizes...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vlkc=${1:-$root/build-release/bin/vlkc}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(5000 10000 20000 40000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gen() { # form n -> source on stdout
  python3 - "$1" "$2" <<'PY'
import sys
form, n = sys.argv[1], int(sys.argv[2])
names = ["p%d" % i for i in range(n)]
if form == "knr":
    print("int f(" + ", ".join(names) + ")")
    for p in names:
        print("int %s;" % p)
    print("{ return p0; }")
else:
    print("int f(" + ", ".join("int " + p for p in names) + ")\n{ return p0; }")
PY
}

printf '%-8s %8s %10s %12s\n' form params seconds 'us/param'
for n in "${sizes[@]}"; do
  for form in knr ansi; do
    gen "$form" "$n" >"$work/$form$n.c"
    start=$(date +%s.%N)
    "$vlkc" -q -db "$work/$form$n.vdb" "$work/$form$n.c" >/dev/null
    end=$(date +%s.%N)
    awk -v f="$form" -v n="$n" -v s="$start" -v e="$end" \
      'BEGIN { printf "%-8s %8d %10.3f %12.2f\n", f, n, e - s, (e - s) * 1e6 / n }'
  done
done
