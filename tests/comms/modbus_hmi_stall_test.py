#!/usr/bin/env python3
"""Two mbpoll HMIs through stalls of the chassis, in REAL PACE (mbpoll's time-outs are wall
clock): one chassis with the embedded configuration, an HMI with mbpoll's defaults (1 s
time-out, a poll every second) on link 1 (CPU A) and one on link 2 (CPU B).

A CPU stopped from outside holds the clock of all three, so both links stall. Each case stops
one CPU: for 2 s (the CPU of either link), or for good (CPU C, which the chassis ends once it
has kept its turn for 5 s; A and B go on without it). The poll the stall holds times out; the
link sends no late reply, which the HMI would take for the answer to its next request and stay
one reply behind for good ("Invalid data" on every poll). Each HMI reads values again within 5
polls of the stall's end, and every poll after the first value has its values; the polls to
the first value are printed.

    modbus_hmi_stall_test.py KZCHASSIS

Exit 77 (skipped) when mbpoll is missing, unless CI=true.
"""
import os
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from chassis_peer import FAILED, Chassis, Hmi, check, free_port, mbpoll_path, proc_stat, stop  # noqa: E402

EXE = sys.argv[1]
BASE = "127.0.88.1"
LINK2 = "127.0.88.2"
POLLS = 5   # the polls after a stall within which the HMI reads values again

# (what, the CPU stopped, for how long in host seconds: None for good)
CASES = (
    ("CPU A (link 1) stopped for 2 s", "A", 2.0),
    ("CPU B (link 2) stopped for 2 s", "B", 2.0),
    ("CPU C stopped for good and ended", "C", None),
)


def gone(pid):
    """The process has ended (a zombie its parent has not reaped yet counts)."""
    st = proc_stat(pid)
    return st is None or st[1][0] == "Z"


def wait_for(cond, bound):
    end = time.time() + bound
    while not cond():
        if time.time() > end:
            return False
        time.sleep(0.05)
    return True


def main():
    mbpoll = mbpoll_path()
    work = tempfile.mkdtemp(prefix="kzmbstall_")
    port = free_port(BASE, LINK2)
    hmis = {"link 1": Hmi(mbpoll, port, BASE), "link 2": Hmi(mbpoll, port, LINK2)}
    chassis = Chassis(EXE, work, BASE, 0, pace="real", mb_port=port)
    try:
        check("both HMIs read values once the links serve",
              wait_for(lambda: all(h.values() >= 3 for h in hmis.values()), 90),
              {k: h.lines()[-4:] for k, h in hmis.items()})
        cpus = chassis.cpu_pids()
        check("the three CPU processes found", sorted(cpus) == ["A", "B", "C"], cpus)
        for what, cpu, hold in CASES:
            if FAILED:
                break
            os.kill(cpus[cpu], signal.SIGSTOP)
            if hold is not None:
                time.sleep(hold)
                os.kill(cpus[cpu], signal.SIGCONT)
            elif not wait_for(lambda: gone(cpus[cpu]), 60):
                check("%s: the chassis ended it" % what, False, chassis.tail(10))
                break
            end = time.time()
            for link, hmi in hmis.items():
                wait_for(lambda: len(hmi.polls(end)) > POLLS, 30)   # the last one ended too
                polls = hmi.polls(end)[:POLLS]
                first = next((n for n, p in enumerate(polls) if any(ln.startswith("[1]:") for ln in p)), None)
                print("%s, HMI on %s: %s" % (what, link, "no value in %d polls" % len(polls) if first is None
                                             else "values again at poll %d after the stall" % (first + 1)))
                check("%s: the HMI on %s reads values again within %d polls, and then every poll" %
                      (what, link, POLLS),
                      first is not None and len(polls) == POLLS and
                      all(any(ln.startswith("[1]:") for ln in p) for p in polls[first:]), polls)
    finally:
        for hmi in hmis.values():
            hmi.stop()
        if FAILED:
            print("--- console (last lines):\n" + chassis.tail(15))
    return stop(chassis, work)


if __name__ == "__main__":
    sys.exit(main())
