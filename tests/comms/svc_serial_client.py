#!/usr/bin/env python3
"""A serial service-port client written from the frame layout: SOH, control, [address], data,
ETX, CRC-16 high byte first, with DLE stuffing of 01 03 0D 10 11 13. It holds one end of a
pseudo-terminal; the other end is the serial line of a local CPU serving the protocol
(svc_serial_host, real pace). The CRC is checked against pymodbus's Modbus CRC (the same
polynomial, sent low byte first there); under CI=true a missing pymodbus fails.

    svc_serial_client.py SVC_SERIAL_HOST

Prints "N passed, N failed".
"""
import os
import pty
import select
import struct
import subprocess
import sys
import time
import tty

RESULTS = {"passed": 0, "failed": 0}


def check(name, cond, detail=""):
    if cond:
        RESULTS["passed"] += 1
    else:
        RESULTS["failed"] += 1
        print(f"FAILED: {name} {detail}", flush=True)


# ---- serial frames ----
STUFFED = {0x01, 0x03, 0x0D, 0x10, 0x11, 0x13}


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def stuff(data):
    out = b""
    for b in data:
        out += bytes([0x10, b | 0x20]) if b in STUFFED else bytes([b])
    return out


def frame(control, data, address=None):
    body = bytes([control | (0x10 if address is not None else 0)])
    if address is not None:
        body += bytes([address])
    body += data
    c = crc16(body)
    return b"\x01" + stuff(body) + b"\x03" + stuff(bytes([c >> 8, c & 0xFF]))


class Line:
    def __init__(self, fd):
        self.fd = fd

    def send(self, raw):
        os.write(self.fd, raw)

    def receive(self, seconds=5.0):
        """One frame: (raw bytes on the line, control, data); None when nothing comes."""
        raw = b""
        end = time.time() + seconds
        while time.time() < end:
            r, _, _ = select.select([self.fd], [], [], 0.1)
            if r:
                raw += os.read(self.fd, 512)
                # complete once ETX and two CRC bytes (each maybe stuffed) have arrived
                decoded = self.decode(raw)
                if decoded is not None:
                    return (raw,) + decoded
        return None

    @staticmethod
    def decode(raw):
        if not raw.startswith(b"\x01"):
            return None
        out, esc, i, body, crc = [], False, 1, None, []
        while i < len(raw):
            b = raw[i]
            i += 1
            if b == 0x10 and not esc:
                esc = True
                continue
            if body is None:
                if b == 0x03 and not esc:
                    body = bytes(out)
                    continue
                out.append(b ^ 0x20 if esc else b)
            else:
                crc.append(b ^ 0x20 if esc else b)
                if len(crc) == 2:
                    if (crc[0] << 8 | crc[1]) != crc16(body):
                        raise AssertionError(f"bad CRC in {raw.hex()}")
                    return body[0], body[1:]
            esc = False
        return None


def pymodbus_crc(data):
    try:
        from pymodbus.utilities import computeCRC
    except ImportError:
        if os.environ.get("CI") == "true":
            raise SystemExit("pymodbus is missing (python3-pymodbus)")
        print("note: pymodbus not installed, CRC cross-check skipped")
        return None
    return struct.pack(">H", computeCRC(data))   # Modbus wire order: low byte first


def run_serial(fd, NAMES):
    line = Line(fd)
    time.sleep(0.5)
    os.read(fd, 4096) if select.select([fd], [], [], 0)[0] else None
    line.send(frame(0x40, b"\x01\x02\x03"))
    check("serial: connect with 3 data bytes ignored", line.receive(1.0) is None)
    line.send(frame(0x40, b""))
    got = line.receive()
    check("serial: connect reply", got is not None and got[1:] == (0x60, b"\x01\x01\x00\x01\x00"), got)
    connect_reply = got[0] if got else b""
    line.send(frame(0x00, b"\x00"))   # sequence 0 again: the previous reply
    got = line.receive()
    check("serial: sequence 0 repeats the connect reply", got is not None and got[0] == connect_reply)
    line.send(frame(0x01, b"\x00"))   # control 0x01 itself goes stuffed
    got = line.receive()
    check("serial: sequence 1 is processed", got is not None and got[1:] == (0x21, b"\x00"), got)
    seq = 0
    line.send(frame(0x10 | seq, b"\x00", address=7))
    check("serial: foreign address, no answer", line.receive(1.0) is None)
    # A reply holding the byte 0x03 (the count 3) carries it as 10 23.
    count_h = NAMES["SVC.TUNE.COUNT"]
    line.send(frame(seq, b"\x25" + struct.pack(">IBi", count_h, 4, 3)))
    got = line.receive()
    check("serial: write of 3", got is not None and got[2] == b"\x00", got)
    seq ^= 1
    line.send(frame(seq, b"\x23" + struct.pack(">I", count_h)))
    got = line.receive()
    check("serial: 0x03 goes out as 10 23", got is not None and got[2] == b"\x00\x00\x00\x00\x03"
          and b"\x10\x23" in got[0], got)
    seq ^= 1
    # A value whose reply CRC holds 0x10: that byte goes out as 10 30.
    gain_h = NAMES["SVC.TUNE.GAIN"]
    for v in range(1, 1000):
        data = bytes([0x20 | (seq ^ 1)]) + b"\x00" + struct.pack(">f", float(v))
        if 0x10 in (crc16(data) >> 8, crc16(data) & 0xFF):
            break
    line.send(frame(seq, b"\x25" + struct.pack(">IBf", gain_h, 32, float(v))))
    got = line.receive()
    check("serial: write of the chosen value", got is not None and got[2] == b"\x00", (v, got))
    seq ^= 1
    line.send(frame(seq, b"\x23" + struct.pack(">I", gain_h)))
    got = line.receive()
    c = crc16(data)
    crc_on_line = stuff(bytes([c >> 8, c & 0xFF]))
    check("serial: CRC byte 0x10 goes out as 10 30", got is not None and b"\x10\x30" in crc_on_line and
          got[0] == b"\x01" + stuff(data) + b"\x03" + crc_on_line, got)
    wire = pymodbus_crc(data)
    check("serial: CRC agrees with pymodbus", wire is None or wire == bytes([c & 0xFF, c >> 8]))


def main():
    master, slave = pty.openpty()
    tty.setraw(master)
    proc = subprocess.Popen([sys.argv[1], os.ttyname(slave)], stdout=subprocess.PIPE, text=True)
    names = {}
    try:
        for text in proc.stdout:
            if text.startswith("handle "):
                _, name, value = text.split()
                names[name] = int(value, 16)
            if text.strip() == "ready":
                break
        else:
            raise SystemExit("the host did not start")
        run_serial(master, names)
    finally:
        proc.kill()
        proc.wait()
    print(f"{RESULTS['passed']} passed, {RESULTS['failed']} failed")
    return 1 if RESULTS["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
