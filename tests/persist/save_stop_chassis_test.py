#!/usr/bin/env python3
"""A save answered is kept, and the stop says truly where it is not, as a user meets it: the run
command, kzsvc write and save, SIGINT to the run command, and the next start on the same run
folder.

  save_stop_chassis_test.py KZCHASSIS REPO_ROOT kept|lost

Each run starts the chassis on the run folder the previous one stopped, reads the tunable on
A, B and C (what the next start makes of the previous run's files), writes a new value, saves and
sends SIGINT after a delay. Then each CPU's EE file is read where the tunable lies in it: a CPU
is named in a line of the stop exactly when its file lacks the value saved, the line's reason
where the run leaves one cause, and what it says of the next start ("with the save", or "the
save is lost") as the files are (two alike are run, and the third taken in from them); the exit
is 1 exactly when a CPU is named or one was ended for being stopped from outside; a run that must
keep the save names the CPUs whose files hold it. The stop gives nothing up and leaves no
temporary file but that of a CPU named. The runs, each a way the stop meets a save, in two halves
(kept: those before the second Ctrl-C; lost: from there on), each a test of its own:
- real pace, a save under way (the unit up for some seconds, so that the housekeeping task has
  taken the save when the stop begins; a save asked and not yet taken is the persist chassis
  test's case);
- real pace, right after the start: the write and the save sent as soon as CPU A's service port
  answers (the message task not yet at its first cycle), SIGINT 0.1 s after;
- the turbine at speed (the probes read 3000 rpm): every CPU refuses the stop and is ended by
  the chassis, after its save;
- a slow disk: each fsync of CPU A takes 2 s of host time, SIGINT 0.2 s after;
- CPU A stopped from outside right after a write and a save through B (B holds them, whether or
  not A took them before it stopped): the chassis ends A in the stop (exit 1), B and C stop in
  order, and at the next start A takes the value from them;
- test pace: at once and after 0.5 s and 1 s of wall time;
- real pace, right after the start, the write and the save through A (from this process, so
  that nothing comes between the answer and what follows) and CPU A stopped from outside 0, 30,
  100 and 200 ms after the save's answer: an answer is given once every CPU holds the request,
  so B and C write the save, and A takes the value from them at the next start;
- the turbine at speed in real pace, a write and a save, and once A has written its file a
  second write and save and Ctrl-C at once: the stop is refused while the second save is still
  to be written (the housekeeping task takes it at its next pass, 0.6 s after the first save's
  file was written, and it takes some 0.8 to 1.5 s of the controller's time), and each CPU
  writes it before the chassis ends it; the next start reads it;
- CPU A stopped from outside once the save is written (test pace, 5 s of the controller's time
  on): A is ended, and its file holds the save;
- real pace, right after the start, a write through B and a save through A, and A stopped from
  outside once it has taken the save, before it answers it: a save not answered may be lost
  everywhere (had it reached no other CPU), and the next start reads what the files hold;
- a second Ctrl-C 0.05, 0.5 and 2 s after the first, which comes right after the save's answer,
  in test and in real pace: whatever each CPU wrote before it was ended, the lines say;
- a save, once A's file is written a second save (nothing changed since), and a second Ctrl-C
  0.05 s after the first: the files hold the values of the second save, though most often taken
  before it (the checksum of the values says so);
- a slow disk on A (each fsync 2 s of host time) and the two Ctrl-C once A's new file is in place:
  A is ended as it flushes its folder, before it can tell that the file is replaced, and holds
  the save all the same (the chassis finds it from the file);
- real pace, B killed at 10 s and restarted at 11 s, the write and the save 0.5 s and 2.5 s after
  "CPU B counts good: none" (B waits to be taken in), then one Ctrl-C: B, which stops in order
  or is ended before it is taken in, is named, and A and C keep the save;
- a full disk (a file system of its own for the CPU's disk, filled before the write): on B,
  which is named ("its disk is full"), A and C keeping the save; on all three, the save lost.
Files left out of step before a run in real pace are put in step first (the file of the two
alike copied over the third), as the next start would, without the pickup's wait in real pace.
A last start reads the last value. The bounds count from the run's own console: nothing here
rests on how fast the host is.
"""
import ctypes
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

