#!/usr/bin/env python3
"""Cases of the compile-once check (compile_once.py) over small compile databases."""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def entry(src, target, app):
    inc = f" -I/b/dir/{app}_gen" if app else ""
    return {"directory": "/b", "file": f"SRC/{src}",
            "command": f"c++ -ISRC{inc} -c SRC/{src} -o dir/CMakeFiles/{target}.dir/{src}.o"}


# (case, compiles as (source, target[, application]), listed files, expected exit code, expected text)
CASES = [
    ("each file once", [("a.cpp", "lib"), ("b.cpp", "lib"), ("t.cpp", "test")], ["bound.cpp"], 0, "0 fault"),
    ("a shared file in two targets", [("a.cpp", "lib"), ("a.cpp", "test")], [], 1,
     "a.cpp: compiled 2 times, in lib, test"),
    ("a listed file once per application", [("bound.cpp", "app1", "app1"), ("bound.cpp", "app2", "app2")],
     ["bound.cpp"], 0, "0 fault"),
    ("a listed file twice against one application",
     [("bound.cpp", "app1", "app1"), ("bound.cpp", "test1", "app1"), ("bound.cpp", "test2", "app2")], ["bound.cpp"], 1,
     "bound.cpp: compiled 2 times against app1_gen, in app1, test1"),
    ("a listed file twice in one target", [("bound.cpp", "app1", "app1"), ("bound.cpp", "app1", "app1")],
     ["bound.cpp"], 1, "bound.cpp: compiled 2 times against app1_gen, in app1, app1"),
    ("a listed file that is gone", [("a.cpp", "lib")], ["gone.cpp"], 1, "gone.cpp: listed"),
]


def run(compiles, listed):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "src")
        os.mkdir(src)
        for name in ("a.cpp", "b.cpp", "t.cpp", "bound.cpp"):
            open(os.path.join(src, name), "w").close()
        db = [entry(c[0], c[1], c[2] if len(c) > 2 else None) for c in compiles]
        for e in db:
            e["file"] = e["file"].replace("SRC", src)
            e["command"] = e["command"].replace("SRC", src)
        with open(os.path.join(d, "cc.json"), "w") as f:
            json.dump(db, f)
        with open(os.path.join(d, "list.txt"), "w") as f:
            f.write("# comment\n" + "".join(l + "\n" for l in listed))
        p = subprocess.run([sys.executable, os.path.join(HERE, "compile_once.py"), os.path.join(d, "cc.json"),
                            os.path.join(d, "list.txt"), src], capture_output=True, text=True)
        return p.returncode, p.stdout


failed = 0
for name, compiles, listed, code, text in CASES:
    got, out = run(compiles, listed)
    if got != code or text not in out:
        failed += 1
        print(f"FAIL {name}: exit {got} (want {code}), output:\n{out}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
