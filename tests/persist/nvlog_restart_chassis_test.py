#!/usr/bin/env python3
"""The condition-monitoring counts across a stop and a start of the run command, as a user runs
the plant: the ready configuration (configs/turbine.settings) in simulation, the demonstration
started by kzdemo.

  nvlog_restart_chassis_test.py KZCHASSIS REPO_ROOT

Run 1: the demonstration makes two starts and two trips. CPU B is killed at speed before the
first trip (A and C save it without B) and restarted at speed before the second (B rejoins and
writes its own NV log, then saves the second trip with A and C). Once every CPU's NV log holds
the second trip the run is stopped: the three files hold the same values, the counts the
controller showed.

Run 2, on the same run folder: the starts, trips and run hours come back on all three CPUs,
equal, read by name through the service protocol.
"""
import calendar
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

EXE, ROOT = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
sys.path.insert(0, os.path.join(ROOT, "tools", "kzsvc"))
from chassis_peer import FAILED, Chassis, check  # noqa: E402
import svc_proto as proto  # noqa: E402

SETTINGS = os.path.join(ROOT, "configs", "turbine.settings")
KEY = (11, 0x5EC0DE11)
BASE = "127.0.79.1"
ADDR = [BASE, BASE[:-1] + "2", BASE[:-1] + "3"]
START = "2026-03-04T05:06:07"
# The demonstration trips some 163 s and 329 s into the run (a cycle is about 166 s), each from
# maximum governor: B goes down 25 s before the first trip and comes back 25 s before the second.
KILL, RESTART = 138, 304
# NV log slots (index in the file): starts, trips, run hours.
STARTS, TRIPS, HOURS = 0, 2, 5
NAMES = {"starts": "COND_MON.COUNT_1.A_NAME", "trips": "COND_MON.COUNT_3.A_NAME",
         "hours": "COND_MON.SEL_TMR_1.A_SW"}


def nv_file(run_dir, cpu):
    """(write count, values) of a CPU's NV log, or None while it is missing or not whole."""
    path = os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications", "6730-5517_g.nlg")
    try:
        b = open(path, "rb").read()
        at = b.index(b"\n", b.index(b"\n") + 1) + 1
        n, count = struct.unpack(">ii", b[at:at + 8])
        if n < 0 or len(b) != at + 8 + 4 * (n + 1):
            return None
        return count, struct.unpack(">%df" % (n + 1), b[at + 8:])
    except (OSError, ValueError, struct.error):
        return None


def session(chassis, cpu):
    end = time.time() + 60
    while True:
        try:
            s = proto.Session(ADDR[cpu], chassis.svc_port)
            check("login on CPU %s" % "ABC"[cpu], proto.login(s, *KEY) == 0)
            return s
        except OSError:
            if time.time() > end or chassis.proc.poll() is not None:
                raise
            time.sleep(0.2)


def read(s, names, name):
    h = names[name]
    r = proto.read(s, h)
    if r[:1] != b"\x00":
        return None
    if proto.wire_type(h) == 32:   # the real itself, to compare with the files' bits
        return struct.unpack(">f", r[1:5])[0]
    return int(proto.decode(proto.wire_type(h), r[1:]))


def now(s):
    """Seconds since the start of the run, on the controller's clock."""
    return proto.control_time(s) - calendar.timegm(time.strptime(START, "%Y-%m-%dT%H:%M:%S"))