EXE, ROOT, HALF = sys.argv[1], sys.argv[2], sys.argv[3]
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
REFUSED = ["CPU %s: the control's stop permissive is off (turbine running): the chassis ends it" % c for c in "ABC"]
PICKUP = ["--fault", "10s kill B", "--fault", "11s restart B"]
LOST = re.compile(r"kzchassis: CPU ([ABC])'s EE file lacks the tunables save of [0-9.]+ s \(([^)]*)\): (.*)\n")
ENDED = "it ended before it wrote it"
FULL = "its save failed: its disk is full"


class Run:
    """One run: its pace, the controller seconds it is up before the write (None: the write as
    soon as the service ports answer, and no read first), the wall seconds from the save's reply
    (from the CPU held being stopped, where one is) to SIGINT, the value written, its name, the
    run's options, its environment, the CPU stopped from outside after the save, the exit code
    when no CPU is named, the lines the stop must say, what A must read before the write, and the
    CPU the write and the save go to.
    how: "kzsvc" (the write and the save with kzsvc), "direct" (from this process, the CPU held
    stopped `hold` seconds after the save's answer), "twice" (from this process, a write and a
    save of value + 0.1, then, once A's EE file is replaced, of the value), "again" (from this
    process, a write and a save, then, once A's EE file is replaced, a save alone), "unanswered"
    (from this process, the write through B and the save through A, neither answer awaited, A
    stopped once the controller's clock, read on C, has gone `hold` seconds on: A has taken the
    save by then, its service task looks every 10 ms), "pickup" (from this process through A, `hold` wall
    seconds after B's line "counts good: none" of its new life; run with PICKUP). settle:
    controller seconds after the save's answer before the CPU held is stopped. second: wall
    seconds from the first SIGINT to a second one ("renamed": both once A's new EE file is in
    place, 0.05 s apart). full: the CPUs whose disk is full from before the write on. keeps: CPUs
    whose files must hold the save (None: whichever the run's timing leaves). why: the reason
    every line that names a CPU gives."""

    def __init__(self, pace, up, delay, value, name, args=(), env=None, held=None, rc=0, says=(), until=None,
                 via="A", how="kzsvc", hold=0.0, settle=0.0, second=None, full="", keeps="ABC", why=None):
        self.pace, self.up, self.delay, self.value, self.name = pace, up, delay, value, name
        self.args, self.env, self.held, self.rc, self.says = list(args), env or {}, held, rc, says
        self.until = until   # NAME=VALUE that A must read before the write
        self.via = via
        self.how, self.hold, self.settle = how, hold, settle
        self.second, self.full, self.keeps, self.why = second, full, keeps, why


def early_held(hold, value):
    return Run("real", None, 0.1, value, "right after the start, CPU A stopped %d ms after the save's answer" % (hold * 1000),
               how="direct", held="A", hold=hold, rc=1, keeps=None, why=ENDED)


def second_signal(pace, second, value):
    return Run(pace, 0.0, 0.0, value, "%s pace, a second Ctrl-C %g s after the first" % (pace, second), how="direct",
               second=second, keeps=None, why=ENDED)


def pickup(hold, value, keeps=None, why=None):
    return Run("real", 0.0, 0.0, value, "the save %g s after B's \"counts good: none\"" % hold, args=PICKUP, how="pickup",
               hold=hold, keeps=keeps, why=why)


