#!/usr/bin/env python3
"""kzsvc refuses bad input before it talks to anybody: one line on stderr naming what is wrong,
exit 2, nothing on stdout and no file written. No controller runs: a case that got past its
check would meet a closed port and exit 1 instead."""
import os
import subprocess
import sys
import tempfile

KZSVC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "kzsvc", "kzsvc")

with tempfile.TemporaryDirectory() as d:
    def keys(name, text):
        p = os.path.join(d, name)
        with open(p, "wb") as f:
            f.write(text)
        return p

    folder = os.path.join(d, "folder")
    os.mkdir(folder)
    # (arguments, what the line must name)
    cases = [
        (["--cpu", "D", "read", "X"], "--cpu"),
        (["frobnicate"], "frobnicate"),
        (["read"], "NAME"),
        (["write", "NOEQUALS"], "NOEQUALS"),
        (["write", "=5"], "=5"),
        (["write", "A.B=1", "C.D"], "C.D"),
        (["watch", "--interval", "-1", "X"], "-1"),
        (["watch", "--interval", "abc", "X"], "abc"),
        (["watch", "--give-up", "0", "X"], "--give-up"),
        (["watch", "--timeout", "-5", "X"], "--timeout"),
        (["--port", "0", "read", "X"], "--port"),
        (["--port", "70000", "read", "X"], "--port"),
        (["--level", "300", "read", "X"], "--level"),
        (["--addr-base", "1.2.3", "read", "X"], "1.2.3"),
        (["--addr-base", "127.0.0.254", "--cpu", "C", "read", "X"], "CPU C"),
        (["--key-file", os.path.join(d, "none"), "read", "X"], "none"),
        (["--key-file", folder, "read", "X"], "folder"),
        (["--key-file", keys("octal", b"1 0777\n"), "read", "X"], "line 1"),
        (["--key-file", keys("binary", b"1 0b101\n"), "read", "X"], "line 1"),
        (["--key-file", keys("third", b"# keys\n2 17\n1 2 3\n"), "read", "X"], "line 3"),
        (["--key-file", keys("nokey", b"# none\n"), "read", "X"], "no key"),
        (["--key-file", keys("level", b"2 17\n"), "--level", "3", "read", "X"], "level 3"),
    ]
    before = sorted(os.listdir(d))
    failed = 0
    for args, named in cases:
        r = subprocess.run([sys.executable, KZSVC, "--addr-base", "127.0.0.1", "--port", "9"] + args
                           if "--addr-base" not in args and "--port" not in args else [sys.executable, KZSVC] + args,
                           capture_output=True, text=True, timeout=30, cwd=d)
        lines = r.stderr.splitlines()
        ok = r.returncode == 2 and len(lines) == 1 and named in lines[0] and r.stdout == ""
        if not ok:
            failed += 1
            print("FAIL %s: rc %d, stderr %r, stdout %r" % (args, r.returncode, r.stderr, r.stdout))
    if sorted(os.listdir(d)) != before:
        failed += 1
        print("FAIL: files written: %s" % sorted(set(os.listdir(d)) - set(before)))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    sys.exit(1 if failed else 0)
