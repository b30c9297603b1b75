#!/usr/bin/env python3
"""Reference values of the game's RANROT-W generator, worked out here apart
from the game's code: prints the first draws after seeding with 0.7 (and with
two seeds outside [0, 1)) as the 64-bit patterns of the doubles, for the table
in test_random.cpp."""
import math
import struct


def seed(s):
    if s < 0:
        s = 0.147328926107 - s
    while s >= 1:
        s = s * 0.0817835148503
    words = []
    for _ in range(34):
        t = (math.sqrt(s) + 0.147328926107) * 46.1063140045
        s = t - math.floor(t)
        bits = struct.unpack('<Q', struct.pack('<d', s))[0]
        words.append(bits & 0xFFFFFFFF)
    return {'w': words, 'p1': 0, 'p2': 10}


def rotl(v, n):
    return ((v << n) | (v >> (32 - n))) & 0xFFFFFFFF


def unit(g):
    w, p1, p2 = g['w'], g['p1'], g['p2']
    z = (rotl(w[2 * p1], 19) + w[2 * p2]) & 0xFFFFFFFF
    y = (rotl(w[2 * p1 + 1], 27) + w[2 * p2 + 1]) & 0xFFFFFFFF
    w[2 * p1] = y
    w[2 * p1 + 1] = z
    g['p1'] = 16 if p1 - 1 < 0 else p1 - 1
    g['p2'] = 16 if p2 - 1 < 0 else p2 - 1
    hi = (z & 0x000FFFFF) | 0x3FF00000
    d = struct.unpack('<d', struct.pack('<Q', (hi << 32) | y))[0]
    return d - 1.0


def bits(d):
    return struct.unpack('<Q', struct.pack('<d', d))[0]


if __name__ == '__main__':
    for s in (0.7, -0.3, 12.5):
        g = seed(s)
        values = [unit(g) for _ in range(40)]
        print('seed %r:' % s)
        for i, v in enumerate(values):
            print('  %2d 0x%016XULL  // %.17g' % (i, bits(v), v))
