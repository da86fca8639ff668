#!/usr/bin/env python3
"""kzdemo waits for the end of the controller's power-up, all four of its flags, before it writes
anything: a stand-in controller (its clock 200 times the wall clock) holds one flag unsettled
per case. With all four settled kzdemo goes on and requests simulation, which this stand-in never
enters."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from svc_stand_in import StandIn  # noqa: E402

KZDEMO = os.path.join(HERE, "..", "..", "tools", "kzsvc", "kzdemo")
SIM_REQUEST = 0x81F00007
# The power-up flags and the value each has once the power-up is over.
SETTLED = {"SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT": False, "RESET.PWR_UP_DLY.DELAY": True,
           "RESET.PWR_UP_RST.ONE_SHOT": False, "RESET.PWR_UP.B_NAME": False}


def items(unsettled):
    found = {"MASTER.NETSIM_MODE.B_NAME": (0xC1F00001, True), "SPEED_SIM.ENA__SIM.B_NAME": (0xC1F00002, False),
             "SPEED_SIM.INTERNAL_SIM.IN_1": (SIM_REQUEST, False)}
    for i, (name, value) in enumerate(SETTLED.items()):
        found[name] = (0xC1F00003 + i, value != (name == unsettled))
    return found


failed = 0
with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "service_keys"), "w") as f:
        f.write("11 0x1234\n")
    # (the flag held unsettled, what kzdemo must say, the writes it must have made)
    cases = [(name, "power-up did not end", []) for name in SETTLED]
    cases.append((None, "simulation was not entered", [(SIM_REQUEST, True)]))
    for unsettled, said, writes in cases:
        stand_in = StandIn(items(unsettled), speed=200)
        r = subprocess.run([sys.executable, KZDEMO, "--addr-base", StandIn.HOST, "--port", str(stand_in.port),
                            "--run-dir", work, "--wait", "30"], capture_output=True, text=True, timeout=120,
                           env=dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache")))
        ok = r.returncode == 1 and said in r.stderr and stand_in.writes == writes
        print("%s %s unsettled: %s" % ("ok  " if ok else "FAIL", unsettled, said))
        if not ok:
            failed += 1
            print("     rc %d, stdout %r, stderr %r, writes %r" % (r.returncode, r.stdout, r.stderr, stand_in.writes))
print("%d failed" % failed)
sys.exit(1 if failed else 0)
