#!/usr/bin/env python3
"""A console that takes nothing for 15 s holds no CPU: the run command in real pace, its stdout
and stderr into one pipe of 4 KB that nobody reads for 15 s (a pager that stopped paging; longer
on a loaded host, until link 1 has answered five polls), while
200 fault rows print 400 lines, a service client connects to CPU A (which says so on its
console) and a row kills B and restarts it. Modbus link 1 on CPU A answers all through the pause,
no CPU is ended but the one the row kills (A's and C's processes are those of the start), the
lines that did not fit are counted in one line once the console takes lines again, every line
reaches the console whole, the stop's last lines too, and the three CPUs hash their sections
equal at the end.

  console_pause_test.py KZCHASSIS

Real pace: the held-turn bound that a blocked console line once ran into is 5 s of host time,
and Modbus and the service client meet the controller as a plant's tools do. Exit 77 (skipped)
when mbpoll is missing, unless CI=true.
"""
import fcntl
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import free_port, skip  # noqa: E402

EXE = sys.argv[1]
BASE = "127.0.87.1"
F_SETPIPE_SZ = 1031
PAUSE_S = 15.0              # at least; on a slow host until link 1 has answered enough polls
PAUSE_MAX_S = 30.0          # a hang bound, well inside the run's 45 s
FLOOD_ROWS = 200            # a row every 10 ms from 9 s: 400 lines, the pipe and a ring full
FLOOD_FROM_MS = 9000
KILL = "12s kill B for 2s"  # B's lines, A's and C's about its loss, B's rejoin


def fail(why, text=""):
    print("FAIL: " + why)
    if text:
        print(text[-6000:])
    sys.exit(1)


def cpu_pids(pid):
    """The run's CPU processes by letter: the children of its spawner, the chassis's child."""
    def kids(p):
        try:
            with open("/proc/%d/task/%d/children" % (p, p)) as f:
                return [int(x) for x in f.read().split()]
        except OSError:
            return []

    def name(p):
        try:
            with open("/proc/%d/comm" % p) as f:
                return f.read().strip()
        except OSError:
            return ""
    return {name(c)[-1]: c for s in kids(pid) for c in kids(s) if name(c).startswith("kz-cpu-")}


class Console:
    """The read end of the pipe, read while `reading` is set."""

    def __init__(self, fd):
        self.fd, self.data, self.closed = fd, b"", False
        self.reading = threading.Event()
        self.reading.set()
        threading.Thread(target=self.run, daemon=True).start()

    def run(self):
        while True:
            self.reading.wait()
            if select.select([self.fd], [], [], 0.05)[0] and self.reading.is_set():
                chunk = os.read(self.fd, 65536)
                if not chunk:
                    self.closed = True
                    return
                self.data += chunk

    def text(self):
        return self.data.decode(errors="replace")

    def wait_for(self, what, n=1, bound=120):
        end = time.time() + bound
        while self.text().count(what) < n:
            if time.time() > end or self.closed:
                fail("no \"%s\"" % what, self.text())
            time.sleep(0.01)


def enough_polls(polls, paused_s):
    """Whether the pause may end: PAUSE_S over and link 1 answered five polls since its first
    answer and three polls after 10 s; or the hang bound reached."""
    if paused_s >= PAUSE_MAX_S:
        return True
    answered = [ok for _, ok in polls]
    first = answered.index(True) if True in answered else len(answered)
    return paused_s >= PAUSE_S and len(polls) - first >= 5 and sum(1 for t, _ in polls if t > 10.0) >= 3


def poll_link1(port):
    """One read of link 1 on CPU A (10 input registers); whether it was answered."""
    mb = subprocess.run(["mbpoll", "-m", "tcp", "-a", "1", "-t", "3", "-r", "1", "-c", "10", "-1", "-o", "2",
                         "-p", str(port), BASE], capture_output=True, text=True, timeout=30)
    return mb.returncode == 0 and sum(l.startswith("[") for l in mb.stdout.splitlines()) == 10


