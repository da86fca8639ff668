#!/usr/bin/env python3
"""Modbus TCP link 1 as an outside master meets it, in REAL PACE (mbpoll's time-outs are wall
clock): one chassis with the embedded configuration.

- An HMI started with the chassis: mbpoll polling input registers with its default 1 s time-out,
  started again whenever it ends (its connect is refused until the link serves). The mbpoll that
  connects gets every reply to the request it answers: no time-out, no "Invalid data" (a late
  reply taken for the next request), a value every poll.
- Then 20 one-shot coil writes through the README's coil helper, as the README types it, each a
  new connection: every write is answered within the helper's time-out, most within 0.4 s, and
  the helper returns 0; the answer time of each write is printed. The helper returns non-zero when its write fails (a
  port nothing listens on).

    modbus_hmi_start_test.py KZCHASSIS

Exit 77 (skipped) when mbpoll is missing, unless CI=true.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
from chassis_peer import FAILED, Chassis, Hmi, check, free_port, mbpoll_path, stop  # noqa: E402

EXE = sys.argv[1]
BASE = "127.0.83.1"
POLLS = 6          # polls the connected HMI must answer
PRESSES = 10       # coil helper presses: two writes each


def readme_coil_helper():
    """The coil helper's definition as the README types it."""
    with open(os.path.join(ROOT, "README.md")) as f:
        for line in f:
            if line.strip().startswith("coil() {"):
                return line.strip()
    return None


def press(helper, port, coil, value, times):
    """One press through the helper, its mbpoll calls timed; (exit status, errors printed)."""
    script = ('mbpoll() { local t0 rc; t0=$(date +%%s%%N); command mbpoll "$@"; rc=$?; '
              'echo "$t0 $(date +%%s%%N) $rc" >>%s; return $rc; }\n%s\ncoil %d %d\n'
              % (times, helper.replace("-p 502 127.0.1.1", "-p %d %s" % (port, BASE)), coil, value))
    r = subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stderr.strip()


def main():
    mbpoll = mbpoll_path()
    helper = readme_coil_helper()
    check("the README types a coil helper", helper is not None)
    timeout = float(re.search(r"-o (\S+)", helper).group(1)) if helper and "-o " in helper else 1.0
    work = tempfile.mkdtemp(prefix="kzmbstart_")
    port = free_port(BASE)
    hmi = Hmi(mbpoll, port, BASE)   # from before the chassis starts
    chassis = Chassis(EXE, work, BASE, 120, pace="real", mb_port=port)
    try:
        end = time.time() + 60
        while time.time() < end and hmi.values() < POLLS:
            time.sleep(0.2)
        hmi.stop()
        served = hmi.lines()
        check("the HMI's polls are answered once the link serves", hmi.values() >= POLLS, served[-10:])
        check("each reply comes to the request it answers: no time-out, no late reply",
              not any("failed" in ln for ln in served), [ln for ln in served if "failed" in ln][:5])

        if helper is not None:
            times = os.path.join(work, "write_times")
            results = [press(helper, port, 5, (1, 0)[k % 2], times) for k in range(PRESSES)]
            with open(times) as f:
                rows = [tuple(int(x) for x in ln.split()) for ln in f]
            answers = [(t1 - t0) / 1e9 for t0, t1, _ in rows]
            print("answer times of the one-shot writes (s): " + " ".join("%.3f" % a for a in answers))
            check("20 one-shot writes, each answered within the helper's time-out of %.1f s" % timeout,
                  len(rows) == 2 * PRESSES and all(rc == 0 and a < timeout for (_, _, rc), a in zip(rows, answers)),
                  rows)
            # A new connection waits only for the link's next look (every 200 ms), not behind
            # the connections of other masters: half the writes are answered within 0.4 s.
            check("a new connection is answered within some 0.2 s, well inside the time-out",
                  len(answers) > 0 and sorted(answers)[len(answers) // 2] < 0.4, answers)
            check("each press returns 0 and prints nothing", all(r == (0, "") for r in results), results)
            rc, err = press(helper, free_port(BASE, avoid=(port,)), 5, 0, times)
            check("a write nothing answers makes the helper return non-zero", rc != 0, (rc, err))
    finally:
        hmi.stop()
        if FAILED:
            print("--- console (last lines):\n" + chassis.tail(15))
    return stop(chassis, work)


if __name__ == "__main__":
    sys.exit(main())
