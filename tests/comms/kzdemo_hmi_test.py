#!/usr/bin/env python3
"""The demonstration beside an HMI: kzdemo started with the run command (--sim, the ready
configuration, test pace), as the README starts it, while a Modbus master holds link 1 and polls
it the whole time. kzdemo waits for the controller, needs no Modbus link, and the demonstration's
first cycle starts: the unit is reset, started and its speed rises; the HMI's polls are answered
while kzdemo works and after.

    kzdemo_hmi_test.py KZCHASSIS

Exit 77 (skipped) when pymodbus is missing, unless CI=true.
"""
import logging
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "kzsvc"))
from chassis_peer import FAILED, Chassis, check, pymodbus_client  # noqa: E402
import svc_proto as proto  # noqa: E402

EXE = sys.argv[1]
pymodbus, _ = pymodbus_client()
logging.getLogger("pymodbus").setLevel(logging.CRITICAL)   # refused connects while the link starts
BASE = "127.0.82.1"
KEY = 0x5EC0DE11


class Hmi:
    """One Modbus TCP connection to link 1, held and polled every 0.2 s; answers counted by phase."""

    def __init__(self, port):
        self.port, self.phase, self.answers, self.running = port, "during", {}, True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        c = pymodbus.ModbusTcpClient(BASE, port=self.port, timeout=2)
        while self.running:
            try:
                if not c.connected:
                    c.connect()
                if not c.read_input_registers(0, 1, slave=1).isError():
                    self.answers[self.phase] = self.answers.get(self.phase, 0) + 1
            except Exception:   # the link starts some seconds after the CPUs
                pass
            time.sleep(0.2)
        c.close()


def main():
    work = tempfile.mkdtemp(prefix="kzdemo_")
    with open(os.path.join(work, "service_keys"), "w") as f:
        f.write("11 0x%X\n" % KEY)
    os.chmod(os.path.join(work, "service_keys"), 0o600)
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
    chassis = Chassis(EXE, work, BASE, 0, pace="test", args=["--sim", "--settings",
                                                            os.path.join(ROOT, "configs", "turbine.settings")])
    hmi = Hmi(chassis.mb_port)
    try:
        # kzdemo from the first moment, as `kzdemo & kzchassis` starts it.
        demo = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "kzsvc", "kzdemo"), "--addr-base", BASE,
                                 "--port", str(chassis.svc_port), "--run-dir", work],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        out, _ = demo.communicate(timeout=300)
        hmi.phase = "after"
        check("kzdemo starts the demonstration beside the HMI", demo.returncode == 0 and "demonstration running" in out,
              out)
        s = proto.Session(BASE, chassis.svc_port)
        names = proto.definition(s, os.path.join(work, "cache", "kzsvc"))

        def value(name):
            h = names[name][0]
            r = proto.read(s, h)
            return proto.decode(proto.wire_type(h), r[1:]) if r[:1] == b"\x00" else None
        # All four looked at together: in test pace a cycle may trip between two looks.
        started = proto.until(lambda: value("START.RUN_CMD.LATCH_R") == "1" and
                              float(value("MPU.TURB_SPD.A_NAME")) > 100 and
                              value("UNIT_DEMO1.DEMO_MODE.B_NAME") == "1" and value("SHUTDOWNS.ANY_SD.B_NAME") == "0",
                              120)
        check("the first cycle starts: the unit runs and its speed rises", started,
              (value("START.RUN_CMD.LATCH_R"), value("MPU.TURB_SPD.A_NAME"), value("UNIT_DEMO1.DEMO_MODE.B_NAME"),
               value("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM")))
        s.close()
        seen = dict(hmi.answers)
        proto.until(lambda: hmi.answers.get("after", 0) >= seen.get("after", 0) + 3, 30)
        check("the HMI's polls are answered while kzdemo works and after",
              all(hmi.answers.get(p, 0) > 0 for p in ("during", "after")), hmi.answers)
    finally:
        hmi.running = False
        chassis.stop()
        if FAILED:
            print("--- console (last lines):\n" + chassis.tail(15))
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