def main(tmp):
    if shutil.which("mbpoll") is None:
        skip("mbpoll is missing")
    svc, tcp, udp = (free_port(BASE) for _ in range(3))
    rows = []
    for i in range(FLOOD_ROWS):
        rows += ["--fault", "%dms skew C 1 for 5ms" % (FLOOD_FROM_MS + 10 * i)]
    run_dir = os.path.join(tmp, "run")
    r, w = os.pipe()
    fcntl.fcntl(w, F_SETPIPE_SZ, 4096)
    proc = subprocess.Popen([EXE, "--run-dir", run_dir, "--pace", "real", "--seconds", "45", "--addr-base", BASE,
                             "--svc-port", str(svc), "--modbus-tcp-port", str(tcp), "--modbus-udp-port", str(udp),
                             "--fault", KILL] + rows, stdout=w, stderr=w)
    os.close(w)
    con = Console(r)
    polls = []   # (host time, answered) while the console is paused
    try:
        for c in "ABC":
            con.wait_for("CPU %s counts good: ABC" % c)
        before = cpu_pids(proc.pid)
        # The console pauses just before the rows begin (8 s into the run, the rows at 9 s).
        con.reading.clear()
        t0 = time.time()
        said = None
        # Link 1 comes up some 2 s of the run's clock into the pause, later on a loaded host (real
        # pace lags the wall clock there): the pause lasts PAUSE_S and until link 1 has answered
        # five polls and three after 10 s, so that what is judged never rests on the host's speed.
        while not enough_polls(polls, time.time() - t0):
            polls.append((time.time() - t0, poll_link1(tcp)))
            if said is None and time.time() > t0 + 2.5:
                said = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "kzsvc", "kzsvc"), "--addr-base",
                                       BASE, "--port", str(svc), "--run-dir", run_dir, "--cpu", "A", "read",
                                       "MPU.TURB_SPD.A_NAME"], capture_output=True, text=True, timeout=60,
                                      env=dict(os.environ, XDG_CACHE_HOME=tmp))
            time.sleep(0.5)
        during = cpu_pids(proc.pid)
        paused_for = time.time() - t0
        con.reading.set()
        rc = proc.wait(120)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    end = time.time() + 10
    while not con.closed and time.time() < end:
        time.sleep(0.05)
    text = con.text()

    if rc != 0:
        fail("exit %d" % rc, text)
    # Link 1 answered from the first poll of the pause to the last (the first may come before
    # the link is up: it is some 10 s into the run).
    answered = [ok for _, ok in polls]
    first = answered.index(True) if True in answered else len(answered)
    if not enough_polls(polls, PAUSE_S) or not all(answered[first:]):
        fail("link 1 did not answer all through the pause: %s" % [(round(t, 1), ok) for t, ok in polls], text)
    if said is None or said.returncode != 0 or "=" not in said.stdout:
        fail("the service client on CPU A was not answered in the pause: %s" % (said and said.stdout + said.stderr),
             text)
    # Nobody ended but B, which the row killed and restarted.
    if "ended as a killed CPU" in text or "kept its turn" in text:
        fail("a CPU was ended for keeping its turn", text)
    if sorted(before) != ["A", "B", "C"] or any(during.get(c) != before[c] for c in "AC") or \
            during.get("B") in (None, before["B"]):
        fail("A and C are not the processes of the start, or B was not restarted: %s then %s" % (before, during), text)
    # Every line whole, as a writer wrote it.
    lines = text.splitlines()
    torn = [l for l in lines if not re.match(r"(CPU [ABC]: |kzchassis: |chassis: )", l)]
    if torn or not text.endswith("\n"):
        fail("lines not whole: %s" % torn[:5], text)
    if "CPU A: Accepted QV/TCP connection" not in text:
        fail("CPU A's line about the service client is missing", text)
    # One line counts the lost ones; the rows' lines shown and lost add up to all of them, shown
    # in their order.
    told = re.findall(r"^chassis: the console took no lines for a while: (\d+) lines lost \(CPU A (\d+), CPU B (\d+), "
                      r"CPU C (\d+), chassis (\d+)\)$", text, re.M)
    if len(told) != 1:
        fail("not one line telling the lost lines: %s" % told, text)
    total, a, b, c, chassis = (int(x) for x in told[0])
    row_lines = [float(m) for m in re.findall(r"^kzchassis: (\d+\.\d+) s: (?:ticks skewed by 1 ns|tick skew ended) on "
                                              r"CPU C$", text, re.M)]
    if total != a + b + c + chassis or chassis == 0 or len(row_lines) + chassis < 2 * FLOOD_ROWS or \
            row_lines != sorted(row_lines):
        fail("%d rows' lines shown, %d of the chassis lost: they do not add up to %d" %
             (len(row_lines), chassis, 2 * FLOOD_ROWS), text)
    # The stop's lines, the last ones, written out at the chassis's end.
    if not re.search(r"^kzchassis: [0-9.]+ s: stopping$", text, re.M) or text.count("tRGEnd Done\n") != 3:
        fail("the stop's lines did not all reach the console", text)
    h = re.search(r"section hashes at shared tick \d+: A (\w+), B (\w+), C (\w+)", text)
    if not h or not h.group(1) == h.group(2) == h.group(3):
        fail("the sections differ at the end: %s" % (h and h.group(0)), text)
    print("console paused %.1f s: link 1 answered %d of %d polls (the first %.1f s into the pause), %d lines lost (CPU A %d, B %d, C %d, chassis %d), "
          "no CPU ended but B" % (paused_for, sum(answered), len(answered), polls[first][0], total, a, b, c, chassis))


with tempfile.TemporaryDirectory() as d:
    main(d)
print("ok")
