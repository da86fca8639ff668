#!/usr/bin/env python3
"""A watch and a Modbus master started with the chassis, as a user starts them: the run command in
real pace (the ready configuration), `kzsvc watch` at once, and mbpoll (its default 1 s time-out)
reading link 1's input registers over and over, started again while the link does not take its
connection yet. The watch waits for the controller and writes rows of values once it answers;
mbpoll's polls are answered with data; SIGINT ends both, exit 0.

    kzsvc_first_second_test.py KZCHASSIS

Exit 77 (skipped) when mbpoll is missing, unless CI=true.
"""
import os
import shutil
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
from chassis_peer import FAILED, Chassis, check, skip  # noqa: E402
import svc_proto as proto  # noqa: E402

EXE = sys.argv[1]
BASE = "127.0.84.1"
NAMES = ["MPU.TURB_SPD.A_NAME", "CNFG_SETPT.CONFIG_A.IN_3"]
MBPOLL = shutil.which("mbpoll")
if MBPOLL is None:
    skip("mbpoll is not installed")


class Master:
    """mbpoll polling link 1 every 0.5 s; started again while its connection is refused."""

    def __init__(self, port):
        # Line-buffered: into a pipe mbpoll would keep its lines until it ends.
        self.cmd = ["stdbuf", "-oL", MBPOLL, "-m", "tcp", "-p", str(port), "-a", "1", "-t", "3", "-r", "1", "-c", "4",
                    "-l", "500", BASE]
        self.out, self.proc, self.running = [], None, True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while self.running:
            self.proc = subprocess.Popen(self.cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            self.out = run = []   # this run's lines
            for line in self.proc.stdout:
                run.append(line.rstrip("\n"))
            if self.proc.wait() != 0 and self.running and "Connection failed" in "".join(run):
                time.sleep(0.5)   # the link does not listen yet
                continue
            return

    def values(self):
        return [l for l in self.out if l.startswith("[")]

    def stop(self):
        self.running = False
        self.proc.send_signal(signal.SIGINT)
        self.thread.join(30)
        return self.proc.wait(30)


def main():
    work = tempfile.mkdtemp(prefix="kzsvc_first_")
    chassis = Chassis(EXE, work, BASE, 0, pace="real",
                      args=["--settings", os.path.join(ROOT, "configs", "turbine.settings")])
    master = None
    watch = None
    try:
        check("the chassis runs", chassis.proc.poll() is None, chassis.tail(10))
        try:
            proto.Session(BASE, chassis.svc_port).close()
            early = False
        except OSError:
            early = True   # the service port does not answer yet: the watch starts before the controller
        watch = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "kzsvc", "kzsvc"), "--addr-base", BASE,
                                  "--port", str(chassis.svc_port), "--run-dir", work, "watch", "--interval", "1"]
                                 + NAMES, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 env=dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache")))
        master = Master(chassis.mb_port)
        rows = []
        end = time.time() + 120
        while len(rows) < 6 and time.time() < end:
            line = watch.stdout.readline()
            if not line:
                break
            rows.append(line.rstrip("\n"))
        # mbpoll's polls over the same seconds, and a few more.
        seen = len(master.values())
        proto.until(lambda: len(master.values()) >= seen + 4, 15)
        watch.send_signal(signal.SIGINT)
        rest, err = watch.communicate(timeout=30)
        rows += rest.splitlines()
        check("the watch waits for the controller and ends on SIGINT, exit 0",
              watch.returncode == 0 and "Traceback" not in err and (not early or "watch: no answer yet" in err),
              (watch.returncode, early, err))
        times = [float(r.split(",")[0]) for r in rows[1:]]
        check("a header, then rows holding every value, in time order",
              rows[:1] == ["time," + ",".join(NAMES)] and len(rows) >= 6 and times == sorted(times) and
              all(len(r.split(",")) == 3 and all(r.split(",")) for r in rows[1:]) and
              all(r.endswith(",1050") for r in rows[1:]), (rows, err))
        rc = master.stop()
        bad = [l for l in master.out if "Invalid data" in l or ("failed" in l.lower() and "Connection failed" not in l)]
        check("mbpoll's polls are answered with data, no invalid data, exit 0 on SIGINT",
              rc == 0 and len(master.values()) >= 8 and not bad, (rc, bad[:5], master.out[-10:]))
    finally:
        for p in (watch, master and master.proc):
            if p is not None and p.poll() is None:
                p.kill()
        chassis.stop()
        if FAILED:
            print("--- console (last lines):\n" + chassis.tail(15))
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
