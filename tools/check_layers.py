#!/usr/bin/env python3
"""Checks that every include of src/ points down the layer order.

The order is the folder table of ARCHITECTURE.md, bottom first. A file may include headers
of its own folder, of folders listed before it, and the public header; anything else is
reported with its file and line, and the check fails.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE_ROW = re.compile(r"^\|\s*`src/([a-z_0-9]+)`\s*\|")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/')


def layer_order(architecture: pathlib.Path) -> list[str]:
    order = []
    for line in architecture.read_text(encoding="utf-8").splitlines():
        match = TABLE_ROW.match(line)
        if match:
            order.append(match.group(1))
    return order


def violations(src: pathlib.Path, order: list[str]):
    rank = {layer: i for i, layer in enumerate(order)}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in rank:
            yield f"{path.relative_to(ROOT)}: folder '{layer}' is not in the layer table"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in rank:
                yield f"{path.relative_to(ROOT)}:{number}: includes '{target}/', which is not a layer"
            elif rank[target] > rank[layer]:
                yield f"{path.relative_to(ROOT)}:{number}: '{layer}' includes '{target}/', a layer above it"


def main() -> int:
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    order = layer_order(root / "ARCHITECTURE.md")
    if not order:
        print("check_layers: no layer table found in ARCHITECTURE.md")
        return 2
    found = list(violations(root / "src", order))
    for line in found:
        print(line)
    if found:
        print(f"check_layers: {len(found)} include(s) against the layer order {' < '.join(order)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
