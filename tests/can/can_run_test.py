"""The run command with the CAN modules of the default configuration: a 25 s run (test pace)
captured with --can-log.

- networks A and B (buses 0 and 1): every module is reset, boots up and is taken through its
  SDO start-up; on network B the modules reach service, where their error register is read
  about once a second and (temperature reads enabled there) their temperature too;
- the driver network (bus 2): one SYNC every 20 ms, the NMT start to all devices every second,
  the controller's own heartbeat;
- the three CPUs hash their sections equal at the end (the node blocks' per-CPU views of the
  modules stay out of the pools).
"""
import os
import re
import subprocess
import sys
import tempfile

EXE = sys.argv[1]
BASE = "127.0.71.1"
LINE = re.compile(r"^\((\d+)\.(\d{6})\) can(\d) ([0-9A-F]{3})#([0-9A-F]*)$")


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comms"))
import chassis_peer  # noqa: E402


def free_port():
    return str(chassis_peer.free_port(BASE))


def fail(why, out=None):
    print("FAIL: " + why)
    if out is not None:
        print("--- stderr\n" + out.stderr[-4000:])
    sys.exit(1)


def frames(logs, bus):
    out = []
    with open(os.path.join(logs, "can%d.log" % bus)) as f:
        for line in f:
            m = LINE.match(line.strip())
            if not m:
                fail("bad log line: " + line)
            out.append((int(m.group(1)) + int(m.group(2)) / 1e6, int(m.group(4), 16), m.group(5)))
    return out


def times(fs, cob, data_prefix=""):
    return [t for t, c, d in fs if c == cob and d.startswith(data_prefix)]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        logs = os.path.join(tmp, "can")
        cmd = [EXE, "--run-dir", os.path.join(tmp, "run"), "--pace", "test", "--addr-base", BASE,
               "--svc-port", free_port(), "--modbus-tcp-port", free_port(), "--modbus-udp-port", free_port(),
               "--start-time", "2026-03-04T05:06:07", "--seconds", "25", "--can-log", logs]
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=240)
        if out.returncode != 0:
            fail("the run failed", out)
        hashes = re.search(r"section hashes at shared tick \d+: A (\w+), B (\w+), C (\w+)", out.stderr)
        if not hashes or len(set(hashes.groups())) != 1:
            fail("the three sections differ", out)
        for bus in (0, 1):
            fs = frames(logs, bus)
            for node in range(1, 6):
                reset = times(fs, 0x000, "81%02X" % node)
                boot = times(fs, 0x700 + node, "00")
                if not reset or not boot or boot[0] < reset[0]:
                    fail("bus %d node %d: no reset and boot-up" % (bus, node))
                if not times(fs, 0x600 + node, "40181004"):
                    fail("bus %d node %d: no identity request" % (bus, node))
        fs = frames(logs, 1)
        for node in range(1, 6):
            diag = times(fs, 0x600 + node, "40011000")
            answered = times(fs, 0x580 + node, "4F011000")
            if len(diag) < 3 or len(answered) < len(diag) - 1:
                fail("network B node %d: error register not read in service (%d)" % (node, len(diag)))
            gaps = [b - a for a, b in zip(diag, diag[1:])]
            if min(gaps) < 0.9 or max(gaps) > 1.5:
                fail("network B node %d: error-register reads %s s apart" % (node, gaps))
            if not times(fs, 0x600 + node, "40122200"):
                fail("network B node %d: no temperature read" % node)
        fs = frames(logs, 2)
        sync = times(fs, 0x080)
        gaps = [round((b - a) * 1000) for a, b in zip(sync, sync[1:])]
        if len(sync) < 100 or set(gaps) != {20}:
            fail("driver network: SYNC not every 20 ms: %s" % sorted(set(gaps)))
        start = times(fs, 0x000, "0100")
        gaps = [round(b - a, 3) for a, b in zip(start, start[1:])]
        if len(start) < 5 or set(gaps) != {1.0}:
            fail("driver network: NMT start not every second: %s" % gaps)
        if len(times(fs, 0x71F)) < 5:
            fail("driver network: no heartbeat of node 31")
    print("ok")


main()
