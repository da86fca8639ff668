#!/usr/bin/env python3
"""Link 3 of the main Modbus map moves from UDP to Modbus TCP while the controller runs.

  cfgcomms_chassis_test.py KZCHASSIS

The run folder holds a service key for level 2 (the level the link settings need). Link 3 serves
Modbus RTU frames over UDP port 5002 of CPU A (its default medium 2) at slave address 2. A session
at level 0 may not write the medium; raised to level 2 with the key, it writes medium 1. In the
next 160 ms pass the port word of link 3 reads 9 (kernel A's Modbus TCP device) on all three CPUs,
a Modbus TCP client reaches link 3 at unit 2 through CPU A's Modbus TCP port, and UDP port 5002 of
CPU A no longer answers. Link 4 on CPU B is not paired with link 3 and keeps answering over UDP.
A malformed key file stops the run command before it starts.

Exit 77 (skipped) when pymodbus is missing, unless CI=true.
"""
import os
import secrets
import shutil
import struct
import subprocess
import sys
import tempfile

EXE = sys.argv[1]
BASE = "127.0.79.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import FAILED, Chassis, check, free_port, pymodbus_client  # noqa: E402

pymodbus, RTU = pymodbus_client()
ModbusTcpClient, ModbusUdpClient = pymodbus.ModbusTcpClient, pymodbus.ModbusUdpClient
import svc_tcp_client as svc  # noqa: E402

CPU_ADDR = [BASE, BASE[:-1] + "2", BASE[:-1] + "3"]
LEVEL_LOW = b"\xfe"   # the service's answer to a session whose level is too low


def udp_answers(cpu):
    u = ModbusUdpClient(CPU_ADDR[cpu], port=5002, framer=RTU, timeout=1, retries=0)
    u.connect()
    try:
        r = u.read_input_registers(0, 3, slave=2)
        return not r.isError()
    except Exception:   # no answer at all
        return False
    finally:
        u.close()


def tcp_answers(port):
    c = ModbusTcpClient(BASE, port=port, timeout=1, retries=0)
    try:
        if not c.connect():
            return False
        r = c.read_input_registers(0, 3, slave=2)
        return not r.isError()
    except Exception:
        return False
    finally:
        c.close()


def integer(session, h):
    r = svc.read(session, h)
    return struct.unpack(">i", r[1:5])[0] if r[:1] == b"\x00" and len(r) >= 5 else None


def malformed_keys_stop_the_start():
    """A key file the run command cannot read as LEVEL KEY pairs stops it before any CPU starts,
    naming the line but not the keys."""
    run_dir = tempfile.mkdtemp(prefix="cfgcomms_keys_")
    try:
        with open(os.path.join(run_dir, "service_keys"), "w") as f:
            f.write("2 0x5ec0de11\n3 -7\n")
        os.chmod(os.path.join(run_dir, "service_keys"), 0o600)
        out = subprocess.run([EXE, "--run-dir", run_dir, "--pace", "test", "--seconds", "1", "--addr-base", BASE,
                              "--svc-port", str(free_port(BASE)), "--modbus-tcp-port", str(free_port(BASE)),
                              "--modbus-udp-port", str(free_port(BASE))],
                             capture_output=True, text=True, timeout=60)
        text = out.stdout + out.stderr
        check("a malformed key file stops the start", out.returncode == 2 and "line 2: KEY is not a 32-bit number" in text,
              text[-300:])
        check("the keys are not shown", "5ec0de11" not in text.lower())
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)


def main():
    malformed_keys_stop_the_start()
    run_dir = tempfile.mkdtemp(prefix="cfgcomms_chassis_")
    key = secrets.randbits(32)
    with open(os.path.join(run_dir, "service_keys"), "w") as f:
        f.write("# level key\n2 0x%08x\n" % key)
    os.chmod(os.path.join(run_dir, "service_keys"), 0o600)
    chassis = Chassis(EXE, run_dir, BASE, 60)
    svc_port, mb_port = chassis.svc_port, chassis.mb_port
    sessions = []
    try:
        # The slave links start 2 s after the application.
        check("link 3 answers RTU over UDP on CPU A", svc.until(lambda: udp_answers(0), 30.0))
        check("link 4 answers RTU over UDP on CPU B", udp_answers(1))

        svc.CPU = CPU_ADDR
        sessions = [svc.Session(svc_port, cpu) for cpu in range(3)]
        _, names = svc.fetch_sid(sessions[0])
        medium = names.get("CNFG_COMMS.PORT3_COMM_TYP.IN")
        port_word = names.get("HMI_MOD1.CPORT3_SEL.I_MUX_N_1")
        check("the medium of link 3 and its port word are served", medium is not None and port_word is not None)
        if medium is None or port_word is None:
            return 1
        for cpu, s in enumerate(sessions):
            check("link 3's port word is 5 on CPU %s" % "ABC"[cpu], integer(s, port_word) == 5)

        # An idle datagram link is no link fault: no error recorded while it waits for requests.
        last_error = names.get("MOD.MOD1.ERR_NUM_3")
        check("link 3 records no error while idle", last_error is not None and integer(sessions[0], last_error) == 0)

        s = sessions[0]
        r = svc.write(s, medium, 4, struct.pack(">i", 1))
        check("a level-0 session may not write the medium", r == LEVEL_LOW, r.hex())
        r = s.req(b"\x60\x02" + struct.pack(">I", key ^ 1))
        check("a wrong key does not raise the session", r == LEVEL_LOW, r.hex())
        r = s.req(b"\x60\x02" + struct.pack(">I", key))
        check("the installed key raises the session to level 2", r == b"\x00", r.hex())
        r = svc.write(s, medium, 4, struct.pack(">i", 1))
        check("the level-2 session writes medium 1 (Ethernet TCP)", r == b"\x00", r.hex())

        for cpu, x in enumerate(sessions):
            moved = svc.until(lambda: integer(x, port_word) == 9, 3.0)
            check("link 3's port word becomes 9 on CPU %s" % "ABC"[cpu], moved)
        check("a Modbus TCP client reaches link 3 at unit 2 on CPU A", svc.until(lambda: tcp_answers(mb_port), 10.0))
        check("UDP port 5002 of CPU A no longer answers", not udp_answers(0))
        check("link 4 still answers over UDP on CPU B", udp_answers(1))
    finally:
        for x in sessions:
            x.close()
        chassis.stop()
        if FAILED:
            print("--- the chassis's console (last lines):\n" + chassis.tail(30))
        shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
