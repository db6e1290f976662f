#!/usr/bin/env python3
"""The layer check against a small repository with one fault of each kind, and a clean one."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                     "check-includes.py")

TABLE = """| folder | targets | what | may include |
|---|---|---|---|
| `platform/` | `quorix_platform` | seams | std only |
| `data/` | `quorix_data` | datasets | platform |
| `panel/` | `quorix_panel_logic`, `quorix_panel` | the panel | logic: data; ui: + Qt |
| `apps/` | programs | programs | everything |
"""

CLEAN = {
    "src/platform/a.h": "#include <string>\n",
    "src/data/b.h": '#include "platform/a.h"\n#include "b_detail.h"\n',
    "src/data/b_detail.h": "",
    "src/panel/logic/c.h": '#include "data/b.h"\n#include "../logic/c_more.h"\n',
    "src/panel/logic/c_more.h": "",
    "src/panel/ui/d.h": '#include <QWidget>\n#include "panel/logic/c.h"\n',
    "src/panel/tests/t.cpp": '#include "panel/ui/d.h"\n#include "../../data/b.h"\n',
    "src/data/CMakeLists.txt": "quorix_library(quorix_data\n  SOURCES b.cpp\n"
                               "  DEPS quorix::quorix_platform)\n",
    "src/panel/CMakeLists.txt": "quorix_library(quorix_panel_logic SOURCES logic/c.cpp "
                                "DEPS quorix::quorix_data)\n"
                                "quorix_library(quorix_panel SOURCES ui/d.cpp "
                                "DEPS quorix::quorix_panel_logic Qt6::Widgets)\n"
                                "quorix_library(quorix_panel_testing SOURCES tests/f.cpp "
                                "DEPS quorix::quorix_panel)\n",
}

# Each fault: the files it adds or replaces, and what the report must say.
FAULTS = [
    ({"src/platform/e.h": '#include "data/b.h"\n'}, 'platform may not include "data/b.h"'),
    ({"src/data/e.h": "#include <QString>\n"}, "data includes Qt <QString>"),
    ({"src/data/e.h": '#include "../panel/logic/c.h"\n'},
     'data may not include "panel/logic/c.h"'),
    ({"src/data/e.h": '#include "../../apps/x.h"\n'}, "reaches out of src/"),
    ({"src/data/e.h": '#include "src/platform/a.h"\n'}, "is no file of src/"),
    ({"src/data/e.h": '#include "c.h"\n'}, "is no file of src/"),
    ({"src/panel/logic/e.h": '#include "panel/ui/d.h"\n'},
     'panel/logic may not include "panel/ui/d.h"'),
    ({"src/data/e.h": '#include "panel/tests/t.cpp"\n'}, "includes the test file"),
    ({"src/extra/e.h": ""}, "the folder extra is not in the layout table"),
    ({"src/data/CMakeLists.txt": "quorix_library(quorix_data SOURCES b.cpp "
                                 "DEPS quorix::quorix_panel_logic)\n"},
     "quorix_data (data) may not link quorix::quorix_panel_logic"),
    ({"src/data/CMakeLists.txt": "quorix_library(quorix_data SOURCES b.cpp "
                                 "PRIVATE_DEPS Qt6::Core)\n"}, "quorix_data (data) links Qt"),
    ({"src/data/CMakeLists.txt": "quorix_library(quorix_other SOURCES b.cpp)\n"},
     "the target quorix_other is not in the layout table"),
    ({"src/data/CMakeLists.txt": "quorix_library(quorix_data SOURCES b.cpp "
                                 "DEPS quorix::quorix_panel_testing)\n"},
     "a target of no layer"),
    ({"src/data/CMakeLists.txt": "target_link_libraries(x PRIVATE QOpParams)\n"},
     "names a target of apps/"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CONTRIBUTING.md"), "w", encoding="utf-8") as f:
            f.write(TABLE)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = []
    status, out = run(CLEAN)
    if status != 0:
        failures.append(f"the clean repository was refused:\n{out}")
    for added, expected in FAULTS:
        status, out = run({**CLEAN, **added})
        if status != 1 or expected not in out:
            failures.append(f"{added}: expected exit 1 and '{expected}', got {status}:\n{out}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
