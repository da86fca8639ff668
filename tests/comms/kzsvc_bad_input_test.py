#!/usr/bin/env python3
"""kzsvc refuses bad input before it talks to anybody: one line on stderr naming what is wrong,
exit 2, nothing on stdout and no file written. No controller runs: a case that got past its
check would meet a closed port and exit 1 instead. kzsvc and kzdemo read a service_keys file by
the chassis's rules: each file the chassis refuses they refuse, naming the line and the reason the
chassis gives, and each it takes they take (and then find no controller).

Beside them, kzsvc before three listeners that shut every connection, each told as what it is
(exit 1): one that closes in order before the connect reply, which is not a service port; one that
closes in order and resets at once, as the controller shuts a connection while eight sessions with
keys are held; and one that answers the connect and then shuts the first request so, as the
controller does to a session without a key that found no record."""
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "kzsvc")
KZSVC, KZDEMO = os.path.join(TOOLS, "kzsvc"), os.path.join(TOOLS, "kzdemo")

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
        # The hint gives the command as meant, the misplaced options before it.
        (["read", "X", "--cpu", "B"], "kzsvc's own options come before the command: kzsvc "),
        (["read", "X", "--cpu", "B"], " --cpu B read X "),
        (["list", "--port=20666"], " --port=20666 list "),
        (["watch", "X", "--interval", "2", "--level", "3"], " --level 3 watch X --interval 2 "),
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
        (["--key-file", keys("nokey", b"# none\n"), "read", "X"], "no key"),
        (["--key-file", keys("level", b"2 17\n"), "--level", "3", "read", "X"], "level 3"),
    ]
    # Key files: (bytes, None when the chassis takes the file, else what its one line says).
    sixteen = b"".join(b"%d %d\n" % (i, 1000 + i) for i in range(1, 17))
    key_files = [
        (b"# the keys\n1 1234\n11 0x1F  # two\n\n  \t\n255 4294967295\r\n3 0\n", None),
        (b"11\t0x000000005", None),
        (b"1 5" + b" " * 250 + b"#x\n", None),
        (b"1 0777\n", "line 1: KEY is not"),
        (b"1 0b101\n", "line 1: more than a pair"),
        (b"11 0o17\n", "line 1: more than a pair"),
        (b"11 1_000\n", "line 1: more than a pair"),
        (b"1 5\n1 0x100000000\n", "line 2: KEY is not"),
        (b"1 0x\n", "line 1: KEY is not"),
        (b"1 -5\n", "line 1: KEY is not"),
        (b"11 \xd9\xa1\n", "line 1: KEY is not"),
        (b"0 5\n", "line 1: LEVEL is not"),
        (b"256 5\n", "line 1: LEVEL is not"),
        (b"011 5\n", "line 1: LEVEL is not"),
        (b"+1 5\n", "line 1: LEVEL is not"),
        (b"11\x0b5\n", "line 1: LEVEL is not"),
        (b"# x\n1\n", "line 2: LEVEL is not"),
        (b"# keys\n2 17\n1 2 3\n", "line 3: more than a pair"),
        (b"1 5\n#" + b"x" * 300 + b" 2 1234\n", "line 2: longer than 255 characters"),
        (b"1 5\n2 6 # a\0b\n", "line 2: a NUL byte"),
        (sixteen, "line 16: more keys than the key table holds"),
    ]
    for i, (text, said) in enumerate(key_files):
        path = keys("file%d" % i, text)
        # kzsvc reads the key file given; kzdemo the run folder's.
        run_dir = os.path.join(d, "run%d" % i)
        os.mkdir(run_dir)
        os.link(path, os.path.join(run_dir, "service_keys"))
        for tool, args in ((KZSVC, ["--addr-base", "127.0.0.1", "--port", "9", "--key-file", path, "read", "X"]),
                           (KZDEMO, ["--addr-base", "127.0.0.1", "--port", "9", "--run-dir", run_dir, "--wait", "0.1"])):
            # Taken: the tool goes on and meets no controller on port 9 (exit 1).
            cases.append(([tool] + args, said or "port 9", 2 if said else 1))
    def listener(shut):
        """A listener that takes each connection, reads what comes and shuts it: closed in order,
        and then reset at once when shut is "reset"."""
        server = socket.create_server(("127.0.0.1", 0))

        def serve():
            while True:
                c, _ = server.accept()
                try:
                    c.recv(16)
                    if shut == "after the connect":
                        # The connect answered, the first request shut with a reset, as the
                        # controller does to a session it has no record for.
                        c.sendall(bytes.fromhex("00000404001000"))
                        c.recv(16)
                    if shut in ("reset", "after the connect"):
                        c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                        c.shutdown(socket.SHUT_RDWR)
                finally:
                    c.close()
        threading.Thread(target=serve, daemon=True).start()
        return str(server.getsockname()[1])

    for shut, said in (("in order", "port %s: the listener closed the connection before its connect reply "
                        "(not a service port)"),
                       ("reset", "all eight service sessions of CPU A are in use (127.0.0.1 port %s)"),
                       ("after the connect", "the controller closed the session before it answered its first "
                        "request: all eight of its service sessions are taken by sessions that keep talking")):
        port = listener(shut)
        cases.append(([KZSVC, "--addr-base", "127.0.0.1", "--port", port, "read", "X"],
                      said % port if "%s" in said else said, 1))
    before = sorted(os.listdir(d))
    failed = 0
    for case in cases:
        args, named, code = case if len(case) == 3 else case + (2,)
        if args[0] in (KZSVC, KZDEMO):
            command = [sys.executable] + args
        elif "--addr-base" not in args and "--port" not in args:
            command = [sys.executable, KZSVC, "--addr-base", "127.0.0.1", "--port", "9"] + args
        else:
            command = [sys.executable, KZSVC] + args
        r = subprocess.run(command, capture_output=True, text=True, timeout=30, cwd=d)
        lines = r.stderr.splitlines()
        ok = r.returncode == code and len(lines) == 1 and named in lines[0] and r.stdout == ""
        if not ok:
            failed += 1
            print("FAIL %s: rc %d, stderr %r, stdout %r" % (args, r.returncode, r.stderr, r.stdout))
    if sorted(os.listdir(d)) != before:
        failed += 1
        print("FAIL: files written: %s" % sorted(set(os.listdir(d)) - set(before)))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    sys.exit(1 if failed else 0)
