#!/usr/bin/env python3
"""Damaged copies of a database for scripts/db-sweep.

Usage: mutate.py base.vdb outdir count [seed]
Writes outdir/NNNNN-<kind>.vdb, `count` files in all, spread over the kinds: truncations,
zeroed ranges, bit flips, random bytes, removed, duplicated and swapped blocks, blocks
renamed so that they belong to no file, a zeroed 512-byte page, a run of 0xFF bytes inside
an entity block (a 4 KiB page where the block is that large), a metric kind field of a
metric block set past the last metric kind, blocks appended after the project metric block
and a metric block given another block kind. The layout read: a 9-byte header, then blocks
of a 16-byte head (length, kind, a word, the name's length: 4 bytes each, big-endian), the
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
        found.append((at, end, kind, at + 16 + namelen))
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
        s, e = rng.choice(bl)[:2]
        return good[:s] + good[e:]

    def duplicated():
        s, e = rng.choice(bl)[:2]
        return good[:e] + good[s:e] + good[e:]

    def swapped():
        i = rng.randrange(len(bl) - 1)
        (s1, e1), (s2, e2) = bl[i][:2], bl[i + 1][:2]
        return good[:s1] + good[s2:e2] + good[s1:e1] + good[e2:]

    def renamed():
        s, e = rng.choice([x for x in bl if x[2] in (2, 3, 6)] or bl)[:2]
        namelen = struct.unpack(">I", good[s + 12:s + 16])[0]
        if namelen == 0:
            return randbyte()
        b = bytearray(good)
        b[s + 16 + rng.randrange(namelen)] ^= 1 << rng.randrange(7)
        return bytes(b)

    def zeropage():
        start = rng.randrange(9, len(good))
        return good[:start] + bytes(min(512, len(good) - start)) + good[start + 512:]

    def ffpage():
        s, e, _, data = rng.choice([x for x in bl if x[2] == 1])
        n = min(rng.choice([16, 64, 256, 1024, 4096]), e - data)
        start = rng.randrange(data, e - n + 1)
        return good[:start] + b"\xff" * n + good[start + n:]

    def metrickind():
        metric = [x for x in bl if x[2] == 3]
        if not metric:
            return randbyte()
        s, e, _, at = rng.choice(metric)
        wmk, went = good[at], good[at + 1]
        if wmk != 1 or went not in (1, 2, 3, 4):
            return randbyte()
        at += 2 + went
        files, functions = good[at], good[at + 1]
        at += 2
        fields = [at + 5 * i for i in range(files)] + [at + 5 * files + 2 * i for i in range(functions)]
        if not fields:
            return randbyte()
        b = bytearray(good)
        b[rng.choice(fields)] = rng.choice([17, 99, rng.randrange(17, 256)])
        return bytes(b)

    def appended():
        # Blocks after the project metric block, as when another database is appended:
        # here this one's own, from a block on.
        return good + good[rng.choice(bl)[0]:]

    def rekinded():
        metric = [x for x in bl if x[2] == 3]
        if not metric:
            return randbyte()
        s = rng.choice(metric)[0]
        b = bytearray(good)
        b[s + 4:s + 8] = struct.pack(">I", rng.choice([1, 2, 4, 6]))
        return bytes(b)

    kinds = [("truncate", truncate), ("zeroed", zeroed), ("bitflip", bitflip),
             ("randbyte", randbyte), ("removed", removed), ("duplicated", duplicated),
             ("swapped", swapped), ("renamed", renamed), ("zeropage", zeropage),
             ("ffpage", ffpage), ("metrickind", metrickind), ("appended", appended),
             ("rekinded", rekinded)]
    for i in range(count):
        name, make = kinds[i % len(kinds)]
        with open(os.path.join(out, "%05d-%s.vdb" % (i, name)), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
