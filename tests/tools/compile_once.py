#!/usr/bin/env python3
"""Each source file is compiled once per build.

    compile_once.py COMPILE_COMMANDS_JSON APP_BOUND_LIST SOURCE_ROOT

Fails, naming the file and the targets, when a file is compiled more than once, except the
files of APP_BOUND_LIST (paths relative to SOURCE_ROOT), which read one application's generated
section layout: those are compiled at most once per application (per generated folder
<name>_gen on the include path). A listed file that no longer exists fails too, so the list
stays short and true.
"""
import json
import os
import shlex
import sys
from collections import defaultdict


def args_of(entry):
    return entry.get("arguments") or shlex.split(entry["command"])


def output_of(entry, args):
    if "output" in entry:
        return entry["output"]
    for i, a in enumerate(args):
        if a == "-o" and i + 1 < len(args):
            return args[i + 1]
    return ""


def application_of(args):
    """The generated folders (<name>_gen) a compile includes: which application it is built for."""
    dirs = []
    for i, a in enumerate(args):
        d = None
        if a in ("-I", "-isystem") and i + 1 < len(args):
            d = args[i + 1]
        elif a.startswith("-I") and len(a) > 2:
            d = a[2:]
        elif a.startswith("-isystem") and len(a) > 8:
            d = a[8:]
        if d and os.path.basename(os.path.normpath(d)).endswith("_gen"):
            dirs.append(os.path.normpath(d))
    return " ".join(sorted(dirs)) or "(no application)"


def target_of(out):
    parts = out.replace("\\", "/").split("/")
    for i, p in enumerate(parts[:-1]):
        if p == "CMakeFiles" and parts[i + 1].endswith(".dir"):
            return parts[i + 1][:-4]
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    commands, listing, root = sys.argv[1:]
    root = os.path.realpath(root)
    bound = set()
    faults = []
    with open(listing) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            path = os.path.realpath(os.path.join(root, line))
            if not os.path.isfile(path):
                faults.append(f"{line}: listed as compiled per application, but there is no such file")
            bound.add(path)

    with open(commands) as f:
        entries = json.load(f)
    by_file = defaultdict(list)
    for e in entries:
        path = os.path.realpath(os.path.join(e.get("directory", ""), e["file"]))
        args = args_of(e)
        by_file[path].append((target_of(output_of(e, args)), application_of(args)))

    for path, compiles in sorted(by_file.items()):
        name = os.path.relpath(path, root)
        targets = [t for t, _ in compiles]
        if path in bound:
            per_app = defaultdict(list)
            for t, app in compiles:
                per_app[app].append(t)
            for app, ts in sorted(per_app.items()):
                if len(ts) > 1:
                    faults.append(f"{name}: compiled {len(ts)} times against {os.path.basename(app)}, "
                                  f"in {', '.join(sorted(ts))}")
        elif len(targets) > 1:
            faults.append(f"{name}: compiled {len(targets)} times, in {', '.join(sorted(targets))}")

    for line in faults:
        print("FAIL: " + line)
    print(f"{len(by_file)} files compiled, {len(entries)} compiles, "
          f"{sum(1 for p in by_file if p in bound)} of them per application; {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
