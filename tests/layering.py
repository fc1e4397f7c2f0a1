#!/usr/bin/env python3
"""The floors of src/: reads every #include "folder/file.h" of the sources and fails on an include
from a lower floor to a higher one and on an include between two folders of the same floor (so no
two folders can include each other), unless the include is listed below with the reason it must be.

    tests/layering.py [--graph] [SRC]

--graph prints the include graph folder to folder with the number of includes of each edge, and
the files of one folder that include each other in a circle.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

# Each folder of src/ and its floor: a folder may include its own files and those of lower floors.
FLOORS = {
    "console": 1,  # the platform: screen, keys, clock, files; includes nothing of the game
    "world": 2,  # the shared records of a match and how they are drawn
    "levels": 3,  # level files, the built-in levels, the arena's building
    "arsenal": 4,  # the twenty item kinds and what they do
    "setup": 4,  # the options, controls, level selection and hi-score screens
    "computer": 5,  # the computer player: route maps, steering, item use
    "match": 6,  # a level in play: the tick, movement, the level's end
    "between": 7,  # the match driver and the screens between levels: shop, results
    "editor": 7,  # the level manager and the drawing editor
    "manual": 7,  # the built-in manual
    "shell": 8,  # the program: command line, title, main menu
}

# Includes that break the rule on purpose, each with the reason it must: (file, include): reason.
EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = Path(path).parts
    return parts[0] if len(parts) > 1 else None


def read_includes(src):
    """{file relative to src: [included files relative to src]} for every source of src/."""
    includes = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src).as_posix()
        found = []
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if (src / name).is_file():
                found.append(name)
            elif (path.parent / name).is_file():
                found.append((path.parent / name).relative_to(src).as_posix())
        includes[rel] = found
    return includes


def file_circles(includes):
    """The circles of includes between files, each as a list of files (a .cpp and its .h count as
    one unit: a routine declared in a header and defined in its .cpp is the same place)."""

    def unit(name):
        return re.sub(r"\.(h|cpp)$", "", name)

    edges = defaultdict(set)
    for f, incs in includes.items():
        for i in incs:
            if unit(i) != unit(f) and (f, i) not in EXCEPTIONS:
                edges[unit(f)].add(unit(i))
    # Tarjan's strongly connected components.
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(list(edges)):
        if v not in index:
            visit(v)
    return result


def main(argv):
    graph = "--graph" in argv
    args = [a for a in argv if a != "--graph"]
    src = Path(args[0]) if args else Path(__file__).resolve().parent.parent / "src"
    includes = read_includes(src)
    problems = []
    counts = defaultdict(int)
    used_exceptions = set()
    for f, incs in includes.items():
        a = folder_of(f)
        if a is None:
            continue
        if a not in FLOORS:
            problems.append(f"{f}: folder {a}/ has no floor in tests/layering.py")
            continue
        for i in incs:
            b = folder_of(i)
            if b is None or b == a:
                continue
            counts[(a, b)] += 1
            if b not in FLOORS:
                problems.append(f"{f}: includes {i}, whose folder has no floor")
            elif FLOORS[b] >= FLOORS[a]:
                if (f, i) in EXCEPTIONS:
                    used_exceptions.add((f, i))
                    continue
                where = "a higher floor" if FLOORS[b] > FLOORS[a] else "the same floor"
                problems.append(f"{f} (floor {FLOORS[a]}) includes {i} on {where} ({FLOORS[b]})")
    for stale in sorted(set(EXCEPTIONS) - used_exceptions):
        problems.append(f"an exception no longer needed: {stale[0]} includes {stale[1]}")

    if graph:
        print("includes from folder to folder (count), from the top floor down:")
        for (a, b), n in sorted(counts.items(), key=lambda e: (-FLOORS.get(e[0][0], 0), e[0][0],
                                                              -FLOORS.get(e[0][1], 0), e[0][1])):
            print(f"  {a:>9} ({FLOORS.get(a, '?')}) -> {b:<9} ({FLOORS.get(b, '?')}) {n:3}")
        for (f, i), reason in sorted(EXCEPTIONS.items()):
            print(f"  exception: {f} -> {i}: {reason}")
        # Files of one folder that include each other are not a fault of the floors, but a
        # newcomer should know where they are.
        for circle in file_circles(includes):
            print("  files of one folder in a circle: " + ", ".join(circle))
    for p in problems:
        print("layering: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
