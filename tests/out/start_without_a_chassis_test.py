#!/usr/bin/env python3
"""The event stamps of a chassis started without CPU A, on the run command.

  start_without_a_chassis_test.py KZCHASSIS

CPU A is killed as the run starts: B and C wait for it, start on their own and log the events of
their start (the power-up trip, A's fault, the configuration error trip) while the three kernels'
I/O is still disabled and no clock is voted. Those events carry the calendar the chassis started
at, in the controller's local time (the default time zone, 7 hours behind UTC), never 1970.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

EXE = sys.argv[1]
BASE = "127.0.79.1"
START = "2026-03-04T05:06:07"
SECONDS = 30
ZONE_H = -7

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comms"))
from chassis_peer import free_port  # noqa: E402


def stamp(line):
    """The time stamp at the head of an event line ("2026-Mar-03 22:06:27.225,..."), or None."""
    try:
        return datetime.datetime.strptime(line.split(",", 1)[0], "%Y-%b-%d %H:%M:%S.%f")
    except ValueError:
        return None


def main():
    run_dir = tempfile.mkdtemp(prefix="start_without_a_")
    try:
        # A port chosen here can be taken before the chassis binds it: start again on new ports.
        for attempt in range(5):
            cmd = [EXE, "--run-dir", run_dir, "--pace", "test", "--seconds", str(SECONDS), "--addr-base", BASE,
                   "--svc-port", str(free_port(BASE)), "--modbus-tcp-port", str(free_port(BASE)),
                   "--modbus-udp-port", str(free_port(BASE)), "--start-time", START, "--fault", "0s kill A"]
            out = subprocess.run(cmd, capture_output=True, text=True, timeout=240)
            if "cannot open" not in out.stdout + out.stderr:
                break
        console = out.stdout + out.stderr
        if out.returncode != 0:
            print("FAIL the chassis ran: exit %d\n%s" % (out.returncode, console[-2000:]))
            return 1
        first = datetime.datetime.fromisoformat(START) + datetime.timedelta(hours=ZONE_H)
        last = first + datetime.timedelta(seconds=SECONDS + 1)
        failed = 0
        for cpu in "BC":
            path = os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications", "ae_eventlog.csv")
            with open(path) as f:
                lines = [l.rstrip("\n") for l in f]
            checks = [
                ("logs the power-up trip of its start", any("SD_01 Power Up Trip" in l for l in lines)),
                ("logs A's fault", any("Kernel A CPU Faulted" in l for l in lines)),
                ("stamps no event in 1970", not any(l.startswith("1970") for l in lines)),
            ]
            outside = [l for l in lines if stamp(l) is None or not first <= stamp(l) <= last]
            checks.append(("stamps every event within the run, from %s local" % first, not outside))
            for what, ok in checks:
                print(("ok   " if ok else "FAIL ") + "CPU %s %s" % (cpu, what))
                failed += not ok
            if outside or not lines:
                print("  CPU %s's event log:\n    %s" % (cpu, "\n    ".join(lines[:20])))
        print("%d failed" % failed)
        return 1 if failed else 0
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
