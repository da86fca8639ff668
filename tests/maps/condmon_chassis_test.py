#!/usr/bin/env python3
"""Condition-monitoring values across restarts of the three CPUs, on the run command.

  condmon_chassis_test.py KZCHASSIS

Run 1 starts from NV log files placed on the three CPUs' disks: the counters, run hours and
write count come back from them on every CPU (read through the service protocol). CPU C is then
killed and restarted: the rejoined CPU writes its own file, A and B write nothing, and the
three CPUs still show the same values. Run 2 starts
10 hours later on the same disks and comes back with the saved values.
"""
import os
import shutil
import struct
import sys
import tempfile
import time

EXE = sys.argv[1]
PACE = os.environ.get("KZ_PACE", "test")
BASE = "127.0.94.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
import chassis_peer  # noqa: E402
import svc_tcp_client as svc  # noqa: E402

APP = "6730-5517_g"
MODE = b"NVLog Variables Save File (Binary Format)\n"
FAILED = []
NAMES = None   # the served names of the build under test


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else ": " + str(detail)), flush=True)
    if not cond:
        FAILED.append(name)


def nlg_path(run_dir, cpu):
    return os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications", APP + ".nlg")


def write_nlg(path, count, values):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(MODE + b'Application "' + APP.encode() + b'"\n')
        f.write(struct.pack(">ii", len(values) - 1, count))
        f.write(b"".join(struct.pack(">f", v) for v in values))


def read_nlg(path):
    with open(path, "rb") as f:
        data = f.read()
    body = data[data.index(b"\n", len(MODE)) + 1:]
    n, count = struct.unpack(">ii", body[:8])
    return count, list(struct.unpack(">%df" % (n + 1), body[8:8 + 4 * (n + 1)]))


class Chassis:
    def __init__(self, run_dir, start_time, faults=()):
        # Until stopped: a fixed span of controller time could end before a slow host's reads.
        self.run = chassis_peer.Chassis(EXE, run_dir, BASE, 0, pace=PACE, start_time=start_time,
                                        args=[x for f in faults for x in ("--fault", f)])
        self.svc_port = self.run.svc_port
        svc.CPU = [BASE, BASE[:-1] + "2", BASE[:-1] + "3"]
        self.sessions = {}
        self.names = None

    def session(self, cpu):
        if cpu not in self.sessions:
            end = time.time() + 40
            while True:
                try:
                    s = svc.Session(self.svc_port, cpu)
                    if s.req(b"\x00") == b"\x00":
                        self.sessions[cpu] = s
                        break
                    s.close()
                except (OSError, AssertionError, ConnectionError):
                    pass
                if time.time() > end:
                    raise TimeoutError("service of CPU %d" % cpu)
                time.sleep(0.5)
        return self.sessions[cpu]

    def handle(self, name):
        if self.names is None:
            # One build serves one definition: fetched once, so the second run reads at once.
            if NAMES is None:
                globals()["NAMES"] = svc.fetch_sid(self.session(0))[1]
            self.names = NAMES
        return self.names[name]

    def read(self, cpu, name, fmt):
        # An idle session expires (in test pace, virtual time runs fast): connect again once.
        h = self.handle(name)
        for attempt in range(2):
            try:
                r = svc.read(self.session(cpu), h)
                break
            except (OSError, ConnectionError):
                self.drop(cpu)
                if attempt == 1:
                    raise
        return struct.unpack(fmt, r[1:5])[0] if r[:1] == b"\x00" and len(r) >= 5 else None

    def real(self, cpu, name):
        return self.read(cpu, name, ">f")

    def integer(self, cpu, name):
        return self.read(cpu, name, ">i")

    def write(self, name, wire, value):
        return svc.write(self.session(0), self.handle(name), wire, value)

    def drop(self, cpu):
        s = self.sessions.pop(cpu, None)
        if s is not None:
            s.close()

    def tail(self):
        return self.run.tail(30)

    def stop(self):
        for s in self.sessions.values():
            s.close()
        self.run.stop()


def until(pred, seconds):
    end = time.time() + seconds
    while time.time() < end:
        try:
            if pred():
                return True
        except (OSError, ConnectionError, AssertionError):
            pass
        time.sleep(0.25)
    return False


def main():
    run_dir = tempfile.mkdtemp(prefix="condmon_chassis_")
    loaded = [3.0, 1.0, 7.0, 2.0, 1.0, 100.5, 40.0, 10.0, 3600.0, 12.0, 2.0]
    for cpu in "ABC":
        write_nlg(nlg_path(run_dir, cpu), 5, loaded)
    placed = time.time()
    time.sleep(0.05)
    try:
        # ---- run 1: the files' values come back; C killed and restarted writes its own file ----
        c = Chassis(run_dir, "2026-03-04T05:06:07", ["40s kill C", "45s restart C"])
        try:
            # In test pace the reads may come while C is down (40 s .. its rejoin): each is read
            # again until C answers, with the values the rejoin gave it from A and B.
            ok = until(lambda: all(c.real(k, "COND_MON.SD_NUM.A_NAME") == 7.0 for k in range(3)), 60)
            check("run 1: trips loaded from the file on A, B, C", ok, c.tail())
            vals = []

            def shown():
                vals[:] = [(c.real(k, "COND_MON.OSPD_NUM.A_NAME"), c.real(k, "COND_MON.STRT_TURB.A_NAME"),
                            c.real(k, "COND_MON.TRUNHRS.A_NAME"), c.real(k, "COND_MON.TRUNCALC.CALCULATE"),
                            c.integer(k, "COND_MON.NV_MEM_LOG.COUNT")) for k in range(3)]
                return vals == [(2.0, 3.0, 100.0, 100.5, 5)] * 3
            check("run 1: overspeed trips, starts, run hours and write count loaded", until(shown, 60), vals)
            c.drop(2)
            rejoined = lambda: os.path.getmtime(nlg_path(run_dir, "C")) > placed
            check("run 1: the rejoined CPU C writes its own file", until(rejoined, 90), c.tail())
            written = [os.path.getmtime(nlg_path(run_dir, k)) > placed for k in "AB"]
            check("run 1: A and B write nothing", written == [False, False], written)
            counts = [read_nlg(nlg_path(run_dir, k))[0] for k in "ABC"]
            check("run 1: C's file keeps the write count of the others", counts == [5] * 3, counts)
            values = read_nlg(nlg_path(run_dir, "C"))[1]
            check("run 1: C's file holds the counts and hours", values[:8] == loaded[:8] and
                  values[10] == loaded[10], values)
            counts = [c.integer(k, "COND_MON.NV_MEM_LOG.COUNT") for k in range(3)]
            check("run 1: the three CPUs still show one write count", counts == [5] * 3, counts)
        finally:
            c.stop()

        # ---- run 2, 10 hours later: every CPU comes back with the saved values ----
        c = Chassis(run_dir, "2026-03-04T15:06:07")
        try:
            ok = until(lambda: all(c.real(k, "COND_MON.SD_NUM.A_NAME") == 7.0 for k in range(3)), 60)
            check("run 2: trips as saved on A, B, C", ok, c.tail())
            vals = [(c.real(k, "COND_MON.OSPD_NUM.A_NAME"), c.real(k, "COND_MON.TRUNCALC.CALCULATE"))
                    for k in range(3)]
            check("run 2: overspeed trips and run hours as saved", vals == [(2.0, 100.5)] * 3, vals)
            counts = [c.integer(k, "COND_MON.NV_MEM_LOG.COUNT") for k in range(3)]
            check("run 2: one write count on the three CPUs", counts == [5] * 3, counts)
        finally:
            c.stop()
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
