#!/usr/bin/env python3
"""The layering rules, checked over the #include lines of src/ against the modules CMake defines.

  - the engine layer (src/platform/) includes no game code, and no engine module uses a game module;
  - no module includes the program's own folder (src/app/);
  - every header included from another module's folder belongs to a module, and the includer's
    DEPS name that module (so the link of a test of one module needs nothing undeclared);
  - the modules' includes form no cycle.

Usage: layering.py SRC_DIR PROGRAM_DIR MODULE...   where MODULE is NAME=DIR=DEP,DEP,...
(DIR relative to SRC_DIR; tests/CMakeLists.txt passes the modules src/CMakeLists.txt defines).
"""

import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')


def main(src, program, modules):
    owner, deps = {}, {}
    for module in modules:
        name, folder, used = module.split("=")
        owner[folder] = name
        deps[name] = set(filter(None, used.split(",")))
    faults = []
    for name, used in deps.items():
        for dep in sorted(used):
            if name.startswith("eng_") and dep.startswith("game_"):
                faults.append(f"module {name} (engine) uses game module {dep}")

    edges = {}  # module -> {module: first include line that makes the edge}
    for root, _, files in os.walk(src):
        folder = os.path.relpath(root, src)
        sources = sorted(f for f in files if f.endswith((".h", ".cpp")))
        if sources and folder not in owner and folder != program:
            faults.append(f"{folder}/ holds sources but no module")
        for f in sources:
            path = os.path.join(folder, f)
            with open(os.path.join(src, path), encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    m = INCLUDE.match(line)
                    if m:
                        check(path, number, m.group(1), folder, src, program, owner, deps, edges, faults)

    faults += cycles(edges)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s)")
        return 1
    print(f"layering: {len(owner)} modules, {sum(len(e) for e in edges.values())} module uses, no fault")
    return 0


def check(path, number, header, folder, src, program, owner, deps, edges, faults):
    where = f"src/{path}:{number}: includes \"{header}\""
    if not os.path.isfile(os.path.join(src, header)):
        faults.append(f"{where}, which is no file of src/")
        return
    target = os.path.dirname(header)
    if in_engine(folder) and not in_engine(target):
        faults.append(f"{where}: the engine layer includes game code")
    if target == program:
        if folder != program:
            faults.append(f"{where}: only the program includes its own folder")
        return
    if folder == program:
        return  # the program links every module
    if target not in owner:
        faults.append(f"{where}, from {target}/, which no module owns")
        return
    user, used = owner[folder], owner[target]
    if user == used:
        return
    edges.setdefault(user, {}).setdefault(used, where)
    if used not in deps[user]:
        faults.append(f"{where}: module {user} uses {used}, which its DEPS in src/CMakeLists.txt do not name")


def in_engine(folder):
    return folder == "platform" or folder.startswith("platform/")


def cycles(edges):
    """One fault per cycle found by a depth-first walk, naming the include behind each step."""
    faults, state, stack = [], {}, []

    def walk(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == "open":
                loop = stack[stack.index(nxt):] + [nxt]
                steps = "; ".join(edges[a][b] for a, b in zip(loop, loop[1:]))
                faults.append(f"module cycle {' -> '.join(loop)}: {steps}")
            elif nxt not in state:
                walk(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            walk(node)
    return faults


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