def first_run(run_dir):
    """Runs the demonstration to its second saved trip; the counts shown then, or None."""
    chassis = Chassis(EXE, run_dir, BASE, 420, pace="test", start_time=START,
                      args=["--sim", "--settings", SETTINGS, "--fault", "%ds kill B" % KILL,
                            "--fault", "%ds restart B" % RESTART])
    shown = None
    try:
        kzdemo = os.path.join(ROOT, "tools", "kzsvc", "kzdemo")
        cmd = [sys.executable, kzdemo, "--addr-base", BASE, "--port", str(chassis.svc_port), "--run-dir", run_dir]
        if "--modbus-port" in open(kzdemo).read():   # a kzdemo that resets through link 1
            cmd += ["--modbus-port", str(chassis.mb_port)]
        demo = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        check("kzdemo starts the demonstration", demo.returncode == 0, demo.stdout + demo.stderr)
        s = session(chassis, 0)
        names = proto.sid_names(gzip.decompress(proto.read_sid(s)).decode("utf-8-sig"))
        # Looks at A, each with its controller time: the state on either side of each fault time
        # is judged from the last look before it and the first after it, however far apart a
        # slow host makes them.
        looks = []
        saved = False
        while chassis.proc.poll() is None:
            t = now(s)
            looks.append((t, read(s, names, "MPU.TURB_SPD.A_NAME"), read(s, names, "SHUTDOWNS.ANY_SD.B_NAME"),
                          read(s, names, NAMES["starts"]), read(s, names, NAMES["trips"])))
            files = [nv_file(run_dir, c) for c in "ABC"]
            if all(f is not None and len(f[1]) > HOURS and f[1][TRIPS] >= 2 for f in files):
                saved = True
                shown = {k: read(s, names, n) for k, n in NAMES.items()}
                break
            # Close to a fault time, look again soon.
            time.sleep(0.02 if any(at - 10 <= t < at for at in (KILL, RESTART)) else 0.3)
        check("the second trip is saved by every CPU before the run ends", saved, chassis.tail(20))
        min_gov = read(s, names, "CNFG_SETPT.MIN_GOV.A_NAME") if saved else None

        def at_speed_through(at):
            """At speed, untripped, on both sides of `at`, with no start or trip counted between."""
            before = [x for x in looks if x[0] < at][-1:]
            after = [x for x in looks if x[0] >= at][:1]
            if not before or not after or min_gov is None:
                return False, before + after
            pair = (before[0], after[0])
            return (all(v is not None and v >= min_gov and sd == 0 for _, v, sd, _, _ in pair) and
                    pair[0][3:] == pair[1][3:]), pair
        through = {at: at_speed_through(at) for at in (KILL, RESTART)}
        check("B is killed and restarted at speed (at or above minimum governor)",
              all(ok for ok, _ in through.values()), (through, min_gov))
        s.close()
        return names, shown
    finally:
        chassis.stop()
        text = chassis.text()
        check("B was removed and rejoined", "CPU A counts good: AC" in text and text.count("counts good: ABC") >= 2,
              [line for line in text.splitlines() if "counts good" in line][-4:])
        if FAILED:
            print("--- run 1 console (last lines):\n" + chassis.tail(25))


def second_run(run_dir, names):
    """The values read by name on A, B and C after the start, in NAMES order."""
    chassis = Chassis(EXE, run_dir, BASE, 60, pace="test", start_time=START, args=["--sim", "--settings", SETTINGS])
    try:
        sessions = [session(chassis, c) for c in range(3)]
        # The counters take the values loaded from the NV log at the power-up reset.
        while now(sessions[0]) < 15 and chassis.proc.poll() is None:
            time.sleep(0.2)
        got = [{k: read(sx, names, n) for k, n in NAMES.items()} for sx in sessions]
        for sx in sessions:
            sx.close()
        return got
    finally:
        chassis.stop()
        if FAILED:
            print("--- run 2 console (last lines):\n" + chassis.tail(25))


def main():
    run_dir = tempfile.mkdtemp(prefix="nvlog_restart_")
    try:
        with open(os.path.join(run_dir, "service_keys"), "w") as f:
            f.write("%d 0x%X\n" % KEY)
        os.chmod(os.path.join(run_dir, "service_keys"), 0o600)
        t0 = time.time()
        names, shown = first_run(run_dir)
        files = [nv_file(run_dir, c) for c in "ABC"]
        check("the three NV logs are the same after run 1", None not in files and files[0] == files[1] == files[2],
              files)
        check("the controller counted two starts and two trips", shown is not None and shown["starts"] == 2
              and shown["trips"] == 2, shown)
        saved = files[0][1] if files[0] else None
        check("the files hold the starts and trips counted and the run hours of the save",
              saved is not None and shown is not None and saved[STARTS] == shown["starts"]
              and saved[TRIPS] == shown["trips"] and 0 < saved[HOURS] <= shown["hours"], (saved, shown))
        if saved is None or FAILED:
            return 1
        got = second_run(run_dir, names)
        want = {"starts": saved[STARTS], "trips": saved[TRIPS], "hours": saved[HOURS]}
        for cpu, values in zip("ABC", got):
            check("CPU %s: the starts, trips and run hours of run 1 come back" % cpu,
                  values == want, (values, want))
        check("the three CPUs show the same", got[0] == got[1] == got[2], got)
        print("wall time %.0f s" % (time.time() - t0))
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