# The table in two halves, each a test of its own on a run folder of its own (the runs of a half
# chain through its folder): the ways a stop keeps a save, and the ways it loses one. A CPU held
# in a run has the older file at the next start, and is taken in again then: the run after each
# held one in real pace is in test pace, where that takes little of the wall clock; before a run
# in real pace the files are put in step.
RUNS = {
    "kept": [
        Run("real", 4.5, 0.3, 4.8, "real pace, a save under way"),
        Run("real", None, 0.1, 4.6, "real pace, right after the start"),
        Run("test", 0.0, 0.1, 4.4, "the turbine at speed", args=SPEED, until="CALMODE.STOP_APPL.OR=0", says=REFUSED),
        Run("test", 0.0, 0.2, 4.2, "a slow disk (CPU A's fsyncs 2 s)", env={FSYNC: "A:2000"}),
        Run("test", 0.0, 0.1, 4.0, "CPU A stopped from outside after the save", held="A", rc=1, via="B", keeps=None,
            why=ENDED),
        Run("test", 0.0, 0.0, 3.8, "test pace, Ctrl-C at once"),
        Run("real", None, 0.1, 3.6, "right after the start, CPU A stopped before it answered the save",
            how="unanswered", held="A", hold=0.05, rc=1, keeps=None),
        Run("real", 0.0, 0.0, 3.5, "the turbine at speed, real pace, a second save right after the first is written",
            args=SPEED, until="CALMODE.STOP_APPL.OR=0", how="twice", says=REFUSED),
        Run("test", 0.0, 0.5, 3.3, "test pace, Ctrl-C after 0.5 s"),
        early_held(0.0, 3.15),
        Run("test", 0.0, 1.0, 3.0, "test pace, Ctrl-C after 1 s"),
        early_held(0.03, 2.85),
        Run("test", 0.0, 0.1, 2.72, "CPU A stopped from outside once the save is written", held="A", settle=5.0, rc=1),
        early_held(0.1, 2.6),
        early_held(0.2, 2.4),
    ],
    # Each value here lies within 9 % of every other and of the default (5): a save lost
    # everywhere leaves the unit on an earlier value, and a write steps less than a tenth.
    "lost": [
        Run("test", 0.0, 0.1, 4.8, "a full disk on B", full="B", keeps="AC", why=FULL),
        second_signal("test", 0.05, 4.7),
        second_signal("real", 0.05, 4.9),
        second_signal("test", 0.5, 4.75),
        second_signal("real", 0.5, 4.85),
        second_signal("test", 2.0, 4.65),
        second_signal("real", 2.0, 4.95),
        Run("real", 0.0, 0.0, 4.68, "a save of the same values once the first is written, a second Ctrl-C 0.05 s after "
            "the first", how="again", second=0.05),
        Run("test", 0.0, 0.0, 4.72, "a slow disk on A (fsyncs 2 s), a second Ctrl-C as A flushes its folder after the "
            "rename", env={FSYNC: "A:2000"}, how="direct", second="renamed", keeps="A", why=ENDED),
        pickup(0.5, 4.88, keeps="AC", why="it was waiting to be taken in again"),
        Run("test", 0.0, 0.5, 4.62, "a full disk on A, B and C", full="ABC", keeps="", why=FULL),
        pickup(2.5, 4.78),
    ],
}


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
    cpus = range(1 if run.up is None or run.how == "pickup" else 3)
    ok = chassis.proc.poll() is None and all(proto.until(lambda c=c: answers(chassis.svc_port, c), 120) for c in cpus)
    check("%s: the chassis runs and serves" % run.name, ok, chassis.text()[-6000:])
    return chassis, Tool(work, chassis.svc_port)


def same(got, want):
    return all(v is not None and abs(v - want) < 1e-4 for v in got)


# ---- the CPUs' EE files ----

def ee_path(work, cpu):
    found = glob.glob(os.path.join(work, cpu, APPS, "*.ee"))
    return found[0] if found else None


def ee_files(work):
    """Each CPU's EE file's bytes (None: no file)."""
    out = {}
    for c in "ABC":
        p = ee_path(work, c)
        out[c] = None
        if p:
            with open(p, "rb") as f:
                out[c] = f.read()
    return out


def value_at(data, at):
    return struct.unpack(">f", data[at:at + 4])[0] if data is not None and len(data) >= at + 4 else None


def tunable_offset(before, after, old, new):
    """Where NAME's value lies in the file: the one place that held `old` before a save of `new`
    and holds `new` after it."""
    o, n = struct.pack(">f", old), struct.pack(">f", new)
    at = [i for i in range(min(len(before), len(after)) - 3) if before[i:i + 4] == o and after[i:i + 4] == n]
    return at[0] if len(at) == 1 else None


def alike(files):
    """The CPUs whose files the next start runs (two or three alike), "" when all three differ."""
    for a, b in (("A", "B"), ("A", "C"), ("B", "C")):
        if files[a] == files[b]:
            third = "ABC".replace(a, "").replace(b, "")
            return "ABC" if files[third] == files[a] else a + b
    return ""


# ---- a file system of its own for a CPU's disk, to fill (in a user and mount namespace) ----

LIBC = ctypes.CDLL(None, use_errno=True)


