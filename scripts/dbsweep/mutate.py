#!/usr/bin/env python3
"""Damaged copies of a database for scripts/db-sweep.

Usage: mutate.py base.vdb outdir count [seed]
Writes outdir/NNNNN-<kind>.vdb, `count` files in all, spread over the kinds: truncations,
zeroed ranges, bit flips, random bytes, removed, duplicated and swapped blocks, and blocks
renamed so that they belong to no file. The layout read: a 9-byte header, then blocks of
a 16-byte head (length, kind, a word, the name's length: 4 bytes each, big-endian), the
name and the data.
"""
import os
import random
import struct
import sys


def blocks(data):
    found, at = [], 9
    while at + 16 <= len(data):
        length, kind, _, namelen = struct.unpack(">IIII", data[at:at + 16])
        end = at + 16 + namelen + length
        if end > len(data):
            break
        found.append((at, end, kind))
        at = end
    return found


def main():
    base, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 54)
    good = open(base, "rb").read()
    bl = blocks(good)
    assert len(bl) > 3, "not a database of several blocks"
    os.makedirs(out, exist_ok=True)

    def truncate():
        return good[:rng.randrange(0, len(good))]

    def zeroed():
        start = rng.randrange(9, len(good))
        n = rng.choice([1, 4, 16, 64, 256])
        return good[:start] + bytes(min(n, len(good) - start)) + good[start + n:]

    def bitflip():
        b = bytearray(good)
        for _ in range(rng.randint(1, 4)):
            b[rng.randrange(9, len(b))] ^= 1 << rng.randrange(8)
        return bytes(b)

    def randbyte():
        b = bytearray(good)
        b[rng.randrange(9, len(b))] = rng.randrange(256)
        return bytes(b)

    def removed():
        s, e, _ = rng.choice(bl)
        return good[:s] + good[e:]

    def duplicated():
        s, e, _ = rng.choice(bl)
        return good[:e] + good[s:e] + good[e:]

    def swapped():
        i = rng.randrange(len(bl) - 1)
        (s1, e1, _), (s2, e2, _) = bl[i], bl[i + 1]
        return good[:s1] + good[s2:e2] + good[s1:e1] + good[e2:]

    def renamed():
        s, e, _ = rng.choice([x for x in bl if x[2] in (2, 3, 6)] or bl)
        namelen = struct.unpack(">I", good[s + 12:s + 16])[0]
        if namelen == 0:
            return randbyte()
        b = bytearray(good)
        b[s + 16 + rng.randrange(namelen)] ^= 1 << rng.randrange(7)
        return bytes(b)

    kinds = [("truncate", truncate), ("zeroed", zeroed), ("bitflip", bitflip),
             ("randbyte", randbyte), ("removed", removed), ("duplicated", duplicated),
             ("swapped", swapped), ("renamed", renamed)]
    for i in range(count):
        name, make = kinds[i % len(kinds)]
        with open(os.path.join(out, "%05d-%s.vdb" % (i, name)), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
