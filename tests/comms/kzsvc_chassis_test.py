#!/usr/bin/env python3
"""kzsvc against running controllers: the turbine application on the run command in test pace
(the ready configuration), and the fixture application of the service tests beside it.

    kzsvc_chassis_test.py KZCHASSIS SVC_CHASSIS

- The definition is kept per controller build: two applications served one after the other
  with one cache folder each answer by their own names, and so do two builds that carry the same
  application identifier (a small stand-in controller serves them); a damaged cache file is read
  again from the controller, also one damaged without a change of its length, and a write then
  reaches the item it names; no temporary file is left. A watch of the stand-in rides out a reply
  slower than its time-out, gives --count rows, and across a restart whose clock starts earlier
  keeps its time going on, which --seconds counts, from a gap row that carries the time of the gap.
- A write or save answered "not now" (4) is told by its cause, read from what the controller
  serves (a stand-in that answers as a controller does for each): the module stopping (its run
  status, or the session it closes), the CPUs not exchanging (its clock 3 s on, or a full queue at
  once), the change token held elsewhere, an item written only while the control is stopped.
- A ninth session while eight are held (logged in) is told so; a watch waits for a free one. A
  listener that resets every connection, or stays silent, is not told so, but as what it did on
  each port tried (666, then 20666, without --port).
- A wrong key in the key file while the CPU holds its answers to wrong keys 16 s (the fixture, real
  pace): read and watch wait for the answer and say the key was refused, exit 1.
- read: several names in one line each, a negative integer shown signed, the key file's level
  chosen (the highest, or --level).
- write: a pair the definition refuses (read only, unknown, wrong kind, outside its limits, a
  level above the session's) is reported, each on its line, and nothing is written, exit 2 (a
  value at exactly a limit is taken); a
  pair the controller refuses stops the write, saying what was taken and what not, exit 1.
- list: a pattern; a reader that closes the pipe early ends it quietly.
- save and write: refused while another session holds the change token, naming it (in the
  third record and in the last); else every CPU's tunables file is rewritten.
- watch: held stopped past the session time-out, it reconnects, marks the gap with a row of the
  time alone and keeps writing rows; SIGTERM ends it cleanly; with the controller gone it ends
  after --give-up.
"""
import glob
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "kzsvc"))
from chassis_peer import FAILED, Chassis, check  # noqa: E402
from svc_stand_in import StandIn  # noqa: E402
import svc_proto as proto  # noqa: E402

EXE, FIXTURE = sys.argv[1], sys.argv[2]
KZSVC = os.path.join(ROOT, "tools", "kzsvc", "kzsvc")
SETTINGS = os.path.join(ROOT, "configs", "turbine.settings")
BASE = "127.0.81.1"
KEYS = "2 0x2222\n11 0x5EC0DE11\n"
OS_TEST, TRIP = "CNFG_SETPT.CONFIG_A.IN_1", "CNFG_SETPT.CONFIG_A.IN_2"
MAX_GOV, RATED, NEG = "CNFG_SETPT.CONFIG_A.IN_3", "CNFG_SETPT.CONFIG_A.IN_4", "AI_EVENT.EXH_PRESS.SPEED_ENA.IN"
EE = "HD1/Harvelin/Applications/6730-5517_g.ee"


class Tool:
    def __init__(self, cache, port, base=BASE, run_dir=None):
        self.env = dict(os.environ, XDG_CACHE_HOME=cache)
        self.pre = [sys.executable, KZSVC, "--addr-base", base, "--port", str(port)]
        if run_dir:
            self.pre += ["--run-dir", run_dir]

    def __call__(self, *args):
        r = subprocess.run(self.pre + list(args), capture_output=True, text=True, timeout=120, env=self.env)
        return r.returncode, r.stdout, r.stderr

    def popen(self, *args):
        return subprocess.Popen(self.pre + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=self.env)

    def value(self, name):
        rc, out, err = self("read", name)
        return out.strip().partition("=")[2] if rc == 0 else "rc %d %s" % (rc, err)


