#!/usr/bin/env python3
"""The shared library exports exactly the functions the public header declares.

Usage: check_exports.py LIBRARY HEADER
"""
import re
import subprocess
import sys


def exported(library: str) -> set[str]:
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip()}


def declared(header: str) -> set[str]:
    text = open(header, encoding="utf-8").read()
    return set(re.findall(r"^QX_API\s[^(]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*\(", text, re.MULTILINE))


def main() -> int:
    library, header = sys.argv[1], sys.argv[2]
    have, want = exported(library), declared(header)
    for name in sorted(have - want):
        print(f"exported but not declared: {name}")
    for name in sorted(want - have):
        print(f"declared but not exported: {name}")
    return 0 if have == want else 1


if __name__ == "__main__":
    sys.exit(main())
