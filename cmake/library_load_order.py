#!/usr/bin/env python3
"""Prints a shared library and every library it needs, one path a line, in
the order that makes loading them with dlopen (RTLD_DEEPBIND) cheapest.

The dynamic loader looks up each symbol a library refers to (most of them
its own, in a C++ library) through the loading library's scope in order, one
library after another: a library whose symbols are looked up most should
come first. The count of look-ups each library answers is measured by
loading it once with the loader's binding trace on. Prints nothing (and
exits 0) when it cannot be measured; the caller then links as it would.

Usage: library_load_order.py LIBRARY
"""
import collections
import os
import re
import subprocess
import sys

MEASURE = ("import ctypes, os, sys; "
           "ctypes.CDLL(sys.argv[1], os.RTLD_NOW | os.RTLD_LOCAL | os.RTLD_DEEPBIND)")


def needed_closure(library):
    listing = subprocess.run(["ldd", library], capture_output=True, text=True, check=True).stdout
    paths = re.findall(r"=>\s+(/\S+)", listing)
    return [os.path.realpath(p) for p in paths]


def bindings_answered(library):
    env = dict(os.environ, LD_DEBUG="bindings")
    run = subprocess.run([sys.executable, "-c", MEASURE, library], capture_output=True, text=True, env=env,
                         check=True)
    counts = collections.Counter()
    for target in re.findall(r" to (/\S+) \[\d+\]", run.stderr):
        counts[os.path.realpath(target)] += 1
    return counts


def main():
    library = os.path.realpath(sys.argv[1])
    try:
        closure = set(needed_closure(library)) | {library}
        counts = bindings_answered(library)
    except (OSError, subprocess.CalledProcessError):
        return 0
    loader = [p for p in closure if os.path.basename(p).startswith("ld-linux")]
    ordered = sorted((p for p in closure if p not in loader), key=lambda p: (-counts[p], p))
    print("\n".join(ordered))
    return 0


if __name__ == "__main__":
    sys.exit(main())