def fixture(run_dir, key=None):
    """The fixture application's controller, real pace on 127.0.1.1 (its own address), with the
    level-11 key given, started: its port (it answers once booted, some seconds later)."""
    proc = subprocess.Popen([FIXTURE, "--port", "0", "--run-dir", run_dir] + (["--key", hex(key)] if key else []),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = proc.stdout.readline()
    port = int(line.split()[1]) if line.startswith("port ") else 0
    threading.Thread(target=proc.stdout.read, daemon=True).start()   # its console, never left full
    return proc, port


def _answers(host, port):
    try:
        s = proto.Session(host, port)
        s.close()
        return True
    except OSError:
        return False


def same_identifier(cache, work):
    """Two builds under one application identifier: each is read with its own definition."""
    stand_in = StandIn({"S.B.X": (0xC2F00001, 1.5)})
    tool = Tool(cache, stand_in.port, StandIn.HOST, work)
    rc, out, err = tool("read", "S.B.X")
    check("a stand-in build: its item read by name", rc == 0 and out == "S.B.X=1.5\n", (rc, out, err))
    stand_in.serve({"S.B.Y": (0xC2F00002, 2.5)})
    rc, out, err = tool("read", "S.B.Y")
    check("the next build under the same identifier: read with its own definition",
          rc == 0 and out == "S.B.Y=2.5\n", (rc, out, err))
    rc, out, err = tool("read", "S.B.X")
    check("and the name of the build before is unknown", rc == 2 and "no item named S.B.X" in err, (rc, out, err))
    # A reply slower than the watch's time-out: the session is opened again, the gap marked.
    p = tool.popen("watch", "--interval", "0.2", "--timeout", "1", "S.B.Y")
    lines = [p.stdout.readline() for _ in range(3)]
    stand_in.slow = 1
    lines += [p.stdout.readline() for _ in range(6)]
    p.send_signal(signal.SIGINT)
    rest, err = p.communicate(timeout=30)
    rows = [l.rstrip("\n") for l in lines + rest.splitlines(True)]
    gap = [i for i, l in enumerate(rows) if l.endswith(",")]
    check("a slow reply: the watch opens a new session, marks the gap and goes on",
          p.returncode == 0 and gap and gap[-1] + 1 < len(rows) and rows[gap[-1] + 1].endswith(",2.5") and
          "watch: the session ended (timed out); reconnecting" in err, (p.returncode, rows, err))


def watch_stand_in(cache, work):
    """A watch's row count and time column, on a stand-in whose clock can start again earlier."""
    stand_in = StandIn({"S.B.X": (0xC2F00001, 1.5)})
    tool = Tool(cache, stand_in.port, StandIn.HOST, work)
    for n in (1, 3):
        rc, out, err = tool("watch", "--interval", "0.05", "--count", str(n), "S.B.X")
        rows = out.splitlines()
        check("watch --count %d: the header and %d rows" % (n, n),
              rc == 0 and rows[0] == "time,S.B.X" and rows[1:] == [r for r in rows[1:] if r.endswith(",1.5")]
              and len(rows) == n + 1, (rc, out, err))
    rc, out, err = tool("watch", "--give-up", "5", "S.B.NOPE")
    check("watch of an unknown name: bad input at once, exit 2",
          rc == 2 and out == "" and err == "kzsvc: no item named S.B.NOPE\n", (rc, out, err))
    # A restart whose clock starts 20 s earlier, after 2 s without answers: a gap row that far
    # past the row before, the time going on from it, and --seconds counting that time, not the
    # controller's clock.
    p = tool.popen("watch", "--interval", "0.1", "--seconds", "6", "--give-up", "10", "S.B.X")
    lines = [p.stdout.readline() for _ in range(12)]
    stand_in.restart(20, down=2)
    try:
        rest, err = p.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill()
        rest, err = p.communicate()
    rows = [l.rstrip("\n") for l in lines + rest.splitlines(True)][1:]
    times = [float(r.split(",")[0]) for r in rows]
    gaps = [i for i, r in enumerate(rows) if r.endswith(",")]
    check("a restart with an earlier clock: one gap row, the time never steps back, --seconds ends it",
          p.returncode == 0 and len(gaps) == 1 and times == sorted(times) and rows[-1].endswith(",1.5")
          and 5.8 < times[-1] <= 6.0 + 1e-6, (p.returncode, rows, err))
    check("the gap row carries the time of the gap, 2 s past the row before",
          len(gaps) == 1 and gaps[0] > 0 and times[gaps[0]] - times[gaps[0] - 1] >= 1.5, rows)


def not_now_causes(cache, work):
    """A write or save answered 4: kzsvc names the cause, exit 1, and nothing counts as written."""
    sts3, addr3 = 0xC4F00013, 0xC4F00023   # the third session's token state and address
    items = {"S.B.X": (0x02F00001, 1.5), "S.B.STOPPED": (0x42F00002, 2.5)}
    for k in range(1, 9):
        items["IFACE_MODE.QUORVANE.IP_STS_%d" % k] = (0xC4F00010 + k, 2)
        items["IFACE_MODE.QUORVANE.IP_ADDR_%d" % k] = (0xC4F00020 + k, 0x7F000005 if k == 3 else 0)
    stand_in = StandIn(items)
    tool = Tool(cache, stand_in.port, StandIn.HOST, work)
    written = "kzsvc: S.B.X: write of 2 refused: not now: "
    rows = [
        ("the module stopping (its run status)", "stopping", False, ("write", "S.B.X=2"),
         written + "the module is stopping; nothing was written\n"),
        ("the module ending the session", "closes", False, ("write", "S.B.X=2"),
         written + "the module is stopping (it closed the session); nothing was written\n"),
        ("the CPUs not exchanging it within the controller's wait", "late", False, ("write", "S.B.X=2"),
         written + "the CPUs did not exchange it within 3 s (a CPU being taken in, or one that does not answer, "
         "holds their exchange); nothing was written\n"),
        ("the CPUs' queue full", "at once", False, ("write", "S.B.X=2"),
         written + "the CPUs do not take it (their message queue is full); nothing was written\n"),
        ("an item written only while the control is stopped", "at once", False, ("write", "S.B.STOPPED=3"),
         "kzsvc: S.B.STOPPED: write of 3 refused: not now: the item is written only while the control is "
         "stopped, and it runs\n"),
        ("the change token held by another session", "at once", True, ("write", "S.B.X=2"),
         "kzsvc: S.B.X: write of 2 refused: another session holds the change token (from 127.0.0.5)\n"),
        ("a save while the module stops", "stopping", False, ("save",),
         "kzsvc: save refused: not now: the module is stopping; nothing was saved\n"),
    ]
    for what, how, token, args, said in rows:
        stand_in.not_now, stand_in.running = how, True
        with stand_in.lock:
            stand_in.values[sts3] = 3 if token else 2
        rc, out, err = tool(*args)
        check("not now, %s: the cause said, exit 1" % what, rc == 1 and out == "" and err == said, (rc, out, err))
    check("and nothing counted as written", stand_in.writes == [], stand_in.writes)


def definition_per_build(cache, chassis, work, fx_port):
    fx_dir = os.path.join(work, "fixture")
    fx_tool = Tool(cache, fx_port, "127.0.1.1", fx_dir)
    rc, out, err = fx_tool("list")
    fx_names = [line.split()[0] for line in out.splitlines()]
    check("the fixture application lists its own names", rc == 0 and fx_names and
          not any(n.startswith("MPU.") for n in fx_names), (rc, err, out[:200]))
    tool = Tool(cache, chassis.svc_port, run_dir=work)
    rc, out, err = tool("read", "MPU.TURB_SPD.A_NAME")
    check("the turbine application reads its own names with the fixture's definition cached",
          rc == 0 and out.startswith("MPU.TURB_SPD.A_NAME="), (rc, out, err))
    kept = glob.glob(os.path.join(cache, "kzsvc", "sid-*.sid"))
    check("one definition kept per application", len(kept) == 2, kept)
    # Back on the fixture with both kept: its own definition answers, the turbine's names are unknown.
    rc, out, err = fx_tool("read", "MPU.TURB_SPD.A_NAME")
    check("a name of the other build is unknown to the fixture", rc == 2 and "no item named" in err, (rc, err))
    rc, out, err = fx_tool("read", fx_names[0])
    check("the fixture reads its own name from its kept definition", rc == 0 and out.startswith(fx_names[0]),
          (rc, out, err))
    # A damaged file is read again from the controller and written anew.
    tool = Tool(cache, chassis.svc_port, run_dir=work)
    for path in glob.glob(os.path.join(cache, "kzsvc", "sid-*.sid")):
        with open(path, "w") as f:
            f.write(open(path).read()[:-20])
    rc, out, err = tool("read", "MPU.TURB_SPD.A_NAME")
    check("a damaged cache file is read again from the controller", rc == 0 and out.startswith("MPU."), (rc, err))
    good = [p for p in glob.glob(os.path.join(cache, "kzsvc", "sid-*.sid")) if open(p).read().endswith("\n")
            and "\nMPU.TURB_SPD.A_NAME\t" in open(p).read()]
    check("and kept again whole", len(good) == 1, good)
    left = [n for n in os.listdir(os.path.join(cache, "kzsvc")) if not n.startswith("sid-")]
    check("no temporary file left in the cache", not left, left)
    # Damage that keeps the file's length: the definition is read again and a write reaches the
    # item it names, not the neighbour whose handle the damage put in its place.
    path = good[0]
    text = open(path).read()
    h1, h2 = (text.split("\n%s\t" % n, 1)[1].split("\t", 1)[0] for n in (OS_TEST, TRIP))

    def zeroed(t):
        at = max(t.index("\n") + 1, t.index("\n" + OS_TEST + "\t") - 2048)
        return t[:at] + "\0" * 4096 + t[at + 4096:]
    for what, damage, value in (("one handle changed", lambda t: t.replace(
            "\n%s\t%s\t" % (OS_TEST, h1), "\n%s\t%s\t" % (OS_TEST, h2)), "1149"),
            ("a zeroed block", zeroed, "1148")):
        bad = damage(text)
        with open(path, "w") as f:
            f.write(bad)
        rc, out, err = tool("write", OS_TEST + "=" + value)
        check("a cache file with %s, its length kept: the write reaches the named item" % what,
              len(bad) == len(text) and rc == 0 and out == OS_TEST + "=%s taken\n" % value and
              proto.until(lambda: tool.value(OS_TEST) == value, 10) and tool.value(TRIP) == "1100",
              (rc, out, err, tool.value(OS_TEST), tool.value(TRIP)))
    rc, out, err = tool("write", OS_TEST + "=1150")
    check("and back", rc == 0 and open(path).read() == text, (rc, err))


def wrong_key_held(cache, work, port):
    """A wrong key in the key file once the CPU holds its answers (real pace, the fixture): kzsvc
    waits for the held answer and says the key was refused, exit 1, within the longest hold; a
    watch ends on it at once. The read and the watch run side by side: each is held as long."""
    held_dir = os.path.join(work, "held")
    os.mkdir(held_dir)
    with open(os.path.join(held_dir, "service_keys"), "w") as f:
        f.write("11 0x1234\n")
    # Seven wrong keys from seven sessions, not waiting for the held answers: the next is held
    # 16 s. A ping on an eighth session, served after them, says they were read.
    guessers = [proto.Session("127.0.1.1", port) for _ in range(7)]
    for i, g in enumerate(guessers):
        g.send(1, b"\x60\x0b" + struct.pack(">I", 0x1000 + i))
    clock = proto.Session("127.0.1.1", port)
    clock.req(b"\x00")
    clock.req(b"\x00")
    for g in guessers:
        g.close()
    tool = Tool(cache, port, "127.0.1.1", held_dir)
    with proto.KeepAlive(clock, 0.2):
        began = proto.control_time(clock)
        runs = {}
        for args in (("read", "SVC.TUNE.GAIN"), ("watch", "--give-up", "60", "SVC.TUNE.GAIN")):
            runs[tool.popen(*args)] = args
        took = {}   # each one's time to its end, on the fixture's clock
        end = time.time() + 120
        while len(took) < len(runs) and time.time() < end:
            for p in runs:
                if p not in took and p.poll() is not None:
                    took[p] = proto.control_time(clock) - began
            time.sleep(0.05)
        for p, args in runs.items():
            if p.poll() is None:
                p.kill()
            out, err = p.communicate()
            check("%s with a wrong key held 16 s: refused, said so, exit 1, within the longest hold" % args[0],
                  p.returncode == 1 and out == "" and err.startswith("kzsvc: the controller refused the key of level 11")
                  and "holds each answer to a wrong key" in err and len(err.splitlines()) == 1
                  and p in took and 8 <= took[p] <= proto.KEY_HOLD_MAX + 2, (p.returncode, out, err, took.get(p)))
    clock.close()


def read_write(tool, chassis, work):
    rc, out, err = tool("read", "MPU.TURB_SPD.A_NAME", "SHUTDOWNS.ANY_SD.B_NAME", MAX_GOV)
    lines = out.splitlines()
    check("read: one NAME=VALUE line per name, in order",
          rc == 0 and [l.partition("=")[0] for l in lines] == ["MPU.TURB_SPD.A_NAME", "SHUTDOWNS.ANY_SD.B_NAME",
                                                                MAX_GOV] and lines[2] == MAX_GOV + "=1050", (rc, out, err))
    # Pairs the definition refuses: each reported, nothing written (the first pair is good).
    refused = [
        ((MAX_GOV + "=1040", "MPU.TURB_SPD.A_NAME=5"), ["MPU.TURB_SPD.A_NAME: read only"]),
        ((MAX_GOV + "=1040", "NO_SUCH.ITEM.IN=1"), ["no item named NO_SUCH.ITEM.IN"]),
        ((MAX_GOV + "=1040", RATED + "=abc"), [RATED + ": 'abc' is not a value"]),
        ((MAX_GOV + "=1040", RATED + "=0"), [RATED + ": 0 is outside its limits 1..20000"]),
        ((MAX_GOV + "=1040", NEG + "=-2"), [NEG + ": -2 is outside its limits -1..10000"]),
        ((MAX_GOV + "=1040", "MPU.TURB_SPD.A_NAME=5", RATED + "=0"),
         ["MPU.TURB_SPD.A_NAME: read only", RATED + ": 0 is outside"]),
    ]
    for pairs, named in refused:
        rc, out, err = tool("write", *pairs)
        lines = err.splitlines()
        check("write %s: each refused pair named, nothing written, exit 2" % " ".join(pairs),
              rc == 2 and out == "" and len(lines) == len(named) + 1 and lines[-1] == "kzsvc: nothing written"
              and all(any(n in l for l in lines) for n in named), (rc, out, err))
    # --level 2 of the key file: a level-11 item is refused before anything is sent.
    rc, out, err = tool("--level", "2", "write", MAX_GOV + "=1040")
    check("a session at level 2 is refused a level-11 item by name",
          rc == 2 and "needs security level 11, the session is at level 2" in err, (rc, err))
    check("nothing of the refused writes was written", tool.value(MAX_GOV) == "1050" and
          tool.value(RATED) == "1000", (tool.value(MAX_GOV), tool.value(RATED)))
    # The controller refuses a step of more than a tenth while the control runs: the pair before
    # it is taken, the one after it not written.
    rc, out, err = tool("write", NEG + "=-1", MAX_GOV + "=5000", RATED + "=990")
    check("a refusal by the controller stops the write and says what was taken",
          rc == 1 and out == NEG + "=-1 taken\n" and "%s: write of 5000 refused: a step larger" % MAX_GOV in err
          and "taken before it: " + NEG in err and "not written: " + RATED in err, (rc, out, err))
    proto.until(lambda: tool.value(NEG) == "-1", 10)
    check("a negative integer is shown signed", tool.value(NEG) == "-1", tool.value(NEG))
    # A value at exactly a limit is taken: the integer's upper, a real's upper and lower.
    for name, value, before in ((NEG, "10000", "-1"), ("A1_A03_AIO.AI_01.HI_SP", "24", "22"),
                                ("A1_A05_AIO.AI_01.LATCH_DLY", "0", "0")):
        rc, out, err = tool("write", "%s=%s" % (name, value))
        check("write %s=%s, at its limit: taken" % (name, value),
              rc == 0 and proto.until(lambda: tool.value(name) == value, 10), (rc, out, err, tool.value(name)))
        tool("write", "%s=%s" % (name, before))
    check("the refused and the unwritten pairs keep their values",
          tool.value(MAX_GOV) == "1050" and tool.value(RATED) == "1000", (tool.value(MAX_GOV), tool.value(RATED)))
    rc, out, err = tool("write", MAX_GOV + "=1040", RATED + "=990")
    check("a write of good pairs is taken", rc == 0 and out.count(" taken") == 2, (rc, out, err))
    check("and read back", proto.until(lambda: tool.value(MAX_GOV) == "1040" and tool.value(RATED) == "990", 10),
          (tool.value(MAX_GOV), tool.value(RATED)))
    rc, out, err = tool("read", "NO_SUCH.ITEM.IN", "MPU.TURB_SPD.A_NAME")
    check("read of an unknown name: bad input, exit 2, one line", rc == 2 and out == "" and
          err == "kzsvc: no item named NO_SUCH.ITEM.IN\n", (rc, out, err))
    # A key of the file that the controller does not hold is said to be refused.
    wrong = os.path.join(work, "wrong_keys")
    with open(wrong, "w") as f:
        f.write("11 0x1234\n")
    rc, out, err = tool("--key-file", wrong, "read", "MPU.TURB_SPD.A_NAME")
    check("a wrong key is said to be refused", rc == 1 and "refused the key of level 11" in err, (rc, err))


def sessions_full(tool, chassis):
    """Eight sessions held, each logged in with a key (the controller gives up only a silent
    session without one): a ninth kzsvc says so (the controller runs); one ended, it is served."""
    held = []

    def one_more():
        try:
            s = proto.Session(BASE, chassis.svc_port)
        except proto.SessionsFull:   # a record of an earlier session not freed yet
            return False
        held.append(s)
        return proto.login(s, 2, 0x2222) == 0
    while len(held) < 8 and proto.until(one_more, 15):
        pass
    pings = [proto.KeepAlive(s, 0.2) for s in held]
    for ping in pings:
        ping.__enter__()
    rc, out, err = tool("read", MAX_GOV)
    check("a ninth session: all eight are in use, exit 1",
          len(held) == 8 and rc == 1 and "all eight service sessions of CPU A are in use" in err, (len(held), rc, err))
    # A watch waits for a free session (ended only once it has said why it waits).
    p = tool.popen("watch", "--count", "1", MAX_GOV)
    said = p.stderr.readline()
    pings[0].__exit__()
    held[0].close()
    out, err = p.communicate(timeout=60)
    check("a watch started while all eight are in use waits, then writes its row",
          p.returncode == 0 and "all eight service sessions of CPU A are in use" in said and
          out.splitlines()[1:] == [out.splitlines()[-1]] and out.endswith(",1040\n"), (p.returncode, said, out, err))
    check("with one ended the read is served", proto.until(lambda: tool("read", MAX_GOV)[0] == 0, 15))
    for ping, s in zip(pings[1:], held[1:]):
        ping.__exit__()
        s.close()
    # Listeners that are not a controller's service port, not told as its sessions all in use but
    # as what each did on each port tried: without --port kzsvc tries 666, then 20666 (nothing
    # listens there). (what, address, on 666, it resets, what the line says.)
    rows = [
        ("resets every connection, on the port given", "127.0.84.1", False, True,
         ["on 127.0.84.1 port %d: the listener reset the connection"]),
        ("resets every connection on 666", "127.0.84.2", True, True,
         ["on 127.0.84.2: port 666: the listener reset the connection",
          "; port 20666: connection refused"]),
        ("takes every connection on 666 and stays silent", "127.0.84.3", True, False,
         ["on 127.0.84.3: port 666: the connection was taken, but no connect reply came within 5 s",
          "; port 20666: connection refused"]),
    ]
    for what, addr, low, resets, said in rows:
        try:
            listener = socket.create_server((addr, 666 if low else 0))
        except PermissionError:
            print("skipped (port 666 needs the test's network namespace): a listener that %s" % what)
            continue
        taken = []

        def serve(listener=listener, resets=resets, taken=taken):
            while True:
                try:
                    c, _ = listener.accept()
                except OSError:
                    return
                if resets:
                    c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    c.close()
                else:
                    taken.append(c)
        threading.Thread(target=serve, daemon=True).start()
        port = listener.getsockname()[1]
        r = subprocess.run([sys.executable, KZSVC, "--addr-base", addr] + ([] if low else ["--port", str(port)]) +
                           ["read", MAX_GOV], capture_output=True, text=True, timeout=60, env=tool.env)
        check("a listener that %s: not reached, each port's failure told, exit 1" % what,
              r.returncode == 1 and len(r.stderr.splitlines()) == 1 and "all eight" not in r.stderr and
              r.stderr.startswith("kzsvc: cannot reach the service protocol of CPU A") and
              all((s % port if "%d" in s else s) in r.stderr for s in said), (r.returncode, r.stderr))
        listener.close()
        for c in taken:
            c.close()


def list_save(tool, chassis):
    rc, out, err = tool("list", "spd_dyn.p_off*")
    check("list: the names of a pattern, without regard to case",
          rc == 0 and "SPD_DYN.P_OFFLINE.TUNE Float 0..100\n" in out and
          all(l.startswith("SPD_DYN.P_OFF") for l in out.splitlines()), (rc, out, err))
    p = tool.popen("list")
    first = p.stdout.readline()
    p.stdout.close()
    rc = p.wait(60)
    err = p.stderr.read()
    check("list into a pipe closed early: quiet, exit 0", first and rc == 0 and err == "", (rc, err))
    # Another session holds the change token: save and write say so, naming the holder's address,
    # the holder with two sessions before it (not in the first record) and in the last record.
    for before in (2, 7):
        others = [proto.Session(BASE, chassis.svc_port) for _ in range(before)]
        pings = [proto.KeepAlive(s, 0.2) for s in others]
        for ping in pings:
            ping.__enter__()
        holder = proto.Session(BASE, chassis.svc_port)
        names = proto.definition(holder, os.path.join(tool.env["XDG_CACHE_HOME"], "kzsvc"))
        token = names[proto.CHANGE_TOKEN][0]
        with proto.KeepAlive(holder, 0.2):
            taken = proto.login(holder, 11, 0x5EC0DE11) == 0 and proto.write(holder, token, 1, b"\x01") == b"\x00"
            state = names["IFACE_MODE.QUORVANE.IP_STS_%d" % (before + 1)][0]
            held = proto.until(lambda: proto.decode(4, proto.read(holder, state)[1:]) == "3", 10)
            if before + 1 == 8:   # a record for kzsvc: the first one freed
                pings[0].__exit__()
                others[0].close()
            addr = holder.s.getsockname()[0]
            rc, out, err = tool("save")
            check("save while session %d holds the change token: the holder named, exit 1" % (before + 1),
                  taken and held and rc == 1 and out == "" and err == "kzsvc: save refused: another session holds "
                  "the change token (from %s)\n" % addr, (taken, held, rc, out, err))
            rc, out, err = tool("write", NEG + "=-1")
            check("and a write names it as well", rc == 1 and out == "" and err == "kzsvc: %s: write of -1 refused: "
                  "another session holds the change token (from %s)\n" % (NEG, addr), (rc, err))
            proto.write(holder, token, 1, b"\x00")
        holder.close()
        for ping, s in zip(pings, others):
            ping.__exit__()
            s.close()
    files = [os.path.join(chassis.run_dir, c, EE) for c in "ABC"]
    before = [os.path.getmtime(f) for f in files]
    time.sleep(1.1)
    rc, out, err = tool("save")
    check("save", rc == 0 and out.startswith("save asked: every CPU running writes"), (rc, out, err))
    check("every CPU's tunables file is rewritten",
          proto.until(lambda: all(os.path.getmtime(f) > b for f, b in zip(files, before)), 30))


def watch(tool, chassis):
    names = ["MPU.TURB_SPD.A_NAME", NEG]
    p = tool.popen("watch", "--interval", "2", "--give-up", "60", *names)
    lines = []

    def rows(n, seconds):
        end = time.time() + seconds
        while len(lines) < n and time.time() < end:
            line = p.stdout.readline()
            if not line:
                break
            lines.append(line.rstrip("\n"))
        return len(lines) >= n
    check("watch: a header and rows", rows(4, 300) and lines[0] == "time," + ",".join(names), lines)
    # Held stopped for more than the controller's session time-out (about 22 s of its time).
    s = proto.Session(BASE, chassis.svc_port)
    with proto.KeepAlive(s, 0.2):
        t0 = proto.control_time(s)
        p.send_signal(signal.SIGSTOP)
        # 40 s of controller time, however slowly a loaded host runs it.
        proto.until(lambda: proto.control_time(s) - t0 > 40, 300)
        p.send_signal(signal.SIGCONT)
        check("the watch goes on after its session expired", rows(len(lines) + 5, 300), lines[-5:])
    s.close()
    p.send_signal(signal.SIGTERM)
    rest, err = p.communicate(timeout=30)
    lines += rest.splitlines()
    check("SIGTERM ends the watch cleanly", p.returncode == 0 and not rest.endswith(",") and "Traceback" not in err,
          (p.returncode, err))
    gaps = [i for i, l in enumerate(lines) if l.endswith(",,")]
    check("one gap row, the time alone", len(gaps) == 1 and lines[gaps[0]].count(",") == 2 and
          float(lines[gaps[0]].split(",")[0]) > float(lines[gaps[0] - 1].split(",")[0]), lines)
    good = [l for l in lines[1:] if not l.endswith(",,")]
    check("every other row holds every value", all(len(l.split(",")) == 3 and all(l.split(",")) for l in good)
          and good[-1].split(",")[2] == "-1", good[-3:])
    times = [float(l.split(",")[0]) for l in lines[1:]]
    check("rows after the gap, in time order", gaps and len(lines) - gaps[0] > 4 and times == sorted(times), times)
    check("stderr says the session ended and was opened again",
          "watch: the session ended" in err and "watch: reconnected after" in err, err)
    # The controller gone: the watch ends after --give-up.
    p = tool.popen("watch", "--give-up", "3", "MPU.TURB_SPD.A_NAME")
    first = [p.stdout.readline(), p.stdout.readline()]
    check("a second watch runs", first[1].count(",") == 1, first)
    chassis.stop()
    began = time.time()
    out, err = p.communicate(timeout=60)
    check("with the controller gone it ends after --give-up, exit 1",
          p.returncode == 1 and "has not answered for 3 s" in err and time.time() - began < 30, (p.returncode, err))


def main():
    work = tempfile.mkdtemp(prefix="kzsvc_")
    cache = os.path.join(work, "cache")
    with open(os.path.join(work, "service_keys"), "w") as f:
        f.write(KEYS)
    os.chmod(os.path.join(work, "service_keys"), 0o600)
    # One fixture controller, with the level-11 key, for the held answers to wrong keys and the
    # definition per build. It boots in real pace while the stand-in cases run; the turbine's
    # chassis, in test pace, runs its clock as fast as the host lets it, and is started only for
    # the cases that use it, the first of them while the fixture holds the answers to wrong keys.
    fx_dir = os.path.join(work, "fixture")
    os.mkdir(fx_dir)
    fx, fx_port = fixture(fx_dir, key=0x5EC0DE11)
    chassis, held = None, None
    try:
        same_identifier(os.path.join(work, "cache2"), fx_dir)
        watch_stand_in(os.path.join(work, "cache3"), fx_dir)
        not_now_causes(os.path.join(work, "cache5"), fx_dir)
        check("the fixture answers", proto.until(lambda: _answers("127.0.1.1", fx_port), 60))
        def held_keys():
            try:
                wrong_key_held(os.path.join(work, "cache4"), work, fx_port)
            except Exception as e:   # noqa: BLE001 (a case that breaks off fails, as it would in the main thread)
                check("the wrong-key case runs to its end", False, repr(e))
        held = threading.Thread(target=held_keys)
        held.start()
        chassis = Chassis(EXE, work, BASE, 0, pace="test", args=["--settings", SETTINGS])
        chassis.run_dir = work
        check("the chassis runs", chassis.proc.poll() is None, chassis.tail(10))
        proto.until(lambda: _answers(BASE, chassis.svc_port), 60)
        tool = Tool(cache, chassis.svc_port, run_dir=work)
        definition_per_build(cache, chassis, work, fx_port)
        read_write(tool, chassis, work)
        sessions_full(tool, chassis)
        held.join()
        fx.terminate()
        fx.wait(30)
        list_save(tool, chassis)
        watch(tool, chassis)
    finally:
        if held is not None:
            held.join()
        if fx.poll() is None:
            fx.terminate()
            fx.wait(30)
        if chassis is not None:
            chassis.stop()
            if FAILED:
                print("--- console (last lines):\n" + chassis.tail(15))
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
