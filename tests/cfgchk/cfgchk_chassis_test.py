#!/usr/bin/env python3
"""The configuration error trip on the run command.

  cfgchk_chassis_test.py KZCHASSIS

The embedded default configuration is not a valid one (no start mode configured, governor limits
not set): the configuration error latch latches at power-up and trips the unit with
"SD_06 Configuration Error" on all three CPUs, logged at the same time stamp in each CPU's event
log, and the three CPUs' sections stay equal.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXE = sys.argv[1]
BASE = "127.0.78.1"
TEXT = "SHUTDOWNS.TRIPSD_LAT.SEL_6,SD_06 Configuration Error"


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comms"))
from chassis_peer import free_port  # noqa: E402


def main():
    run_dir = tempfile.mkdtemp(prefix="cfgchk_chassis_")
    try:
        # A port chosen here can be taken before the chassis binds it: start again on new ports.
        for attempt in range(5):
            cmd = [EXE, "--run-dir", run_dir, "--pace", "test", "--seconds", "20", "--addr-base", BASE,
                   "--svc-port", str(free_port(BASE)), "--modbus-tcp-port", str(free_port(BASE)),
                   "--modbus-udp-port", str(free_port(BASE)), "--start-time", "2026-03-04T05:06:07"]
            out = subprocess.run(cmd, capture_output=True, text=True, timeout=240)
            if "cannot open" not in out.stdout + out.stderr:
                break
        console = out.stdout + out.stderr
        if out.returncode != 0:
            print("FAIL the chassis ran: exit %d\n%s" % (out.returncode, console[-2000:]))
            return 1
        lines = {}
        for cpu in "ABC":
            path = os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications", "ae_eventlog.csv")
            with open(path) as f:
                lines[cpu] = [l.strip() for l in f if TEXT in l]
        failed = 0
        for cpu in "ABC":
            ok = len(lines[cpu]) == 1
            print(("ok   " if ok else "FAIL ") + "CPU %s logs the configuration error trip once: %s" % (cpu, lines[cpu]))
            failed += not ok
        same = lines["A"] == lines["B"] == lines["C"]
        print(("ok   " if same else "FAIL ") + "the three CPUs log it at the same time stamp")
        failed += not same
        hashes = re.findall(r"section hashes at shared tick \d+: A (\w+), B (\w+), C (\w+)", console)
        equal = bool(hashes) and len(set(hashes[-1])) == 1
        print(("ok   " if equal else "FAIL ") + "the three sections are equal at the end: %s" % (hashes[-1:],))
        failed += not equal
        print("%d failed" % failed)
        return 1 if failed else 0
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