def own_mounts():
    """This process in a user and mount namespace of its own, its mounts private: True when made.
    Before any thread, and before any child (the chassis runs in it too)."""
    uid, gid = os.getuid(), os.getgid()
    if LIBC.unshare(0x10000000 | 0x00020000) != 0:   # CLONE_NEWUSER | CLONE_NEWNS
        return False
    try:
        for name, text in (("setgroups", "deny"), ("uid_map", "0 %d 1" % uid), ("gid_map", "0 %d 1" % gid)):
            with open("/proc/self/" + name, "w") as f:
                f.write(text)
    except OSError:
        return False
    return LIBC.mount(b"none", b"/", None, 0x4000 | 0x40000, None) == 0   # MS_REC | MS_PRIVATE


def disk_mount(work, cpu):
    """A 16 MB file system over the CPU's disk folder, with what the folder held."""
    folder = os.path.join(work, cpu)
    os.makedirs(folder, exist_ok=True)
    shutil.move(folder, folder + ".held")
    os.mkdir(folder)
    ok = LIBC.mount(b"tmpfs", folder.encode(), b"tmpfs", 0, b"size=16m,mode=0755") == 0
    check("a file system for CPU %s's disk" % cpu, ok, os.strerror(ctypes.get_errno()))
    shutil.copytree(folder + ".held", folder, dirs_exist_ok=True)
    shutil.rmtree(folder + ".held")


