#!/usr/bin/env python3
"""The README's HMI recipe, as the README types it, through a loss and a rejoin of CPU A, in REAL
PACE (mbpoll's time-outs are wall clock): the recipe is started before the chassis, as an HMI
started with it, in a folder of its own; the chassis kills CPU A at 20 s and restarts it at 24 s
(fault rows), and A rejoins some 12 s later.

- Values reach the log once link 1 serves, none while A is out (the link is dark), and again
  within a few seconds of A's rejoin (the console's `CPU A counts good: ABC`), then at every
  poll; the delay from the rejoin to the first value is printed.
- mbpoll's banner is never written into the log (the recipe starts one mbpoll a poll).
- Ctrl-C (SIGINT to the recipe's process group) ends the recipe, also while one of its mbpolls
  waits for a reply (CPU A stopped for a moment).

    modbus_hmi_rejoin_test.py KZCHASSIS

Exit 77 (skipped) when mbpoll is missing, unless CI=true.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
from chassis_peer import FAILED, Chassis, check, free_port, mbpoll_path, processes, stop  # noqa: E402

EXE = sys.argv[1]
BASE = "127.0.84.1"
KILL, RESTART = 20, 24    # virtual seconds
BACK_WITHIN = 5.0         # host seconds from the rejoin to the first value again
STEADY = 5.0              # then every poll has its values for this long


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


def mbpoll_of(session):
    """Whether an mbpoll of the recipe (its session) runs now."""
    return any(comm == "mbpoll" and int(fields[3]) == session for _, comm, fields in processes())


def wait_for(cond, bound, log):
    end = time.time() + bound
    while time.time() < end:
        log.read()
        if cond():
            return True
        time.sleep(0.1)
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
    hmi = subprocess.Popen(["bash", "-c", recipe.replace("-p 502 127.0.1.1", "-p %d %s" % (port, BASE))],
                           cwd=hmi_dir, start_new_session=True, stdin=subprocess.DEVNULL)
    chassis = Chassis(EXE, os.path.join(work, "run"), BASE, 0, pace="real", mb_port=port,
                      args=["--fault", "%ds kill A" % KILL, "--fault", "%ds restart A" % RESTART])
    try:
        check("values once link 1 serves", wait_for(lambda: len(log.values()) >= 3, 60, log),
              log.lines[-5:])
        check("the chassis kills CPU A", wait_for(lambda: "killed CPU A" in chassis.text(), 60, log),
              chassis.tail(5))
        killed = time.time()
        rejoin = re.compile(r"^kzchassis: [0-9.]+ s: CPU A counts good: ABC$", re.M)
        check("CPU A rejoins", wait_for(lambda: len(rejoin.findall(chassis.text())) >= 2, 90, log),
              chassis.tail(10))
        rejoined = time.time()
        # Polls that started before A went may still print a value just after.
        dark = log.values(killed + 1.5, rejoined)
        check("no value while CPU A is out", not dark, dark[:3])
        check("polls fail while CPU A is out", log.failures(killed, rejoined) != [], log.lines[-5:])
        back = wait_for(lambda: log.values(rejoined) != [], 30, log)
        first = log.values(rejoined)[0] if back else None
        if first is not None:
            print("the HMI reads again %.1f s after CPU A rejoins" % (first - rejoined))
        check("values again within %.0f s of the rejoin" % BACK_WITHIN,
              first is not None and first - rejoined <= BACK_WITHIN, log.lines[-8:])
        if first is not None:
            wait_for(lambda: time.time() > first + STEADY, STEADY + 1, log)
            steady = log.failures(first, first + STEADY)
            check("then every poll has its values", not steady and len(log.values(first, first + STEADY)) >= 3,
                  steady[:3])
        banner = [ln for _, ln in log.lines if "Copyright" in ln or "FieldTalk" in ln]
        check("mbpoll's banner is not in the log", not banner, banner[:2])
        # Ctrl-C while one of its mbpolls waits for a reply (CPU A stopped a moment): mbpoll takes
        # it as its own and exits 0.
        cpu_a = chassis.cpu_pids().get("A")
        check("CPU A's process found", cpu_a is not None)
        if cpu_a is not None:
            wait_for(lambda: not mbpoll_of(hmi.pid), 5, log)
            os.kill(cpu_a, signal.SIGSTOP)
            check("an mbpoll of the recipe runs", wait_for(lambda: mbpoll_of(hmi.pid), 3, log))
            time.sleep(0.3)
            os.killpg(hmi.pid, signal.SIGINT)
            time.sleep(0.2)
            os.kill(cpu_a, signal.SIGCONT)
        try:
            hmi.wait(5)
            ended = True
        except subprocess.TimeoutExpired:
            ended = False
        check("Ctrl-C ends the recipe", ended)
    finally:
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
