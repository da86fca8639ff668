#!/usr/bin/env python3
"""A ladder programming tool's side of the controller's tool link, written from the frame
layout: ':' + data bytes as hexadecimal pairs + the two's complement of their 8-bit sum + LF.
It connects, reads and writes 32-bit words, sets the program ident, downloads a program into
image A or B, and runs or stops it.

As a library: Link(serial_port). As a command:

    lltool.py PORT ping | read ADDR... | write ADDR VALUE | run [B] | stop
"""
import struct
import sys

ALIVE, ERR_READ, ERR_FRAME, ERR_CHECKSUM, ERR_DATE, ERR_COMMAND = 0x80, 0x81, 0x82, 0x83, 0x85, 0x86
REC_DATA, REC_END = 0x07, 0x40
PROGRAM_B = 0x42
POOLS = ("ll_r", "ll_i", "ll_b", "ll_t", "ll_c", "mr_r", "mr_i", "mr_b", "mw_r", "mw_i", "mw_b")


class LinkError(Exception):
    pass


def frame(data):
    return b":" + data.hex().upper().encode() + b"%02X" % ((-sum(data)) & 0xFF) + b"\n"


def unframe(line):
    """The data bytes of one received line; LinkError when it is not a sound frame."""
    text = line.strip(b"\r\n")
    start = text.find(b":")
    if start < 0 or len(text) - start < 3 or (len(text) - start - 1) % 2:
        raise LinkError(f"not a frame: {line!r}")
    raw = bytes.fromhex(text[start + 1:].decode())
    if sum(raw) & 0xFF:
        raise LinkError(f"bad checksum: {line!r}")
    return raw[:-1]


class Link:
    def __init__(self, port, timeout=3.0):
        self.port = port
        self.port.timeout = timeout

    def send(self, data):
        self.port.write(frame(bytes(data)))

    def receive(self):
        line = self.port.readline()
        if not line.endswith(b"\n"):
            raise LinkError(f"no answer (got {line!r})")
        return unframe(line)

    def ask(self, data):
        self.send(data)
        return self.receive()

    def expect(self, data, want):
        got = self.ask(data)
        if got != bytes(want):
            raise LinkError(f"request {bytes(data).hex()}: answer {got.hex()}, expected {bytes(want).hex()}")
        return got

    # ---- commands ----
    def ping(self):
        return self.ask(b"\x05") == bytes([ALIVE])

    def connect(self, date):
        """The connect reply as a dict, or LinkError with the reply code."""
        text = date.encode()[:24].ljust(24, b"\0")
        r = self.ask(b"\x01" + text)
        if len(r) != 77 or r[0] != 0x01:
            raise LinkError(f"connect refused: {r.hex()}")
        words = struct.unpack(">I11I5I", r[1:69])
        return {
            "ident": words[0],
            "pools": dict(zip(POOLS, words[1:12])),
            "ends": words[12:17],
            "loaded": r[69],
            "kind": r[70],
            "ram_data": struct.unpack(">I", r[73:77])[0],
        }

    def read(self, *addresses):
        """The words at the addresses and the running-status byte."""
        r = self.ask(b"\x02" + b"".join(struct.pack(">I", a) for a in addresses))
        if len(r) != 2 + 4 * len(addresses) or r[0] != 0x02:
            raise LinkError(f"read refused: {r.hex()}")
        return list(struct.unpack(f">{len(addresses)}I", r[1:-1])), r[-1]

    def write(self, address, value):
        self.expect(b"\x03" + struct.pack(">II", address, value & 0xFFFFFFFF), [0x03])

    def ident(self, value):
        self.expect(b"\x04" + struct.pack(">I", value), [0x04])

    def run(self, b=False):
        self.expect(b"\x08" + (bytes([PROGRAM_B]) if b else b""), [0x08])

    def stop(self):
        self.expect(b"\x09", [0x09])

    def info_b(self):
        r = self.ask(b"\x0B")
        if len(r) != 30:
            raise LinkError(f"program B reply: {r.hex()}")
        ident, *ends = struct.unpack(">I5I", r[1:25])
        return {"ident": ident, "ends": ends, "loaded": r[25], "ram_data": struct.unpack(">I", r[26:30])[0]}

    # ---- download ----
    def _record(self, rtype, body=b""):
        self.expect(bytes([rtype]) + body, [rtype])

    def _section(self, groups, per_record):
        for i in range(0, len(groups), per_record):
            self._record(REC_DATA, b"".join(groups[i:i + per_record]))
        self._record(REC_END)

    def download(self, program, b=False, tmr=True):
        """program: {"code": [(code, operand)...], "constants": [(code, operand)...],
        "sections": [five word lists], "tables": [six word lists], "states": n, "ident": v}.
        Returns (code start, code space size)."""
        request = b"\x06\0\0\0\0" + (bytes([PROGRAM_B]) if b else b"")
        r = self.ask(request)
        if len(r) != 9 or r[0] != 0x06:
            raise LinkError(f"download refused: {r.hex()}")
        start, size = struct.unpack(">II", r[1:])
        element = lambda e: struct.pack(">HI", *e)
        word = lambda w: struct.pack(">I", w & 0xFFFFFFFF)
        self._section([element(e) for e in program["code"]], 20)
        self._section([element(e) for e in program["constants"]], 20)
        for words in program["sections"]:
            self._section([word(w) for w in words], 30)
        if tmr:
            for words in program["tables"]:
                self._section([word(w) for w in words], 30)
        self._record(0x01, struct.pack(">II", program["states"], program["ident"]))
        return start, size


def main(argv):
    import serial
    if len(argv) < 3:
        print(__doc__)
        return 2
    link = Link(serial.Serial(argv[1], 115200))
    cmd, args = argv[2], [int(a, 0) for a in argv[3:] if a != "B"]
    if cmd == "ping":
        print("alive" if link.ping() else "no answer")
    elif cmd == "read":
        values, status = link.read(*args)
        print(" ".join(f"{v:08X}" for v in values), f"status {status:02X}")
    elif cmd == "write":
        link.write(args[0], args[1])
    elif cmd == "run":
        link.run(b="B" in argv[3:])
    elif cmd == "stop":
        link.stop()
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
