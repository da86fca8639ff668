#!/usr/bin/env python3
"""The synchroniser link on the run command, with pymodbus as the device.

  synclink_chassis_test.py KZCHASSIS KZ_EE_SETTINGS

The link is in use, with a 0.5 s time-out and a 2 s alarm delay. A pymodbus Modbus TCP server on
127.0.0.1 holds the device's 76 registers (synclink_device.py). CPU A's master polls it; the
decoded values (frequencies, real power in kW, speed bias) arrive equal on the three CPUs, read
through the service client. Once the server stops, the three CPUs show the link fault with real
power and speed bias held, and after the alarm delay their fault values 0.

Exit 77 (skipped) when a peer is missing, unless CI=true.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

EXE = sys.argv[1]
EE_TOOL = sys.argv[2]
DEVICE = "127.0.0.1"
SETTINGS = ["CNFG_COM_VOLK.CONFIG_B.IN_1=1", "IFACE_VOLK2.TCP_LINK.TIMEOUT_1=0.5", "IFACE_VOLK2.LNKALM_DLY.IN=2.0"]
# The device's unit address and IPv4 address, where the program holds them as settings.
ADDRESS = ["CNFG_COM_VOLK.CONFIG_I.IN_1=247", "CNFG_COM_VOLK.CONFIG_I.IN_2=127", "CNFG_COM_VOLK.CONFIG_I.IN_3=0",
           "CNFG_COM_VOLK.CONFIG_I.IN_4=0", "CNFG_COM_VOLK.CONFIG_I.IN_5=1"]
BASE = "127.0.128.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import FAILED, Chassis, check, free_port, pymodbus_client, stop  # noqa: E402

pymodbus_client()
import svc_tcp_client as svc  # noqa: E402

VALUES = {"GEN_FREQ.A_NAME": 50.0, "BUS_FREQ.A_NAME": 49.9, "REAL_POWER.A_NAME": 1234.0,
          "SPEED_BIAS.A_NAME": 1.5}


def write_settings(run_dir):
    """One CPU's tunables file written by the tool, the same file on the other two disks."""
    r = subprocess.run([EE_TOOL, os.path.join(run_dir, "A")] + SETTINGS + ADDRESS, capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        r = subprocess.run([EE_TOOL, os.path.join(run_dir, "A")] + SETTINGS, capture_output=True, text=True,
                           timeout=60)
    if r.returncode != 0:
        print("FAIL the tunables file is written: " + r.stderr[-500:])
        return False
    for root, _, files in os.walk(os.path.join(run_dir, "A")):
        for f in files:
            if f.endswith(".ee"):
                rel = os.path.relpath(os.path.join(root, f), os.path.join(run_dir, "A"))
                for cpu in "BC":
                    os.makedirs(os.path.dirname(os.path.join(run_dir, cpu, rel)), exist_ok=True)
                    shutil.copy(os.path.join(root, f), os.path.join(run_dir, cpu, rel))
                return True
    print("FAIL the tool wrote no tunables file")
    return False


class Cpus:
    """Service sessions to the three CPUs and the handles of the served names."""

    def __init__(self, port):
        svc.CPU = [BASE, BASE[:-1] + "2", BASE[:-1] + "3"]
        self.sessions = [svc.Session(port, cpu) for cpu in range(3)]
        _, self.names = svc.fetch_sid(self.sessions[0])

    def raw(self, cpu, name):
        h = self.names.get("IFACE_VOLK2." + name)
        r = svc.read(self.sessions[cpu], h) if h is not None else b""
        return r[1:] if r[:1] == b"\x00" and len(r) >= 2 else None

    def real(self, cpu, name):
        r = self.raw(cpu, name)
        return None if r is None or len(r) < 4 else round(struct.unpack(">f", r[:4])[0], 3)

    def flag(self, cpu, name):
        r = self.raw(cpu, name)
        return None if r is None else int(any(r))

    def all(self, fn, name):
        return [fn(cpu, name) for cpu in range(3)]

    def close(self):
        for s in self.sessions:
            s.close()


def main():
    run_dir = tempfile.mkdtemp(prefix="synclink_chassis_")
    if not write_settings(run_dir):
        return 1
    mb_port = free_port(BASE, DEVICE)   # free on the controller's addresses and on the device's
    device = subprocess.Popen([sys.executable, os.path.join(HERE, "synclink_device.py"), DEVICE, str(mb_port)])
    chassis = Chassis(EXE, run_dir, BASE, 60, mb_port=mb_port)
    proc, svc_port = chassis.proc, chassis.svc_port
    cpus = None
    try:
        end = time.time() + 30
        while cpus is None and time.time() < end and proc.poll() is None:
            try:
                cpus = Cpus(svc_port)
            except (OSError, ConnectionError):
                time.sleep(0.5)
        check("the service client connects to the three CPUs", cpus is not None)
        if cpus is None:
            return 1
        arrived = svc.until(lambda: cpus.all(cpus.real, "GEN_FREQ.A_NAME") == [50.0] * 3, 20.0)
        check("the device's values arrive on the three CPUs", arrived, cpus.all(cpus.real, "GEN_FREQ.A_NAME"))
        if not arrived:
            print("--- the chassis's console (last lines):\n" + chassis.tail(40))
            return 1
        svc.until(lambda: cpus.all(cpus.real, "REAL_POWER.A_NAME") == [1234.0] * 3, 5.0)
        for name, want in VALUES.items():
            got = cpus.all(cpus.real, name)
            check("%s is %s on the three CPUs" % (name, want), got == [want] * 3, got)
        got = cpus.all(cpus.flag, "COMM_FLT.B_NAME")
        check("no link fault while the device answers", got == [0, 0, 0], got)

        device.terminate()
        device.wait(10)
        failed = svc.until(lambda: cpus.all(cpus.flag, "COMM_FLT.B_NAME") == [1, 1, 1], 10.0)
        check("a stopped device gives the link fault on the three CPUs", failed,
              cpus.all(cpus.flag, "COMM_FLT.B_NAME"))
        held = [cpus.all(cpus.real, n) for n in ("REAL_POWER.A_NAME", "SPEED_BIAS.A_NAME")]
        check("real power and speed bias are held at the fault", held == [[1234.0] * 3, [1.5] * 3], held)
        # The fault values replace the received ones in the pass after the fault flag.
        zeroed = svc.until(lambda: cpus.all(cpus.real, "GEN_FREQ.A_NAME") == [0.0] * 3, 2.0)
        check("the frequency shows its fault value", zeroed, cpus.all(cpus.real, "GEN_FREQ.A_NAME"))
        dropped = svc.until(lambda: cpus.all(cpus.real, "REAL_POWER.A_NAME") == [0.0] * 3 and
                            cpus.all(cpus.real, "SPEED_BIAS.A_NAME") == [0.0] * 3, 5.0)
        check("after the alarm delay real power and speed bias are 0", dropped,
              [cpus.all(cpus.real, n) for n in ("REAL_POWER.A_NAME", "SPEED_BIAS.A_NAME")])
        cpus.close()
    finally:
        if device.poll() is None:
            device.kill()
        status = stop(chassis, run_dir)
    return status


if __name__ == "__main__":
    sys.exit(main())
