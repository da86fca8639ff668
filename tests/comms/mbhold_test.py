#!/usr/bin/env python3
"""mbhold before a small Modbus TCP listener of its own, which records every write of a coil and
answers it with its echo, or with an exception; no controller.

- Ended by SIGINT, SIGTERM or SIGHUP, also by a second SIGINT while it writes the 0: the writes
  are 1s of the coil asked (counted from 1: address COIL - 1), then exactly two 0s; exit 0, and
  it says the coil is back to 0.
- Nothing listens: the 0 cannot be written, exit 1 and a line that the coil may still be 1.
- An exception reply that no retry changes (illegal data address): one line naming it, exit 1,
  at once and without a signal, and no write of 0 tried.

    mbhold_test.py
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from chassis_peer import FAILED, check  # noqa: E402

MBHOLD = os.path.join(HERE, "..", "..", "tools", "mbhold", "mbhold")


class Listener:
    """Takes each connection, reads one write of a coil, records (unit, address, value) and
    answers: the echo, or the exception `exception` when it is not None."""

    def __init__(self, exception=None):
        self.server = socket.create_server(("127.0.0.1", 0))
        self.port = self.server.getsockname()[1]
        self.exception, self.writes = exception, []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                c, _ = self.server.accept()
            except OSError:
                return
            with c:
                try:
                    request = c.recv(12)
                    if len(request) < 12:
                        continue
                    unit, function, address, value = struct.unpack(">BBHH", request[6:12])
                    self.writes.append((unit, function, address, 1 if value == 0xFF00 else 0 if value == 0 else value))
                    if self.exception is None:
                        c.sendall(request)
                    else:
                        c.sendall(request[:4] + struct.pack(">HBBB", 3, unit, function | 0x80, self.exception))
                except OSError:
                    pass

    def close(self):
        self.server.close()


def catches_sigterm(pid):
    """Whether process pid has a handler of SIGTERM in place (mbhold's, set before its first
    write: Python sets none by itself)."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)) != 0
    except OSError:
        pass
    return False


def until(condition, bound):
    end = time.monotonic() + bound
    while not condition() and time.monotonic() < end:
        time.sleep(0.02)


def hold(port, coil, signals, after=1.5, server=None):
    """mbhold on the port, each signal of `signals` sent 0.3 s apart once mbhold has its handlers
    in place and has written (the server has a write), or `after` seconds after that where no
    server answers; (exit status, stdout, stderr lines). A loaded host may take seconds to start
    Python: the wait is for mbhold, not for a length of host time."""
    p = subprocess.Popen([sys.executable, MBHOLD, "-p", str(port), "127.0.0.1", str(coil)],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if signals:
        until(lambda: p.poll() is not None or catches_sigterm(p.pid), 120)
        if server is not None:
            until(lambda: p.poll() is not None or server.writes, 120)
        else:
            time.sleep(after)
    for sig in signals:
        if p.poll() is None:
            p.send_signal(sig)
        time.sleep(0.3)
    out, err = p.communicate(timeout=20)
    return p.returncode, out, err.splitlines()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    # Ended by each signal: 1s, then two 0s.
    for what, signals in (("SIGINT", [signal.SIGINT]), ("SIGTERM", [signal.SIGTERM]),
                          ("SIGHUP", [signal.SIGHUP]), ("SIGINT twice", [signal.SIGINT, signal.SIGINT])):
        server = Listener()
        rc, out, err = hold(server.port, 10, signals, server=server)
        server.close()
        values = [v for _, _, _, v in server.writes]
        ones = len(values) - 2
        check("%s: the coil written 1, then 0 twice" % what,
              ones >= 1 and values == [1] * ones + [0, 0] and
              all(w[:3] == (1, 5, 9) for w in server.writes), server.writes)
        check("%s: exit 0, 'coil 10 back to 0', nothing on stderr" % what,
              (rc, out, err) == (0, "coil 10 back to 0\n", []), (rc, out, err))

    # Nothing listens: every write fails, the 0 too.
    rc, out, err = hold(free_port(), 10, [signal.SIGINT])
    check("nothing listens: exit 1, the last line says the coil may still be 1",
          rc == 1 and out == "" and err != [] and "not written back to 0" in err[-1] and "may still be 1" in err[-1],
          (rc, out, err))

    # A coil the link refuses: ends by itself.
    server = Listener(exception=2)
    rc, out, err = hold(server.port, 7000, [], after=0)
    server.close()
    check("a refused coil: exit 1 and one line naming the refusal, one write and no 0 tried",
          rc == 1 and len(err) == 1 and "illegal data address" in err[0] and len(server.writes) == 1,
          (rc, err, server.writes))
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
