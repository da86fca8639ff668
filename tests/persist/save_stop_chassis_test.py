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
- test pace: at once and after 0.5 s and 1 s of wall time;
- real pace, right after the start, the write and the save through A (from this process, so
  that nothing comes between the answer and what follows) and CPU A stopped from outside 0, 30,
  100 and 200 ms after the save's answer: an answer is given once every CPU holds the request,
  so B and C write the save, and A takes the value from them at the next start;
- the turbine at speed in real pace, a write and a save, and once A has written its file a
  second write and save and Ctrl-C at once: the stop is refused while the second save is still
  to be written (the housekeeping task takes it at its next pass, 0.6 s after the first save's
  file was written, and it takes some 0.8 to 1.5 s of the controller's time), and each CPU
  writes it before the chassis ends it;
- CPU A stopped from outside once the save is written (test pace, 5 s of the controller's time
  on): A is ended, and no line speaks of a save;
- real pace, right after the start, a write through B and a save through A, and A stopped from
  outside once it has taken the save, before it answers it: what the stop says must be so at the
  next start (the line names every CPU whose file keeps its earlier values: all three when the
  save had reached no other CPU, A alone when it had).
A last start reads the last value. The bounds count from the run's own console: nothing here
rests on how fast the host is.
"""
import glob
import os
import shutil
import signal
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

KZSVC = os.path.join(ROOT, "tools", "kzsvc", "kzsvc")
BASE = "127.0.87.1"
NAME = "SPD_DYN.P_OFFLINE.TUNE"   # default 5; each step below a tenth of the value
APPS = "HD1/Harvelin/Applications"

SPEED = ["--input", "speed 1 3000", "--input", "speed 2 3000"]
FSYNC = "KZ_TEST_FSYNC_DELAY"
KEY = (11, 0x5EC0DE11)
A_KEEPS = "kzchassis: CPU A ended before it wrote the tunables save asked: its EE file keeps its earlier values"
ALL_KEEP = ("kzchassis: CPU A ended before it wrote the tunables save asked or passed it on: the EE files of A, B "
            "and C keep their earlier values")


class Run:
    """One run: its pace, the controller seconds it is up before the write (None: the write as
    soon as the service ports answer, and no read first), the wall seconds from the save's reply
    (from the CPU held being stopped, where one is) to SIGINT, the value written, its name, the
    run's options, its environment, the CPU stopped from outside after the save, the exit code,
    the lines the stop must say, what A must read before the write, and the CPU the write and the
    save go to.
    how: "kzsvc" (the write and the save with kzsvc), "direct" (from this process, the CPU held
    stopped `hold` seconds after the save's answer), "twice" (from this process, a write and a
    save of value + 0.1, then, once A's EE file is replaced, of the value), "unanswered" (from this
    process, the write through B and the save through A, neither answer awaited, A stopped once
    the controller's clock, read on C, has gone `hold` seconds on: A has taken the save by then,
    its service task looks every 10 ms). settle: controller seconds after the save's answer before
    the CPU held is stopped."""

    def __init__(self, pace, up, delay, value, name, args=(), env=None, held=None, rc=0, says=(), until=None,
                 via="A", how="kzsvc", hold=0.0, settle=0.0):
        self.pace, self.up, self.delay, self.value, self.name = pace, up, delay, value, name
        self.args, self.env, self.held, self.rc, self.says = list(args), env or {}, held, rc, says
        self.until = until   # NAME=VALUE that A must read before the write
        self.via = via
        self.how, self.hold, self.settle = how, hold, settle


def early_held(hold, value):
    return Run("real", None, 0.1, value, "right after the start, CPU A stopped %d ms after the save's answer" % (hold * 1000),
               how="direct", held="A", hold=hold, rc=1, says=[A_KEEPS])


# A CPU held in a run has the older file at the next start, and is taken in again then: the run
# after each held one in real pace is in test pace, where that takes little of the wall clock,
# and reads the values (the early runs read none).
RUNS = [
    Run("real", 4.5, 0.3, 4.8, "real pace, a save under way"),
    Run("real", None, 0.1, 4.6, "real pace, right after the start"),
    Run("test", 0.0, 0.1, 4.4, "the turbine at speed", args=SPEED, until="CALMODE.STOP_APPL.OR=0",
        says=["CPU %s: the control's stop permissive is off (turbine running): the chassis ends it" % c for c in "ABC"]),
    Run("test", 0.0, 0.2, 4.2, "a slow disk (CPU A's fsyncs 2 s)", env={FSYNC: "A:2000"}),
    Run("test", 0.0, 0.1, 4.0, "CPU A stopped from outside after the save", held="A", rc=1, via="B", says=[A_KEEPS]),
    Run("test", 0.0, 0.0, 3.8, "test pace, Ctrl-C at once"),
    Run("real", None, 0.1, 3.6, "right after the start, CPU A stopped before it answered the save", how="unanswered",
        held="A", hold=0.05, rc=1),
    Run("real", 0.0, 0.0, 3.5, "the turbine at speed, real pace, a second save right after the first is written",
        args=SPEED, until="CALMODE.STOP_APPL.OR=0", how="twice",
        says=["CPU %s: the control's stop permissive is off (turbine running): the chassis ends it" % c for c in "ABC"]),
    early_held(0.0, 3.35),
    Run("test", 0.0, 0.5, 3.2, "test pace, Ctrl-C after 0.5 s"),
    early_held(0.03, 3.05),
    Run("test", 0.0, 1.0, 2.9, "test pace, Ctrl-C after 1 s"),
    early_held(0.1, 2.75),
    Run("test", 0.0, 0.1, 2.6, "CPU A stopped from outside once the save is written", held="A", settle=5.0, rc=1),
    early_held(0.2, 2.45),
]


class Tool:
    def __init__(self, work, port):
        self.env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        self.pre = [sys.executable, KZSVC, "--addr-base", BASE, "--port", str(port), "--run-dir", work]

    def __call__(self, *args):
        r = subprocess.run(self.pre + list(args), capture_output=True, text=True, timeout=120, env=self.env)
        return r.returncode, r.stdout, r.stderr

    def values(self):
        """The tunable as A, B and C read it (None where the read failed). A read is tried again
        where it failed: a CPU whose fsyncs are slow (the slow-disk run) holds the clock of all
        three while it syncs, also for longer than kzsvc waits for an answer."""
        got = []
        for cpu in "ABC":
            for _ in range(3):
                rc, out, _ = self("--cpu", cpu, "read", NAME)
                if rc == 0:
                    break
            try:
                got.append(float(out.strip().partition("=")[2]) if rc == 0 else None)
            except ValueError:
                got.append(None)
        return got


def cpu_host(cpu):
    return BASE.rsplit(".", 1)[0] + ".%d" % (int(BASE.rsplit(".", 1)[1]) + cpu)


def answers(port, cpu):
    try:
        proto.Session(cpu_host(cpu), port).close()
        return True
    except OSError:
        return False


def session(work, port, cpu):
    """A session logged in on the CPU (letter), and the handle of NAME."""
    s = proto.Session(cpu_host("ABC".index(cpu)), port)
    check("a login on CPU %s" % cpu, proto.login(s, *KEY) == 0)
    return s, proto.definition(s, folder=os.path.join(work, "cache", "kzsvc"))[NAME][0]


def until_replaced(path, inode, seconds=60):
    """Looks every 10 ms until the file at path is another than `inode` (a save writes a new file
    and renames it over the old): the controller's time then is known to some 20 ms, as in real
    pace it runs no faster than the wall clock."""
    end = time.time() + seconds
    while True:
        try:
            if os.stat(path).st_ino != inode:
                return True
        except OSError:
            pass
        if time.time() > end:
            return False
        time.sleep(0.01)


def write_and_save(s, h, run, value):
    w = proto.write(s, h, proto.wire_type(h), struct.pack(">f", value))
    check("%s: the write of %g is taken" % (run.name, value), w == b"\x00", w)
    saved = proto.save(s)
    check("%s: the save is asked" % run.name, saved == 0, saved)


def write_body(h, value):
    return b"\x25" + struct.pack(">IB", h, proto.wire_type(h)) + struct.pack(">f", value)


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
            held = [p for c, p in chassis.cpu_pids().items() if c == run.held]
            sessions = []
            if run.how == "kzsvc":
                rc, out, err = tool("--cpu", run.via, "write", "%s=%g" % (NAME, run.value))
                check("%s: the write is taken" % run.name, rc == 0 and "taken" in out, (rc, out, err))
                rc, out, err = tool("--cpu", run.via, "save")
                check("%s: the save is asked" % run.name, rc == 0 and out.startswith("save asked"), (rc, out, err))
            elif run.how in ("direct", "twice"):
                s, h = session(work, chassis.svc_port, run.via)
                sessions.append(s)
                if run.how == "twice":
                    ee_file = glob.glob(os.path.join(work, "A", APPS, "*.ee"))[0]
                    inode = os.stat(ee_file).st_ino
                    write_and_save(s, h, run, run.value + 0.1)
                    check("%s: A has written the first save" % run.name, until_replaced(ee_file, inode))
                write_and_save(s, h, run, run.value)
            else:   # unanswered: the write through B, the save through A
                sb, h = session(work, chassis.svc_port, "B")
                sa, _ = session(work, chassis.svc_port, "A")
                sc = proto.Session(cpu_host(2), chassis.svc_port)
                sessions += [sb, sa, sc]
                sb.send(1, write_body(h, run.value))
                t0 = proto.control_time(sc)
                sa.send(1, b"\x26")
                ok = proto.until(lambda: proto.control_time(sc) - t0 >= run.hold, 30)
                check("%s: the controller's clock goes on" % run.name, ok)
            if run.settle:
                s = proto.Session(BASE, chassis.svc_port)
                t0 = proto.control_time(s)
                proto.until(lambda: proto.control_time(s) - t0 >= run.settle, 60)
                s.close()
            if run.held:
                if run.hold and run.how != "unanswered":
                    time.sleep(run.hold)
                for p in held:
                    os.kill(p, signal.SIGSTOP)
            time.sleep(run.delay)
            chassis.proc.send_signal(signal.SIGINT)
            try:
                rc = chassis.proc.wait(120)
            except subprocess.TimeoutExpired:
                rc = None
            for s in sessions:
                s.close()
            text = chassis.text()
            if run.how == "unanswered":
                # A took the save; whether it had passed it on when it stopped (its first exchange
                # of messages may have come first), the line must be so: kept by none of the
                # files (all three named) or by B's and C's (A named).
                says = [ALL_KEEP] if ALL_KEEP in text else [A_KEEPS]
                print("note: %s: the stop said %s" % (run.name, says))
            else:
                says = run.says
            said = all(line + "\n" in text for line in says)
            check("%s: the stop ends %s, says what it must, gives nothing up" % (run.name, run.rc),
                  rc == run.rc and said and "save given up" not in text and
                  ("ended before it wrote" in text) == any("ended before it wrote" in line for line in says),
                  (rc, chassis.tail(14)))
            left = glob.glob(os.path.join(work, "*", APPS, "*.tmp"))
            check("%s: no temporary file left" % run.name, not left, left)
            chassis.stop()
            chassis = None
            if run.how != "unanswered" or says == [A_KEEPS]:
                want, case = run.value, run.name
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
