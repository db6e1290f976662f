#!/usr/bin/env python3
"""Checks every #include of src/ and every library's CMake DEPS against the layers' table.

The table is the layout table of CONTRIBUTING.md, the one source of the layers: one row per
folder of src/ with its targets and what it "may include", besides itself and the standard
library. Dependencies are transitive and point downwards only. A folder split into logic/ and
ui/ has two halves: what lies in a ui/ folder at any depth (components/notes/ui/) is its ui half,
everything else its logic half; "logic: A; ui: + B" lets the logic half use A and the ui half its
logic half and B; in a ui half a split folder named plainly means its ui half ("widgets"), in a
logic half its logic half, and "components logic" names the logic half anywhere. Of the targets
of a split folder, those ending in "_logic" are its logic half. Only ui halves may include Qt.

Tests (any tests/ folder of src/) may include any folder of src/, never apps/. An include is
written from src/ ("panel/logic/panel_controller.h"), or names a header of the file's own folder;
one that starts with "../" is resolved and checked like any other, and one that resolves to no
file of src/ (a wrong root) is refused. apps/, bench/ and fuzz/ sit on top and are not checked.

Usage: check-includes.py [REPOSITORY]   (prints every violation; exit status 1 when any)
"""
import os
import re
import sys

QT = "Qt"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_INCLUDE = re.compile(r"^Q[A-Z]\w*$|^Qt\w*/|^Q[A-Z]\w*\.h$")
ROW = re.compile(r"^\|\s*`([a-z_]+)/`\s*\|(.*)\|(.*)\|(.*)\|\s*$")


class Table:
    """The layers of CONTRIBUTING.md's layout table."""

    def __init__(self, contributing):
        self.allowed = {}  # layer -> what it may include directly
        self.targets = {}  # CMake target -> layer
        self.split = set()
        rows = []
        with open(contributing, encoding="utf-8") as text:
            for line in text:
                match = ROW.match(line)
                if match and match.group(1) != "apps":
                    rows.append(match.groups())
        if not rows:
            raise SystemExit(f"{contributing}: no layout table found")
        for folder, targets, _, may in rows:
            if "logic:" in may and "ui:" in may:
                self.split.add(folder)
        for folder, targets, _, may in rows:
            names = re.findall(r"`(\w+)`", targets)
            may = may.split("(")[0].strip()
            if folder in self.split:
                logic_text, ui_text = may.split(";", 1)
                logic_text = logic_text.split("logic:", 1)[1]
                ui_text = ui_text.split("ui:", 1)[1].replace("+", "")
                logic, ui = folder + "/logic", folder + "/ui"
                self.allowed[logic] = self._names(logic_text, ui=False)
                self.allowed[ui] = [logic] + self._names(ui_text, ui=True)
                for name in names:
                    self.targets[name] = logic if name.endswith("_logic") else ui
            else:
                self.allowed[folder] = [] if may == "std only" else self._names(may, ui=False)
                for name in names:
                    self.targets[name] = folder

    def _names(self, text, ui):
        out = []
        for item in (part.strip() for part in text.split(",")):
            if not item:
                continue
            if item == QT:
                out.append(QT)
            elif item.endswith(" logic"):
                out.append(item.split()[0] + "/logic")
            elif item in self.split:
                out.append(item + ("/ui" if ui else "/logic"))
            else:
                out.append(item)
        return out

    def closure(self, layer):
        seen = set()
        todo = [layer]
        while todo:
            for dep in self.allowed.get(todo.pop(), []):
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    def layer_of(self, parts):
        """The layer of a path below src/ (a list of its parts), or None for a test folder."""
        top, folders = parts[0], parts[1:-1]
        if "tests" in folders:
            return None
        if top in self.split:
            return top + ("/ui" if "ui" in folders else "/logic")
        return top

    def tops(self):
        return {layer.split("/")[0] for layer in self.allowed}


def check_includes(root, table):
    problems = []
    src = os.path.join(root, "src")
    for directory, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            file = os.path.join(directory, name)
            parts = os.path.relpath(file, src).split(os.sep)
            layer = table.layer_of(parts)
            if layer is not None and layer not in table.allowed:
                problems.append(f"{os.path.relpath(file, root)}: the folder {layer} is not in "
                                "the layout table")
                continue
            allowed = {layer} | table.closure(layer) if layer else None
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
                    if target.startswith("."):
                        resolved = os.path.normpath(os.path.join(directory, target))
                        if os.path.relpath(resolved, src).startswith(".."):
                            problems.append(f"{where}: \"{target}\" reaches out of src/")
                            continue
                        target = os.path.relpath(resolved, src).replace(os.sep, "/")
                    elif os.path.isfile(os.path.join(directory, target)) and "/" not in target:
                        continue  # a header of the same folder
                    if not os.path.isfile(os.path.join(src, target)):
                        problems.append(f"{where}: \"{target}\" is no file of src/ (write "
                                        "includes from src/)")
                        continue
                    used = table.layer_of(target.split("/"))
                    if layer is None:  # a test: anything of src/
                        continue
                    if used is None:
                        problems.append(f"{where}: {layer} includes the test file \"{target}\"")
                    elif used not in allowed:
                        problems.append(f"{where}: {layer} may not include \"{target}\" ({used})")
    return problems


LIBRARY = re.compile(r"quorix_library\(\s*(\w+)(.*?)\)", re.S)
KEYWORDS = {"SOURCES", "DEPS", "PRIVATE_DEPS"}


def check_cmake(root, table):
    problems = []
    src = os.path.join(root, "src")
    for directory, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        file = os.path.join(directory, "CMakeLists.txt")
        with open(file, encoding="utf-8") as text:
            lines = text.readlines()
        code = "".join(line.split("#", 1)[0] for line in lines)
        where = os.path.relpath(file, root)
        for match in LIBRARY.finditer(code):
            name, body = match.groups()
            lists, current = {}, None
            for word in body.split():
                if word in KEYWORDS:
                    current = lists.setdefault(word, [])
                elif current is not None:
                    current.append(word)
            if name not in table.targets:
                sources = [s for s in lists.get("SOURCES", []) if not s.startswith("${")]
                if sources and all(s.startswith("tests/") or "/tests/" in s for s in sources):
                    continue  # test support of its folder
                problems.append(f"{where}: the target {name} is not in the layout table")
                continue
            layer = table.targets[name]
            allowed = {layer} | table.closure(layer)
            for dep in lists.get("DEPS", []) + lists.get("PRIVATE_DEPS", []):
                dep_name = dep.split("::", 1)[1] if dep.startswith("quorix::") else dep
                if dep_name in table.targets:
                    used = table.targets[dep_name]
                    if used not in allowed:
                        problems.append(f"{where}: {name} ({layer}) may not link {dep} ({used})")
                elif dep.startswith("Qt") and QT not in allowed:
                    problems.append(f"{where}: {name} ({layer}) links Qt ({dep})")
                elif dep_name.startswith("quorix_"):
                    problems.append(f"{where}: {name} links {dep}, a target of no layer "
                                    "(test support?)")
        # No target of src/ links a target of apps/ (a library it only opens is under LOADS).
        for number, line in enumerate(lines, 1):
            text = line.split("#", 1)[0]
            if "LOADS" in text:
                continue
            if re.search(r"\bapps/|\bquorix_menu_logic\b|\bQOpParams\b|\bQZelmi\b", text):
                problems.append(f"{where}:{number}: a target of src/ names a target of apps/: "
                                f"{line.strip()}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    table = Table(os.path.join(root, "CONTRIBUTING.md"))
    problems = check_includes(root, table) + check_cmake(root, table)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) against the layout table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
