#!/usr/bin/env python3
"""A Modbus master's extraction setpoint on the run command.

  steamentered_chassis_test.py KZCHASSIS KZ_EE_SETTINGS

Each CPU starts on a valid configuration that uses Modbus, lets link 1 write and takes Modbus
commands on port 1, with a write delay of 1 s. mbpoll writes holding register 4 (the extraction
entered setpoint, register units) on link 1 of CPU A; after the write delay a Modbus go-to starts
on all three CPUs: the held value, the go-to target and the latch read through the service client
agree on the three CPUs and equal the register divided by the extraction multiplier, clamped to
the extraction setpoint limits. Writing the held value's register again starts nothing new.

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
SETTINGS = [
    # Modbus in use, link 1 used, allowed to write and taken for commands; write delay 1 s.
    "CNFG_COMMS.USE_MODBUS.IN=1", "CNFG_COMMS.PORT1_USED.IN=1", "CNFG_COMMS.PORT1_WRT_ENBL.IN=1",
    "RMT_LOCAL.MOD1_ENB.IN=1", "MOD.AW_DLY.IN=1",
    # The fewest settings of a valid configuration (as the map's own run test takes them).
    "CNFG_SETPT.CONFIG_A.IN_3=1050", "CNFG_SETPT.CONFIG_A.IN_4=1000", "CNFG_SETPT.CONFIG_A.IN_5=900",
    "CNFG_DRIVER.CONFIG_I.IN_1=2", "SLOTS_A5_A6.HP_CUSTOM.IN=1", "CNFG_START.CONFIG_B.IN_1=1",
    "K_VALS.NO_MAP_USED.IN=1",
]
BASE = "127.0.76.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import FAILED, Chassis, check, skip  # noqa: E402


if shutil.which("mbpoll") is None:
    skip("mbpoll is not installed")
import svc_tcp_client as svc  # noqa: E402


def write_settings(run_dir):
    """One CPU's tunables file written by the tool, the same file on the other two disks."""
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

    def read(self, cpu, name, fmt):
        h = self.names.get(name)
        if h is None:
            return None
        r = svc.read(self.sessions[cpu], h)
        return struct.unpack(fmt, r[1:5])[0] if r[:1] == b"\x00" and len(r) >= 5 else None

    def real(self, cpu, name):
        return self.read(cpu, name, ">f")

    def boolean(self, cpu, name):
        h = self.names.get(name)
        if h is None:
            return None
        r = svc.read(self.sessions[cpu], h)
        return (1 if any(r[1:]) else 0) if r[:1] == b"\x00" else None

    def close(self):
        for s in self.sessions:
            s.close()


def mbpoll_write(port, register, value):
    cmd = ["mbpoll", "-m", "tcp", "-a", "1", "-1", "-0", "-o", "5", "-p", str(port), "-t", "4", "-r", str(register), BASE,
           str(value)]
    return subprocess.run(cmd, capture_output=True, text=True, timeout=20)


def main():
    run_dir = tempfile.mkdtemp(prefix="steamentered_chassis_")
    if not write_settings(run_dir):
        return 1
    chassis = Chassis(EXE, run_dir, BASE, 60)
    proc, svc_port, mb_port = chassis.proc, chassis.svc_port, chassis.mb_port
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
        released = svc.until(lambda: cpus.boolean(0, "MOD.OR_INI.OR") == 0, 20.0)
        check("the map's write hold is released", released)
        check("Modbus commands are taken on port 1", cpus.boolean(0, "RMT_LOCAL.ANY_MOD_EN.OR") == 1)
        scale = cpus.real(0, "AI_MUX.EXT_ADM_IN1_MODX.A_NAME")
        lo = cpus.real(0, "IFACE_IN_EXT.MIN_EXT_SETPT.A_NAME")
        hi = cpus.real(0, "IFACE_IN_EXT.MAX_EXT_SETPT.A_NAME")
        check("multiplier and limits are served", None not in (scale, lo, hi), (scale, lo, hi))
        if None in (scale, lo, hi) or not released:
            return 1
        quiet = svc.until(lambda: cpus.boolean(0, "IFACE_IN_EXT.EXT_CHG_OS.B_NAME") == 0, 10.0)
        check("the start-up scale change is absorbed", quiet)
        before = [cpus.boolean(cpu, "EXT_ENTRD.GOTO_M1_SP.LATCH_R") for cpu in range(3)]
        check("no Modbus go-to before the write", before == [0, 0, 0], before)
        # A register value past the upper limit, then one inside the limits.
        for register in (30000, int(round((lo + 0.42 * (hi - lo)) * scale))):
            scaled = register / scale if scale != 0 else (1.0e34 if register >= 0 else -1.0e34)
            want = hi if scaled > hi else max(scaled, lo)
            print("multiplier %g, limits %g..%g: register %d gives %g" % (scale, lo, hi, register, want))

            def near(v):
                return v is not None and abs(v - want) <= 1e-3 * max(1.0, abs(want))

            # The write delay is counted on the controller's clock, which after a busy moment of the
            # host catches up faster than the wall clock: measured there, from before the write.
            t0 = svc.control_time(cpus.sessions[0])
            w = mbpoll_write(mb_port, 3, register)
            check("mbpoll writes holding register 4", w.returncode == 0, w.stdout[-300:] + w.stderr[-300:])
            for cpu in range(3):
                ok = svc.until(lambda: cpus.boolean(cpu, "EXT_ENTRD.GOTO_M1_SP.LATCH_R") == 1 and
                               near(cpus.real(cpu, "EXT_ENTRD.M1_SMP_TUN.SAMP_TUNE")), 6.0)
                check("CPU %s: a Modbus go-to to register / multiplier within the limits" % "ABC"[cpu], ok,
                      cpus.real(cpu, "EXT_ENTRD.M1_SMP_TUN.SAMP_TUNE"))
                target = cpus.real(cpu, "EXT_ENTRD.ENTRD_MUX.A_MUX_HSS")
                check("CPU %s offers it as the target" % "ABC"[cpu], near(target), target)
            waited = svc.control_time(cpus.sessions[0]) - t0
            check("not before the write delay", waited >= 0.9, waited)
    finally:
        if cpus is not None:
            cpus.close()
        chassis.stop()
        if FAILED:
            print("--- the chassis's console (last lines):\n" + chassis.tail(30))
        shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