def disk_fill(work, cpu):
    """Fills the CPU's file system to its last byte."""
    fd = os.open(os.path.join(work, cpu, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        size = 1 << 16
        while size > 0:
            try:
                os.write(fd, b"\0" * size)
            except OSError:
                size //= 2
    finally:
        os.close(fd)


def disk_unmount(work, cpu):
    """What the CPU's file system holds (the filler left out) back in its folder, the file system
    gone."""
    folder = os.path.join(work, cpu)
    os.remove(os.path.join(folder, "filler"))
    shutil.copytree(folder, folder + ".held")
    check("CPU %s's file system unmounted" % cpu, LIBC.umount2(folder.encode(), 0) == 0,
          os.strerror(ctypes.get_errno()))
    os.rmdir(folder)
    shutil.move(folder + ".held", folder)


def main():
    mounts = not any(r.full for r in RUNS[HALF]) or own_mounts()
    if not mounts:
        why = "no user and mount namespace here: the full-disk runs are left out"
        if os.environ.get("CI") == "true":
            check(why, False)
        print("note: " + why)
    work = tempfile.mkdtemp(prefix="save_stop_")
    with open(os.path.join(work, "service_keys"), "w") as f:
        f.write("11 0x5EC0DE11\n")
    os.chmod(os.path.join(work, "service_keys"), 0o600)
    chassis = None
    mounted = ""
    want, case = 5.0, "the defaults"
    at = None   # where NAME's value lies in the EE file
    runs = [r for r in RUNS[HALF] if mounts or not r.full] + [Run("test", 0.0, None, None, "the last start")]
    try:
        for n, run in enumerate(runs):
            for c in run.full:
                disk_mount(work, c)
                mounted += c
            chassis, tool = start(work, run)
            if run.up is not None and run.how != "pickup":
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
            for c in run.full:
                disk_fill(work, c)
            before = ee_files(work)
            before_inode = os.stat(ee_path(work, "A")).st_ino
            held = [p for c, p in chassis.cpu_pids().items() if c == run.held]
            sessions = []
            if run.how == "kzsvc":
                rc, out, err = tool("--cpu", run.via, "write", "%s=%g" % (NAME, run.value))
                check("%s: the write is taken" % run.name, rc == 0 and "taken" in out, (rc, out, err))
                rc, out, err = tool("--cpu", run.via, "save")
                check("%s: the save is asked" % run.name, rc == 0 and out.startswith("save asked"), (rc, out, err))
            elif run.how in ("direct", "twice", "again", "pickup"):
                s, h = session(work, chassis.svc_port, run.via)
                sessions.append(s)
                if run.how == "twice":
                    ee_file = ee_path(work, "A")
                    inode = os.stat(ee_file).st_ino
                    write_and_save(s, h, run, run.value + 0.1)
                    check("%s: A has written the first save" % run.name, until_replaced(ee_file, inode))
                if run.how == "pickup":
                    ok = proto.until(lambda: re.search(r"restarted CPU B\n(.*\n)*kzchassis: [0-9.]+ s: CPU B counts good: "
                                                       r"none\n", chassis.text()) is not None, 120)
                    check("%s: B waits to be taken in" % run.name, ok, chassis.tail(10))
                    time.sleep(run.hold)
                write_and_save(s, h, run, run.value)
                if run.how == "again":
                    check("%s: A has written the save" % run.name, until_replaced(ee_path(work, "A"), before_inode))
                    saved = proto.save(s)
                    check("%s: the second save is asked" % run.name, saved == 0, saved)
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
            delay, second = run.delay, run.second
            if second == "renamed":
                # A's new file is in place: A then flushes its folder (2 s of host time) before it
                # can tell so; the chassis learns it from the file.
                check("%s: A has renamed its new file" % run.name, until_replaced(ee_path(work, "A"), before_inode))
                delay, second = 0.0, 0.05
            time.sleep(delay)
            chassis.proc.send_signal(signal.SIGINT)
            if second is not None:
                time.sleep(second)
                if chassis.proc.poll() is None:
                    chassis.proc.send_signal(signal.SIGINT)
            try:
                rc = chassis.proc.wait(120)
            except subprocess.TimeoutExpired:
                rc = None
            for s in sessions:
                s.close()
            text = chassis.text()
            chassis.stop()
            chassis = None
            for c in mounted:
                disk_unmount(work, c)
            mounted = ""
            files = ee_files(work)
            if at is None:
                at = tunable_offset(before["A"], files["A"], want, run.value)
                check("%s: the tunable found in A's EE file" % run.name, at is not None)
                if at is None:
                    break
            holds = "".join(c for c in "ABC" if same([value_at(files[c], at)], run.value))
            named = LOST.findall(text)
            runs_alike = alike(files)
            check("%s: the next start runs two files alike" % run.name, runs_alike != "",
                  {c: value_at(files[c], at) for c in "ABC"})
            if not runs_alike:
                break
            # A save not answered need not be anywhere, and nothing then speaks of it.
            answered = run.how != "unanswered" or holds != ""
            lacks = "".join(c for c in "ABC" if c not in holds) if answered else ""
            kept = same([value_at(files[runs_alike[0]], at)], run.value)
            check("%s: the stop names the CPUs whose files lack the save (%s), and says what the next start does" %
                  (run.name, lacks or "none"),
                  "".join(c for c, _, _ in named) == lacks and
                  all(("with the save" in then) == kept and ("the save is lost" in then) != kept for _, _, then in named),
                  (holds, chassis_tail(text)))
            if run.keeps is not None:
                check("%s: %s hold the save" % (run.name, run.keeps or "none of the files"),
                      all(c in holds for c in run.keeps), (holds, chassis_tail(text)))
            if run.why:
                check("%s: each CPU named %s" % (run.name, run.why), all(why == run.why for _, why, _ in named),
                      chassis_tail(text))
            exit_code = 1 if lacks else run.rc
            said = all(line + "\n" in text for line in run.says)
            check("%s: the stop ends %s, says what it must, gives nothing up" % (run.name, exit_code),
                  rc == exit_code and said and "save given up" not in text, (rc, chassis_tail(text)))
            # A CPU ended in the middle of its write leaves its temporary file (the next start
            # deletes it), and lacks the save.
            left = [f for f in glob.glob(os.path.join(work, "*", APPS, "*.tmp"))
                    if os.path.relpath(f, work)[0] not in "".join(c for c, _, _ in named)]
            check("%s: no temporary file left but of a CPU named" % run.name, not left, left)
            print("note: %s: the files of %s hold the save, exit %s" % (run.name, holds or "none", rc))
            # What the next start reads: the save where the run must keep it in two files or
            # three, else what the files alike hold.
            kept_by_two = run.keeps is not None and len(run.keeps) >= 2
            want, case = run.value if kept_by_two else value_at(files[runs_alike[0]], at), run.name
            if n + 1 < len(runs) and runs[n + 1].pace == "real" and runs_alike != "ABC":
                for c in "ABC":
                    if c not in runs_alike:
                        with open(ee_path(work, c), "wb") as f:
                            f.write(files[runs_alike[0]])
    finally:
        if chassis is not None:
            chassis.stop()
            if FAILED:
                print("--- console (last lines):\n" + chassis.tail(15))
        for c in mounted:
            disk_unmount(work, c)
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


def chassis_tail(text, lines=14):
    return "".join(text.splitlines(True)[-lines:])


if __name__ == "__main__":
    sys.exit(main())
