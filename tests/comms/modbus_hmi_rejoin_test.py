#!/usr/bin/env python3
"""The README's HMI recipe, as the README types it, through a loss and a rejoin of CPU A, in REAL
PACE (mbpoll's time-outs are wall clock): the recipe is started before the chassis, as an HMI
started with it, in a folder of its own; the chassis kills CPU A at 20 s and restarts it at 24 s
(fault rows), and A rejoins some 12 s later.

- Values reach the log once link 1 serves, none while A is out (the link is dark), and again
  within a few seconds of A's rejoin (the console's `CPU A counts good: ABC`), then at every
  poll; the delay from the rejoin to the first value is printed.
- Just after a rejoin the CPUs write files (A its logs and EE file, B and C their EE files), host
  work that holds all three CPUs as long as the host's disk takes: the poll such a stand-still
  holds times out, as in any stall, and the next has its values. So these verdicts are on the
  controller's clock, sampled through a service session on CPU B: the time to the first value
  does not count the host time in which the unit certainly stood still, and a poll after it may
  fail only with a time-out, and only when the unit stood still for a good part of the second
  it waited (a request the link lost while the unit ran fails the test).
- The polls fail while A is out, and say so on the recipe's stderr (the terminal); mbpoll's
  banner is never written into the log (the recipe starts one mbpoll a poll).

How a Ctrl-C in a terminal ends the recipe, modbus_recipes_test.py tells.

    modbus_hmi_rejoin_test.py KZCHASSIS

Exit 77 (skipped) when mbpoll is missing, unless CI=true.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "kzsvc"))
from chassis_peer import FAILED, Chassis, check, free_port, mbpoll_path, stop  # noqa: E402
import svc_proto as proto  # noqa: E402

EXE = sys.argv[1]
BASE = "127.0.84.1"
CPU_B = "127.0.84.2"
KILL, RESTART = 20, 24    # virtual seconds
BACK_WITHIN = 5.0         # seconds from the rejoin to the first value again, the unit running
STEADY_POLLS = 4          # then each of this many polls has its values ...
HELD = 0.4                # ... or timed out while the unit stood still this long of its wait
TIMED_OUT = "Read input register failed: Connection timed out"


def readme_recipe():
    """The HMI recipe's line as the README types it (the loop that appends to hmi.log)."""
    with open(os.path.join(ROOT, "README.md")) as f:
        for line in f:
            if line.strip().startswith(("(", "while ", "until ")) and "mbpoll" in line and "hmi.log" in line:
                return line.strip()
    return None


class Log:
    """The recipe's log, each line with the host time it was first seen."""

    def __init__(self, path):
        self.path, self.lines, self.done = path, [], 0

    def read(self):
        try:
            with open(self.path) as f:
                f.seek(self.done)
                text = f.read()
        except OSError:
            return
        # Only whole lines; the rest is read again next time.
        whole = text[:text.rfind("\n") + 1]
        self.done += len(whole.encode())
        now = time.time()
        self.lines += [(now, ln) for ln in whole.splitlines()]

    def values(self, since=0.0, until=float("inf")):
        return [t for t, ln in self.lines if ln.startswith("[1]:") and since < t <= until]

    def failures(self, since, until=float("inf")):
        return [ln for t, ln in self.lines if since < t <= until and ("failed" in ln or "mbpoll:" in ln)]


class UnitClock:
    """The controller's clock, asked again and again through a service session on CPU B (the
    three CPUs run on one clock; A leaves and rejoins): a sample is (host time the request went,
    host time its answer came, controller seconds), or None where a session ended. The answer to
    a request that waits while the unit stands still (host work such as a slow disk's fsync holds
    every CPU, or a starved host) comes late, and the controller's clock has moved little from the
    sample before it to the sample after it."""

    def __init__(self, port):
        self.port, self.samples, self.running = port, [], True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        sess = None
        while self.running:
            try:
                if sess is None:
                    sess = proto.Session(CPU_B, self.port)
                sent = time.time()
                now = proto.control_time(sess)
                self.samples.append((sent, time.time(), now))
                time.sleep(0.02)
            except OSError:
                if sess is not None:
                    sess.close()
                    sess = None
                self.samples.append(None)
                time.sleep(0.2)
        if sess is not None:
            sess.close()

    def stood(self, a, b):
        """Host seconds within [a, b] that the controller's clock certainly lost to the wall clock:
        the waits of the samples, each less what the clock moved from the sample before it to the
        one after it (at least what it moved during the wait), added up; or the most it fell
        behind from one sample's answer to a later sample's request (a unit that runs slowly),
        whichever is more."""
        s = list(self.samples)
        waits = 0.0
        for before, this, after in zip(s, s[1:], s[2:]):
            if before is None or this is None or after is None:
                continue
            waited = min(this[1], b) - max(this[0], a)
            if waited > 0:
                waits += max(0.0, waited - (after[2] - before[2]))
        # From an answer at host time h1 (the clock at least c1 then) to a later request at h2 (the
        # clock at most c2 then) the clock fell behind by at least (h2 - c2) - (h1 - c1).
        behind, least = 0.0, None
        for this in s:
            if this is None:
                least = None   # a new session: nothing spans the gap
                continue
            if least is not None and this[0] <= b:
                behind = max(behind, this[0] - this[2] - least)
            if a <= this[1] <= b:
                least = this[1] - this[2] if least is None else min(least, this[1] - this[2])
        return max(waits, behind)

    def stop(self):
        self.running = False
        self.thread.join(10)


