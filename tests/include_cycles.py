"""No two units of the source tree include each other, directly or through others.

    include_cycles.py SOURCE_DIR

A unit is the files that share a base name: X.h with its X.cpp, wherever a platform's folder
keeps it. Prints each set of units that reach one another through their #include lines, with
those lines' edges, and exits with status 1 if there is one, or if the folder has no unit.
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def include_graph(root):
    files = [os.path.join(folder, name) for folder, _, names in os.walk(root)
             for name in names if name.endswith((".h", ".cpp"))]
    units = {unit_of(path) for path in files}
    edges = {unit: set() for unit in units}
    for path in files:
        with open(path, encoding="utf-8") as source:
            for line in source:
                match = INCLUDE.match(line)
                if match and unit_of(match.group(1)) in units:
                    edges[unit_of(path)].add(unit_of(match.group(1)))
    for unit, targets in edges.items():
        targets.discard(unit)
    return edges


def cycles(edges):
    """The strongly connected sets of more than one unit (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for target in sorted(edges[unit]):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            members = []
            while not members or members[-1] != unit:
                members.append(stack.pop())
                on_stack.discard(members[-1])
            if len(members) > 1:
                found.append(sorted(members))

    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return found


def main():
    edges = include_graph(sys.argv[1])
    # A wrong path has no units, and so no cycles: that must not pass.
    if not edges:
        print(f"include_cycles: no .h or .cpp file under {sys.argv[1]}")
        return 1
    found = cycles(edges)
    for members in found:
        print("units that include each other: " + ", ".join(members))
        for unit in members:
            for target in sorted(edges[unit] & set(members)):
                print(f"  {unit} includes {target}")
    print(f"include_cycles: {len(edges)} units, {len(found)} cycles")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
