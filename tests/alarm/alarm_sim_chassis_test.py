#!/usr/bin/env python3
"""The simulator link on the run command, through an outside Modbus master.

  alarm_sim_chassis_test.py KZCHASSIS

The simulator port of CPU A (its UDP port 5005, here the chassis's Modbus UDP port; RTU frames
in UDP whatever the framing setting; slave address 1 by default) serves
the four tables of SIM.XFER_TO_SIM with their sizes: 2 coils, 7 discrete inputs, 62 input
registers, 1 holding register; a read that starts past a table's end is refused with exception
2. A coil written by the simulator reaches SIM.XFER_TO_SIM.BW_V_1 on all three CPUs while the
simulator keeps polling, and is cleared once it stops for longer than the link's time-out. The
port answers only its configured peer (127.0.0.1 by default): the same request sent from
127.0.0.2 gets no answer.

Exit 77 (skipped) when a peer is missing, unless CI=true.
"""
import os
import socket
import struct
import sys
import tempfile
import time

EXE = sys.argv[1]
BASE = "127.0.88.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import FAILED, Chassis, check, pymodbus_client, stop  # noqa: E402

pymodbus, RTU = pymodbus_client()
ModbusUdpClient = pymodbus.ModbusUdpClient
import svc_tcp_client as svc  # noqa: E402


def bool_of(r):
    return r[:1] == b"\x00" and any(r[1:])


def rtu_request(unit, function, address, count):
    """A Modbus RTU request with its CRC."""
    body = bytes([unit, function]) + struct.pack(">HH", address, count)
    crc = 0xFFFF
    for b in body:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return body + struct.pack("<H", crc)


def answered_from(source, port):
    """Whether a coil read sent from `source` is answered within a second."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind((source, 0))
        s.settimeout(1.0)
        s.sendto(rtu_request(1, 1, 0, 2), (BASE, port))
        reply = s.recv(256)
        return len(reply) >= 5 and reply[:2] == b"\x01\x01"
    except OSError:
        return False
    finally:
        s.close()


def client(port):
    c = ModbusUdpClient(BASE, port=port, framer=RTU, timeout=1, retries=1)
    c.connect()
    return c


def main():
    run_dir = tempfile.mkdtemp(prefix="alarm_sim_chassis_")
    chassis = Chassis(EXE, run_dir, BASE, 90)
    proc, svc_port, sim_port = chassis.proc, chassis.svc_port, chassis.udp_port
    try:
        c = client(sim_port)
        end = time.time() + 60
        r = None
        while time.time() < end and proc.poll() is None:
            r = c.read_input_registers(0, 62, slave=1)
            if not r.isError():
                break
            time.sleep(0.5)
        ok = r is not None and not r.isError()
        check("the simulator port answers 62 input registers", ok, r)
        if not ok:
            print("--- the chassis's console (last lines):\n" + chassis.tail(40))
            return 1
        reads = [
            ("coils", lambda a, n: c.read_coils(a, n, slave=1), 2),
            ("discrete inputs", lambda a, n: c.read_discrete_inputs(a, n, slave=1), 7),
            ("input registers", lambda a, n: c.read_input_registers(a, n, slave=1), 62),
            ("holding registers", lambda a, n: c.read_holding_registers(a, n, slave=1), 1),
        ]
        for name, fn, size in reads:
            r = fn(0, size)
            check("reads all %d %s" % (size, name), not r.isError(), r)
            r = fn(size, 1)
            check("%s: a read past the table is refused with exception 2" % name,
                  r.isError() and getattr(r, "exception_code", None) == 2, r)

        check("a request of the configured peer 127.0.0.1 is answered", answered_from("127.0.0.1", sim_port))
        check("a request from 127.0.0.2 is not answered", not answered_from("127.0.0.2", sim_port))

        svc.CPU = [BASE, BASE[:-1] + "2", BASE[:-1] + "3"]
        sessions = [svc.Session(svc_port, cpu) for cpu in range(3)]
        _, names = svc.fetch_sid(sessions[0])
        h = names.get("SIM.XFER_TO_SIM.BW_V_1")
        check("SIM.XFER_TO_SIM.BW_V_1 is served", h is not None)
        if h is not None:
            r = c.write_coil(0, True, slave=1)
            check("the simulator writes coil 1: answered", not r.isError(), r)
            for cpu, s in enumerate(sessions):
                def seen():
                    c.read_coils(0, 2, slave=1)   # keep the link alive
                    return bool_of(svc.read(s, h))
                check("BW_V_1 is 1 on CPU " + "ABC"[cpu], svc.until(seen, 5.0))
            time.sleep(2.0)   # no exchange for longer than the 1.0 s time-out
            for cpu, s in enumerate(sessions):
                check("BW_V_1 is cleared on CPU %s once the simulator is lost" % "ABC"[cpu],
                      svc.until(lambda: not bool_of(svc.read(s, h)), 3.0))
            r = c.read_coils(0, 1, slave=1)
            check("the written coil is forgotten", not r.isError() and not r.bits[0], r)
        for s in sessions:
            s.close()
        c.close()
    finally:
        status = stop(chassis, run_dir)
    return status


if __name__ == "__main__":
    sys.exit(main())
