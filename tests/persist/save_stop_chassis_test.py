#!/usr/bin/env python3
"""A saved tunable survives a Ctrl-C soon after the save, as a user meets it: the run command,
kzsvc write and save, SIGINT to the run command, and the next start on the same run folder.

  save_stop_chassis_test.py KZCHASSIS REPO_ROOT

Each run starts the chassis on the run folder the previous one stopped, reads the tunable on
A, B and C (the value the previous run saved), writes a new value, saves and sends SIGINT after
a delay. The stop is in order (exit 0), says nothing was given up and leaves no temporary file.
The runs, each a way the stop meets a save:
- real pace, a save under way (the unit up for some seconds, so that the housekeeping task has
  taken the save when the stop begins; a save asked and not yet taken is the persist chassis
  test's case);
- real pace, right after the start: the write and the save sent as soon as CPU A's service port
  answers (the message task not yet at its first cycle), SIGINT 0.1 s after;
- the turbine at speed (the probes read 3000 rpm): every CPU refuses the stop and is ended by
  the chassis, after its save;
- a slow disk: each fsync of CPU A takes 2 s of host time, SIGINT 0.2 s after;
- CPU A stopped from outside right after a write and a save through B (B holds them, whether or
  not A took them before it stopped): the chassis ends A in the stop (exit 1) and says that its
  EE file keeps its earlier values; B and C stop in order, and at the next start A takes the
  value from them;
- test pace: at once and after 0.5 s and 1 s of wall time.
A last start reads the last value. The bounds count from the run's own console: nothing here
rests on how fast the host is.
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

SPEED = ["--input", "speed 1 3000", "--input", "speed 2 3000"]
FSYNC = "KZ_TEST_FSYNC_DELAY"


class Run:
    """One run: its pace, the controller seconds it is up before the write (None: the write as
    soon as the service ports answer, and no read first), the wall seconds from the save's reply
    to SIGINT, the value written, its name, the run's options, its environment, the CPU stopped
    from outside after the save, the exit code, the lines the stop must say, what A must read
    before the write, and the CPU the write and the save go to."""

    def __init__(self, pace, up, delay, value, name, args=(), env=None, held=None, rc=0, says=(), until=None,
                 via="A"):
        self.pace, self.up, self.delay, self.value, self.name = pace, up, delay, value, name
        self.args, self.env, self.held, self.rc, self.says = list(args), env or {}, held, rc, says
        self.until = until   # NAME=VALUE that A must read before the write
        self.via = via


RUNS = [
    Run("real", 4.5, 0.3, 4.8, "real pace, a save under way"),
    Run("real", None, 0.1, 4.6, "real pace, right after the start"),
    Run("test", 0.0, 0.1, 4.4, "the turbine at speed", args=SPEED, until="CALMODE.STOP_APPL.OR=0",
        says=["CPU %s: the control's stop permissive is off (turbine running): the chassis ends it" % c for c in "ABC"]),
    Run("test", 0.0, 0.2, 4.2, "a slow disk (CPU A's fsyncs 2 s)", env={FSYNC: "A:2000"}),
    Run("test", 0.0, 0.1, 4.0, "CPU A stopped from outside after the save", held="A", rc=1, via="B",
        says=["kzchassis: CPU A ended before it wrote the tunables save asked: its EE file keeps its earlier values"]),
    Run("test", 0.0, 0.0, 3.8, "test pace, Ctrl-C at once"),
    Run("test", 0.0, 0.5, 3.5, "test pace, Ctrl-C after 0.5 s"),
    Run("test", 0.0, 1.0, 3.2, "test pace, Ctrl-C after 1 s"),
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


def answers(port, cpu):
    host = BASE.rsplit(".", 1)[0] + ".%d" % (int(BASE.rsplit(".", 1)[1]) + cpu)
    try:
        proto.Session(host, port).close()
        return True
    except OSError:
        return False


def start(work, run):
    """The chassis once each CPU's service port answers (the first CPU may answer before the
    others; right after the start, once A's does)."""
    os.environ.pop(FSYNC, None)
    os.environ.update(run.env)
    try:
        chassis = Chassis(EXE, work, BASE, 0, pace=run.pace, args=run.args)
    finally:
        for k in run.env:
            os.environ.pop(k, None)
    # Right after the start: as soon as A answers (the write and the save go to A).
    cpus = range(1 if run.up is None else 3)
    ok = chassis.proc.poll() is None and all(proto.until(lambda c=c: answers(chassis.svc_port, c), 120) for c in cpus)
    check("%s: the chassis runs and serves" % run.name, ok, chassis.tail(10))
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
        for run in RUNS + [Run("test", 0.0, None, None, "the last start")]:
            chassis, tool = start(work, run)
            if run.up is not None:
                got = tool.values()
                check("%s: A, B and C read the value saved (%s): %g" % (run.name, case, want), same(got, want), got)
            if run.value is None:
                break
            if run.up:
                s = proto.Session(BASE, chassis.svc_port)
                t0 = proto.control_time(s)
                proto.until(lambda: proto.control_time(s) - t0 >= run.up, 60)
                s.close()
            if run.until:
                ok = proto.until(lambda: tool("read", run.until.split("=")[0])[1].strip() == run.until, 120)
                check("%s: A reads %s" % (run.name, run.until), ok, chassis.tail(10))
            rc, out, err = tool("--cpu", run.via, "write", "%s=%g" % (NAME, run.value))
            check("%s: the write is taken" % run.name, rc == 0 and "taken" in out, (rc, out, err))
            rc, out, err = tool("--cpu", run.via, "save")
            check("%s: the save is asked" % run.name, rc == 0 and out.startswith("save asked"), (rc, out, err))
            if run.held:
                cpu = [p for p, comm in cpu_processes(chassis.proc.pid) if comm == "kz-cpu-" + run.held]
                for p in cpu:
                    os.kill(p, signal.SIGSTOP)
            time.sleep(run.delay)
            chassis.proc.send_signal(signal.SIGINT)
            try:
                rc = chassis.proc.wait(120)
            except subprocess.TimeoutExpired:
                rc = None
            text = chassis.text()
            said = all(line + "\n" in text for line in run.says)
            check("%s: the stop ends %s, says what it must, gives nothing up" % (run.name, run.rc),
                  rc == run.rc and said and "save given up" not in text and
                  ("ended before it wrote" in text) == (run.held is not None), (rc, chassis.tail(14)))
            left = glob.glob(os.path.join(work, "*", APPS, "*.tmp"))
            check("%s: no temporary file left" % run.name, not left, left)
            chassis.stop()
            chassis = None
            want, case = run.value, run.name
    finally:
        if chassis is not None:
            chassis.stop()
            if FAILED:
                print("--- console (last lines):\n" + chassis.tail(15))
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


def cpu_processes(pid):
    """The run's CPU processes (the spawner's children) as (pid, name)."""
    out = []
    for spawner in children(pid):
        out += [(p, comm) for p, comm in [(c, name(c)) for c in children(spawner)]]
    return out


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []


def name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


if __name__ == "__main__":
    sys.exit(main())
