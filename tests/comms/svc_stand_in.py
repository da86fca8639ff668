"""A stand-in controller for the service tools' tests: enough of the service protocol over TCP for
kzsvc and kzdemo (connect, ping, run status, login, application identifier, the definition by
pages, reads, batch reads, writes), serving a few items of its own under the turbine's application
identifier. Its clock can run faster than the wall clock and can be started again from an earlier
time, as a restarted chassis does. It can answer writes and saves 4 ("not now") as a controller does
for each of its causes."""
import gzip
import socket
import struct
import threading
import time

ELEMENT = {1: "<Boolean/>", 4: "<Integer/>", 32: '<Float Precision="Single"/>'}
FORMAT = {1: ">?", 4: ">i", 32: ">f"}


def _wire(handle):
    return {0x01: 1, 0x02: 32, 0x04: 4}[(handle >> 24) & 0x1F]


class StandIn:
    APP = b"6730-5517_g 2024-12-09 13.50.50"
    HOST = "127.0.83.1"

    def __init__(self, items, speed=1.0):
        """items: dotted name SHEET.BLOCK.FIELD -> (handle, value)."""
        self.listener = socket.create_server((self.HOST, 0))
        self.port = self.listener.getsockname()[1]
        self.slow = 0          # batch replies still to hold back past a client's time-out
        self.speed = speed     # controller seconds per wall second
        self.lock = threading.Lock()
        self.clients = []
        self.writes = []       # (handle, value) in the order taken
        self._base, self._t0 = 1000.0, time.monotonic()
        self._down_until = 0.0   # until then (monotonic) a new session is shut at once
        # How writes and saves are answered 4, as a controller does: None (taken), "at once" (with
        # the control running: a full queue, the token held elsewhere, an item written only while
        # stopped), "stopping" (its run status says stopped from then on), "closes" (the session
        # closed right after, as the module ends), "late" (its clock 3 s on: not exchanged in time).
        self.not_now = None
        self.running = True
        self.serve(items)
        threading.Thread(target=self._accept, daemon=True).start()

    def serve(self, items):
        """Another build: these items and their definition from now on."""
        sheets = {}
        for name, (handle, _) in items.items():
            sheet, block, field = name.split(".")
            sheets.setdefault(sheet, {}).setdefault(block, []).append((field, handle))
        xml = ['<?xml version="1.0" encoding="utf-8"?><ServiceInterfaceDefinition>']
        for sheet, blocks in sheets.items():
            xml.append('<Namespace Name="%s">' % sheet)
            for block, fields in blocks.items():
                xml.append('<Namespace Name="%s">' % block)
                for field, handle in fields:
                    xml.append('<DataItem Name="%s">%s<CommunicationProperties><Quorvane><Handle>%d</Handle>'
                               '</Quorvane></CommunicationProperties></DataItem>'
                               % (field, ELEMENT[_wire(handle)], handle))
                xml.append("</Namespace>")
            xml.append("</Namespace>")
        xml.append("</ServiceInterfaceDefinition>")
        with self.lock:
            self.sid = gzip.compress(("\ufeff" + "".join(xml)).encode("utf-8"))
            self.values = {handle: value for handle, value in items.values()}

    def clock(self):
        return self._base + (time.monotonic() - self._t0) * self.speed

    def restart(self, back, down=0.0):
        """Every session shut and the clock started again `back` seconds earlier, after `down`
        seconds of wall time in which every new session is shut at once."""
        with self.lock:
            self._base, self._t0 = self.clock() - back, time.monotonic()
            self._down_until = time.monotonic() + down
            clients, self.clients = self.clients, []
        for c in clients:
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _accept(self):
        while True:
            c, _ = self.listener.accept()
            with self.lock:
                if time.monotonic() < self._down_until:
                    c.close()
                    continue
                self.clients.append(c)
            threading.Thread(target=self._session, args=(c,), daemon=True).start()

    def _value(self, handle):
        with self.lock:
            if handle not in self.values:
                return b"\x01"
            return b"\x00" + struct.pack(FORMAT[_wire(handle)], self.values[handle])

    def _reply(self, body):
        code = body[0]
        if code in (0x00, 0x60):   # ping, login
            return b"\x00"
        if code == 0x12:           # run status: 0 running, 1 stopped
            return b"\x00" + (b"\x00" if self.running else b"\x01")
        if code in (0x25, 0x26) and self.not_now is not None:
            if self.not_now == "stopping":
                self.running = False
            elif self.not_now == "late":
                with self.lock:
                    self._base += 3.0
            return b"\x04"
        if code == 0x26:
            return b"\x00"
        if code == 0x54:
            return b"\x00" + self.APP + b"\x00"
        if code == 0x2B:
            _, at, n = struct.unpack(">III", body[1:13])
            with self.lock:
                sid = self.sid
            return b"\x00" + (struct.pack(">II", len(sid), 1) if n == 0 else sid[at:at + 4091])
        if code == 0x23 and body[1:5] == b"\xc9\x10\x00\x00":   # the control time
            now = self.clock()
            return b"\x00" + struct.pack(">II", int(now), int(now % 1 * 1e6))
        if code == 0x23:
            return self._value(struct.unpack(">I", body[1:5])[0])
        if code == 0x28:
            if self.slow:
                self.slow -= 1
                time.sleep(2.5)
            return b"\x00" + b"".join(self._value(h) for (h,) in struct.iter_unpack(">I", body[1:]))
        if code == 0x25:
            handle, wire = struct.unpack(">IB", body[1:6])
            with self.lock:
                if handle not in self.values or wire != _wire(handle):
                    return b"\x01"
                value = struct.unpack(FORMAT[wire], body[6:6 + struct.calcsize(FORMAT[wire])])[0]
                self.values[handle] = value
                self.writes.append((handle, value))
            return b"\x00"
        return b"\xff"

    def _session(self, c):
        def recv(n):
            data = b""
            while len(data) < n:
                chunk = c.recv(n - len(data))
                if not chunk:
                    raise ConnectionError()
                data += chunk
            return data
        try:
            while True:
                kind, length = struct.unpack(">BH", recv(3))
                body = recv(length)
                if kind == 0:
                    c.sendall(bytes.fromhex("00000404001000"))
                    continue
                reply = self._reply(body)
                c.sendall(struct.pack(">BH", 1, len(reply)) + reply)
                if reply == b"\x04" and self.not_now == "closes":
                    break
        except (OSError, struct.error):
            pass
        c.close()
