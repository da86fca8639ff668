#!/usr/bin/env python3
"""The ladder tool (tools/ladder/lltool.py, python3-serial) against a three-CPU chassis: the
tool holds one end of a socat pty pair, CPU A's serial line the other. It connects, reads pool
words, writes an ll_b word, downloads a small program into B, runs and stops it; then the
three CPUs must hold equal images, ladder words, program files and run state.

    ll_peer_test.py LL_PEER_HOST

Prints "N passed, N failed"; under CI=true a missing python3-serial or socat fails.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "ladder"))
import lltool  # noqa: E402

DATE = "Dec 16 2026 02:00:00 peer"
RESULTS = {"passed": 0, "failed": 0}
# Mailbox words of each CPU (ll_peer_host.cpp).
UP, GOOD, HASH_A, HASH_B, HASH_LLB, CUR, SWITCH, INTERRUPT, RUNNING, LOADED_B, MARKS, CYCLES = range(12)


def shared(row):
    """The words the three CPUs must agree on (the loop count is each CPU's own)."""
    return row[:CYCLES]


def check(name, cond, detail=""):
    RESULTS["passed" if cond else "failed"] += 1
    if not cond:
        print(f"FAILED: {name} {detail}", flush=True)


def missing(what):
    if os.environ.get("CI") == "true":
        raise SystemExit(f"{what} is missing")
    print(f"note: {what} not installed, test skipped")
    return 0


class Host:
    def __init__(self, exe, tty):
        self.proc = subprocess.Popen([exe, tty], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.files = None
        self.console = []   # the CPUs' console lines, shown when a check fails
        for line in self.proc.stdout:
            self.note(line)
            if line.startswith("files "):
                self.files = pathlib.Path(line.split(None, 1)[1].strip())
            if line.strip() == "ready":
                return
        raise SystemExit("the host did not start")

    def note(self, line):
        self.console.append(line.rstrip())
        if os.environ.get("LL_PEER_TRACE"):
            print("host:", line.rstrip(), flush=True)

    def state(self):
        self.proc.stdin.write("state\n")
        self.proc.stdin.flush()
        rows = []
        while len(rows) < 3:
            line = self.proc.stdout.readline()
            parts = line.split()
            if parts and parts[0] == "cpu":
                rows.append([int(v) for v in parts[2:]])
            elif line:
                self.note(line)
        return rows

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def program(pools):
    b, mr_b, mr_i = pools["ll_b"], pools["mr_b"], pools["mr_i"]
    return {
        "code": [(1, 1), (7, mr_b), (17, b + 4)],           # a contact and a coil
        "constants": [(1, 1), (11, mr_i + 4)],
        "sections": [[11, 12], [], [31], [], []],
        "tables": [[], [0x21, 0x22], [], [0x41, 0x42, 0x43], [], []],
        "states": 2,
        "ident": 0x4242,
    }


def session(link, host):
    check("ping", link.ping())
    link.port.write(b":05FA\n")   # a wrong checksum
    check("checksum error", link.receive() == bytes([lltool.ERR_CHECKSUM]))
    try:
        link.connect("Jan 01 2020 00:00:00")
        check("another build refused", False)
    except lltool.LinkError as e:
        check("another build refused", "85" in str(e), str(e))
    c = link.connect(DATE)
    check("connect: TMR controller", c["kind"] == 2, c)
    pools = c["pools"]
    values, status = link.read(pools["mr_i"], pools["mr_i"] + 28)
    check("read pool words", values == [100, 107] and status == 0x5A, (values, status))
    check("read outside the map refused", link.ask(b"\x02" + (0x1000).to_bytes(4, "big")) == bytes([0x86]))
    link.write(pools["ll_b"] + 8, 0x5A)
    check("write past ll_b refused", link.ask(b"\x03" + (pools["ll_b"] + 32).to_bytes(4, "big") + bytes(4))
          == bytes([0x86]))
    start, size = link.download(program(pools), b=True)
    check("download reply", size == 655196 and start & 0xFFF == 0xA4, (hex(start), size))
    info = link.info_b()
    check("program B loaded", info["loaded"] == 1 and info["ident"] == 0x4242, info)
    link.run(b=True)
    time.sleep(0.2)
    link.stop()
    values, _ = link.read(pools["ll_b"] + 8)
    check("the written word reads back", values == [0x5A], values)


def converge(host):
    """The CPUs' words once every message and file mark is through (a sanitizer build on a
    two-core host writes the program files many seconds after the download)."""
    end = time.time() + 60
    rows = host.state()
    while time.time() < end:
        rows = host.state()
        settled = all(r[MARKS] == 0 for r in rows) and rows[0][LOADED_B] == 1 and rows[0][INTERRUPT] == 1
        if os.environ.get("LL_PEER_TRACE"):
            print(rows, flush=True)
        if settled and shared(rows[0]) == shared(rows[1]) == shared(rows[2]):
            break
        time.sleep(0.1)
    return rows


def runs_on(host, rows):
    """True when every CPU's loop count moves on from `rows` (a CPU that stopped keeps its
    last words in the mailbox)."""
    end = time.time() + 10
    while time.time() < end:
        now = host.state()
        if all(now[c][CYCLES] > rows[c][CYCLES] for c in range(3)):
            return True
        time.sleep(0.1)
    return False


def main():
    try:
        import serial
    except ImportError:
        return missing("python3-serial")
    if shutil.which("socat") is None:
        return missing("socat")
    tmp = pathlib.Path(tempfile.mkdtemp(prefix="ll_peer_"))
    ctl, tool = tmp / "ctl", tmp / "tool"
    socat = subprocess.Popen(["socat", f"pty,raw,echo=0,link={ctl}", f"pty,raw,echo=0,link={tool}"],
                             stderr=subprocess.DEVNULL)
    host = None
    try:
        for _ in range(100):
            if ctl.exists() and tool.exists():
                break
            time.sleep(0.05)
        host = Host(sys.argv[1], str(ctl))
        # A generous first wait: the link task starts a second after the CPUs, later on a busy host.
        link = lltool.Link(serial.Serial(str(tool), 115200), timeout=10.0)
        session(link, host)
        rows = converge(host)
        check("every CPU's loop runs on", runs_on(host, rows), rows)
        for c in range(3):
            check(f"cpu {c} in step", rows[c][GOOD] == 7, rows[c])
        check("equal images, ladder words and run state", shared(rows[0]) == shared(rows[1]) == shared(rows[2]),
              rows)
        check("B loaded, A current, stopped", rows[0][LOADED_B] == 1 and rows[0][CUR] == 2
              and rows[0][SWITCH] == 0 and rows[0][INTERRUPT] == 1 and rows[0][RUNNING] == 0, rows[0])
        files = [host.files / cpu / "HD1/Harvelin/Applications/llpeer.llb" for cpu in "ABC"]
        data = [f.read_bytes() if f.exists() else b"" for f in files]
        check("program files written", all(len(d) == 655452 for d in data), [len(d) for d in data])
        check("equal program files", data[0] == data[1] == data[2])
    finally:
        if host is not None:
            host.close()
        socat.kill()
        socat.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    if RESULTS["failed"] and host is not None:
        print("console:", *host.console, sep="\n  ")
    print(f"{RESULTS['passed']} passed, {RESULTS['failed']} failed")
    return 1 if RESULTS["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