def wait_for(cond, bound, *logs):
    end = time.time() + bound
    while time.time() < end:
        for log in logs:
            log.read()
        if cond():
            return True
        time.sleep(0.1)
    for log in logs:
        log.read()
    return cond()


def main():
    mbpoll_path()
    recipe = readme_recipe()
    check("the README types the HMI recipe", recipe is not None and "-p 502 127.0.1.1" in recipe, recipe)
    if recipe is None:
        return stop_all(None, None, tempfile.mkdtemp())
    work = tempfile.mkdtemp(prefix="kzmbrejoin_")
    hmi_dir = os.path.join(work, "hmi")
    os.mkdir(hmi_dir)
    port = free_port(BASE)
    log = Log(os.path.join(hmi_dir, "hmi.log"))
    errors = Log(os.path.join(hmi_dir, "stderr"))
    with open(errors.path, "w") as stderr:
        hmi = subprocess.Popen(["bash", "-c", recipe.replace("-p 502 127.0.1.1", "-p %d %s" % (port, BASE))],
                               cwd=hmi_dir, start_new_session=True, stdin=subprocess.DEVNULL, stderr=stderr)
    chassis = Chassis(EXE, os.path.join(work, "run"), BASE, 0, pace="real", mb_port=port,
                      args=["--fault", "%ds kill A" % KILL, "--fault", "%ds restart A" % RESTART])
    clock = None
    try:
        check("values once link 1 serves", wait_for(lambda: len(log.values()) >= 3, 60, log, errors),
              log.lines[-5:])
        clock = UnitClock(chassis.svc_port)
        check("the chassis kills CPU A", wait_for(lambda: "killed CPU A" in chassis.text(), 60, log, errors),
              chassis.tail(5))
        killed = time.time()
        rejoin = re.compile(r"^kzchassis: [0-9.]+ s: CPU A counts good: ABC$", re.M)
        check("CPU A rejoins", wait_for(lambda: len(rejoin.findall(chassis.text())) >= 2, 90, log, errors),
              chassis.tail(10))
        rejoined = time.time()
        # Polls that started before A went may still print a value just after.
        dark = log.values(killed + 1.5, rejoined)
        check("no value while CPU A is out", not dark, dark[:3])
        check("polls fail while CPU A is out, told on the recipe's stderr", errors.failures(killed, rejoined) != [],
              errors.lines[-5:])
        back = wait_for(lambda: log.values(rejoined) != [], 30, log, errors)
        first = log.values(rejoined)[0] if back else None
        if first is not None:
            stood = clock.stood(rejoined, first)
            print("the HMI reads again %.1f s after CPU A rejoins (the unit standing still %.1f s of it)"
                  % (first - rejoined, stood))
        check("values again within %.0f s of the rejoin, the unit running" % BACK_WITHIN,
              first is not None and first - rejoined - clock.stood(rejoined, first) <= BACK_WITHIN,
              log.lines[-8:])
        if first is not None:
            # The polls after the first value: a value line or an error line each, as it ends.
            def polls():
                answered = [(t, None) for t in log.values(first)]
                failed = [(t, ln) for t, ln in errors.lines if t > first and ("failed" in ln or "mbpoll:" in ln)]
                return sorted(answered + failed)[:STEADY_POLLS]
            wait_for(lambda: len(polls()) == STEADY_POLLS, 30 * STEADY_POLLS, log, errors)
            done = polls()
            # A time-out ends a second after the request went; the second before its line, and a
            # little more for the line's look, holds its wait.
            unheld = []
            for t, line in done:
                if line is None:
                    continue
                stood = clock.stood(t - 1.5, t)
                print("a poll failed %.1f s after the first value, the unit standing still %.2f s of the "
                      "1.5 s before: %s" % (t - first, stood, line))
                if line != TIMED_OUT or stood < HELD:
                    unheld.append((line, round(stood, 2)))
            check("then each of %d polls has its values, or timed out while the unit stood still" % STEADY_POLLS,
                  len(done) == STEADY_POLLS and not unheld, (len(done), unheld[:3]))
        banner = [ln for _, ln in log.lines if "Copyright" in ln or "FieldTalk" in ln]
        check("mbpoll's banner is not in the log", not banner, banner[:2])
    finally:
        if clock is not None:
            clock.stop()
        if FAILED:
            print("--- console (last lines):\n" + chassis.tail(15))
            print("--- hmi.log (last lines):\n" + "\n".join(ln for _, ln in log.lines[-10:]))
    return stop_all(hmi, chassis, work)


def stop_all(hmi, chassis, work):
    if hmi is not None and hmi.poll() is None:
        os.killpg(hmi.pid, signal.SIGKILL)
        hmi.wait()
    if chassis is None:
        print("%d failed" % len(FAILED))
        return 1
    return stop(chassis, work)


if __name__ == "__main__":
    sys.exit(main())
