#!/usr/bin/env python3
"""A saved tunable survives a Ctrl-C soon after the save, as a user meets it: the run command,
kzsvc write and save, SIGINT to the run command, and the next start on the same run folder.

  save_stop_chassis_test.py KZCHASSIS REPO_ROOT

Each run starts the chassis on the run folder the previous one stopped, reads the tunable on
A, B and C (the value the previous run saved), writes a new value, saves and sends SIGINT after
a delay. The stop is in order (exit 0), says nothing was given up and leaves no temporary file.
Real pace: a save under way (the unit up for some seconds, so that the housekeeping task has
taken the save when the stop begins; a save asked and not yet taken is the persist chassis
test's case). Test pace: at once and after 0.5 s and 1 s of wall time. A last start reads the
last value.
"""
import glob
import os
import shutil
import signal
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

KZSVC = os.path.join(ROOT, "tools", "kzsvc", "kzsvc")
BASE = "127.0.87.1"
NAME = "SPD_DYN.P_OFFLINE.TUNE"   # default 5; each step below a tenth of the value
APPS = "HD1/Harvelin/Applications"

# (pace, seconds up before the write, wall seconds from the save's reply to SIGINT, value, case)
RUNS = [
    ("real", 4.5, 0.3, 4.6, "real pace, a save under way"),
    ("test", 0.0, 0.0, 4.2, "test pace, Ctrl-C at once"),
    ("test", 0.0, 0.5, 3.8, "test pace, Ctrl-C after 0.5 s"),
    ("test", 0.0, 1.0, 3.5, "test pace, Ctrl-C after 1 s"),
]


class Tool:
    def __init__(self, work, port):
        self.env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        self.pre = [sys.executable, KZSVC, "--addr-base", BASE, "--port", str(port), "--run-dir", work]

    def __call__(self, *args):
        r = subprocess.run(self.pre + list(args), capture_output=True, text=True, timeout=120, env=self.env)
        return r.returncode, r.stdout, r.stderr

    def values(self):
        """The tunable as A, B and C read it (None where the read failed)."""
        got = []
        for cpu in "ABC":
            rc, out, _ = self("--cpu", cpu, "read", NAME)
            try:
                got.append(float(out.strip().partition("=")[2]) if rc == 0 else None)
            except ValueError:
                got.append(None)
        return got


def answers(port):
    try:
        proto.Session(BASE, port).close()
        return True
    except OSError:
        return False


def start(work, pace):
    chassis = Chassis(EXE, work, BASE, 0, pace=pace)
    ok = chassis.proc.poll() is None and proto.until(lambda: answers(chassis.svc_port), 60)
    check("%s pace: the chassis runs and serves" % pace, ok, chassis.tail(10))
    return chassis, Tool(work, chassis.svc_port)


def same(got, want):
    return all(v is not None and abs(v - want) < 1e-4 for v in got)


def main():
    work = tempfile.mkdtemp(prefix="save_stop_")
    with open(os.path.join(work, "service_keys"), "w") as f:
        f.write("11 0x5EC0DE11\n")
    os.chmod(os.path.join(work, "service_keys"), 0o600)
    chassis = None
    want, case = 5.0, "the defaults"
    try:
        for pace, up, delay, value, name in RUNS + [("test", 0.0, None, None, "the last start")]:
            chassis, tool = start(work, pace)
            got = tool.values()
            check("%s: A, B and C read the value saved (%s): %g" % (name, case, want), same(got, want), got)
            if value is None:
                break
            if up:
                s = proto.Session(BASE, chassis.svc_port)
                t0 = proto.control_time(s)
                proto.until(lambda: proto.control_time(s) - t0 >= up, 60)
                s.close()
            rc, out, err = tool("write", "%s=%g" % (NAME, value))
            check("%s: the write is taken" % name, rc == 0 and "taken" in out, (rc, out, err))
            rc, out, err = tool("save")
            check("%s: the save is asked" % name, rc == 0 and out.startswith("save asked"), (rc, out, err))
            time.sleep(delay)
            chassis.proc.send_signal(signal.SIGINT)
            try:
                rc = chassis.proc.wait(30)
            except subprocess.TimeoutExpired:
                rc = None
            text = chassis.text()
            check("%s: the stop is in order, exit 0" % name,
                  rc == 0 and "did not stop in time" not in text and "save given up" not in text, (rc, chassis.tail(12)))
            left = glob.glob(os.path.join(work, "*", APPS, "*.tmp"))
            check("%s: no temporary file left" % name, not left, left)
            chassis.stop()
            chassis = None
            want, case = value, name
    finally:
        if chassis is not None:
            chassis.stop()
            if FAILED:
                print("--- console (last lines):\n" + chassis.tail(15))
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
