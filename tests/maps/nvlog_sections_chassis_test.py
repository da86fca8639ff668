#!/usr/bin/env python3
"""The NV log keeps the three CPUs' shared words equal through a rejoin and the next start.

  nvlog_sections_chassis_test.py KZCHASSIS

Each run ends by itself and prints the three CPUs' section hashes at one shared tick; they must
be equal. Run 1 starts without NV log files and kills CPU B for 2 s; run 2 starts again on the
same run folder. After each run every CPU's NV log is read here on its own terms: the two
heading lines, n, a write count a flush can write (1 or more), n + 1 values and nothing more.
Then three runs start with A's and C's files alike and B's missing, holding the no-file default
or cut inside a value: each ends with three equal hashes.
"""
import os
import re
import shutil
import struct
import sys
import tempfile

EXE = sys.argv[1]
BASE = "127.0.95.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
import chassis_peer  # noqa: E402

APP = "6730-5517_g"
MODE = b"NVLog Variables Save File (Binary Format)\n"
APP_LINE = re.compile(rb'Application "' + APP.encode() + rb'" PLENK-generated [^\n]*\n')
HASHES = re.compile(r"section hashes at shared tick (\d+): A ([0-9a-f]{8}), B ([0-9a-f]{8}), C ([0-9a-f]{8})")
FAILED = []


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else ": " + str(detail)), flush=True)
    if not cond:
        FAILED.append(name)


def nlg_path(run_dir, cpu):
    return os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications", APP + ".nlg")


def write_nlg(path, count, values, cut=0):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = MODE + b'Application "' + APP.encode() + b'" PLENK-generated x\n'
    data += struct.pack(">ii", len(values) - 1, count) + b"".join(struct.pack(">f", v) for v in values)
    with open(path, "wb") as f:
        f.write(data[:len(data) - cut])


def read_nlg(path):
    """(n, count, values) of a file laid out as the NV log's format says, or the reason it is not."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(MODE):
        return "mode line"
    m = APP_LINE.match(data, len(MODE))
    if m is None:
        return "application line"
    body = data[m.end():]
    if len(body) < 8:
        return "n and count"
    n, count = struct.unpack(">ii", body[:8])
    if n < -1 or n > 2000 or len(body) != 8 + 4 * (n + 1):
        return "n %d with %d bytes of values" % (n, len(body) - 8)
    if count < 1:
        return "write count %d" % count
    return n, count, list(struct.unpack(">%df" % (n + 1), body[8:]))


def run(run_dir, seconds, faults=()):
    """Runs the chassis to its end; the three section hashes it printed, or None."""
    c = chassis_peer.Chassis(EXE, run_dir, BASE, seconds, pace="test",
                             args=[x for f in faults for x in ("--fault", f)])
    try:
        c.proc.wait(240)
    except Exception:  # noqa: BLE001
        c.stop()
    m = HASHES.search(c.text())
    return (m.group(2), m.group(3), m.group(4)) if m else None, c.tail(20)


def equal_hashes(name, result):
    hashes, tail = result
    check(name + ": three equal section hashes", hashes is not None and len(set(hashes)) == 1,
          hashes if hashes else tail)


def files_as_written(name, run_dir):
    got = {cpu: read_nlg(nlg_path(run_dir, cpu)) for cpu in "ABC"}
    bad = {cpu: r for cpu, r in got.items() if isinstance(r, str)}
    check(name + ": each NV log as the format says, write count 1 or more", not bad, bad)
    return got


def main():
    # ---- a rejoin, then the next start on the same folder ----
    run_dir = tempfile.mkdtemp(prefix="nvlog_sections_")
    try:
        equal_hashes("run 1 (B killed for 2 s)", run(run_dir, 30, ["12s kill B for 2s"]))
        files_as_written("run 1", run_dir)
        equal_hashes("run 2 (same folder)", run(run_dir, 20))
        got = files_as_written("run 2", run_dir)
        if all(not isinstance(r, str) for r in got.values()):
            counts = [got[cpu][1] for cpu in "ABC"]
            check("run 2: one write count in the three files", len(set(counts)) == 1, counts)
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)

    # ---- B's file missing, the no-file default, or cut inside a value ----
    values = [3.0, 1.0, 7.0, 2.0, 1.0, 100.5, 40.0, 10.0, 3600.0, 12.0, 2.0]
    cases = [("missing", None), ("default", (1, [0.0, 0.0], 0)), ("damaged", (5, values, 2)),
             ("count 0", (0, values, 0))]
    for name, b_file in cases:
        run_dir = tempfile.mkdtemp(prefix="nvlog_sections_")
        try:
            for cpu in "AC":
                write_nlg(nlg_path(run_dir, cpu), 5, values)
            if b_file is not None:
                count, vals, cut = b_file
                write_nlg(nlg_path(run_dir, "B"), count, vals, cut)
            equal_hashes("B's NV log " + name, run(run_dir, 16))
            files_as_written("B's NV log " + name, run_dir)
        finally:
            shutil.rmtree(run_dir, ignore_errors=True)

    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
