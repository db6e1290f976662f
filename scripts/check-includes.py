#!/usr/bin/env python3
"""Checks every #include of src/ against the dependency table of the layers.

The table below is DESIGN.md's architecture table (section 2), one entry per folder: what each
folder may include, besides itself and the standard library. Dependencies are transitive and
point downwards only. A folder split into logic/ and ui/ has one entry per half: what lies in a
ui/ folder at any depth (components/notes/ui/) is its ui half, everything else (logic/, or a
feature folder such as components/change_log/) its logic half. Only ui halves (and apps/) may
include Qt. Tests (any tests/ folder of src/) may include any folder of src/ (tests link what they
exercise, the server and the test support included), never apps/.
apps/, bench/ and fuzz/ sit on top and may include everything.

Usage: check-includes.py [REPOSITORY]   (prints every violation; exit status 1 when any)
"""
import os
import re
import sys

QT = "Qt"

# folder -> what it may include directly (DESIGN.md, section 2).
TABLE = {
    "platform": [],
    "data": ["platform"],
    "network": ["data"],
    "server": ["platform", "data"],
    "engine": ["data"],
    "session": ["data"],
    "widgets/logic": ["platform"],
    "widgets/ui": ["widgets/logic", "platform", "data", QT],
    "panel/logic": ["engine", "session"],
    "panel/ui": ["panel/logic", "widgets/ui", QT],
    "components/logic": ["data", "session"],
    "components/ui": ["components/logic", "widgets/ui", QT],
    "framework/logic": ["data", "session", "components/logic"],
    "framework/ui": ["framework/logic", "widgets/ui", "components/ui", QT],
    "host": ["session", "engine", "panel/logic", "framework/logic", "components/logic"],
    "testing": ["platform", "data", "network", "server", "engine", "session", QT],
}
SPLIT = {"widgets", "panel", "components", "framework"}

QT_INCLUDE = re.compile(r"^Q[A-Z]\w*$|^Qt\w*/|^Q[A-Z]\w*\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def closure(folder, seen=None):
    seen = set() if seen is None else seen
    for dep in TABLE.get(folder, []):
        if dep not in seen:
            seen.add(dep)
            closure(dep, seen)
    return seen


def layer_of_path(parts):
    """The table entry of a path below src/ (a list of its parts), or None for a test folder."""
    top, folders = parts[0], parts[1:-1]
    if "tests" in folders:
        return None
    if top in SPLIT:
        return top + ("/ui" if "ui" in folders else "/logic")
    return top


def layer_of_include(path):
    """The table entry an include names ("panel/logic/x.h" -> "panel/logic"), or None."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] not in {key.split("/")[0] for key in TABLE}:
        return None
    folders = parts[1:-1]
    if "tests" in folders:
        return parts[0] + "/tests"
    if parts[0] in SPLIT:
        return parts[0] + ("/ui" if "ui" in folders else "/logic")
    return parts[0]


def check(root):
    problems = []
    src = os.path.join(root, "src")
    for directory, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            file = os.path.join(directory, name)
            parts = os.path.relpath(file, src).split(os.sep)
            layer = layer_of_path(parts)
            if layer is not None and layer not in TABLE:
                problems.append(f"{os.path.relpath(file, root)}: the folder {layer} is not in "
                                "the dependency table")
                continue
            allowed = {layer} | closure(layer) if layer else None
            with open(file, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, target = match.groups()
                    where = f"{os.path.relpath(file, root)}:{number}"
                    if kind == "<":
                        if QT_INCLUDE.search(target) and layer and QT not in allowed:
                            problems.append(f"{where}: {layer} includes Qt <{target}>")
                        continue
                    used = layer_of_include(target)
                    if used is None:
                        continue  # a header of the same folder, or a third-party one
                    if layer is None:  # a test: anything of src/
                        continue
                    if used not in allowed:
                        problems.append(f"{where}: {layer} may not include \"{target}\" ({used})")
    # No target of src/ links a target of apps/ (a library it only opens is named under LOADS).
    for directory, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        file = os.path.join(directory, "CMakeLists.txt")
        with open(file, encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                code = line.split("#", 1)[0]
                if "LOADS" in code:
                    continue
                if re.search(r"\bapps/|\bquorix_menu_logic\b|\bQOpParams\b|\bQZelmi\b", code):
                    problems.append(f"{os.path.relpath(file, root)}:{number}: "
                                    f"a target of src/ names a target of apps/: {line.strip()}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the dependency table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
