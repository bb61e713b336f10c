#!/usr/bin/env python3
"""Random eight-digit cores of Hungarian tax numbers and python-stdnum's verdict on each.

Prints "<core>\t<1 valid | 0 not>" per line; the seed is fixed so every run checks the same
cores. Every tenth core runs the last digit 0..9 over one prefix, so each such group holds
exactly the one valid core.
"""
import random

from stdnum.hu import anum

rng = random.Random(45)
cores = []
while len(cores) < 3000:
    if len(cores) % 100 < 90:
        cores.append("%08d" % rng.randrange(100000000))
    else:
        prefix = "%07d" % rng.randrange(10000000)
        cores.extend(prefix + str(d) for d in range(10))
for core in cores:
    print("%s\t%d" % (core, 1 if anum.is_valid(core) else 0))
