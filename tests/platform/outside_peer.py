#!/usr/bin/env python3
"""An outside peer of the controller: a client on a TCP port and the far end of a pty.

Usage: outside_peer.py PORT COUNT
Prints the pty's slave path, then sends COUNT requests on each line at moments of its own
choosing and checks each answer. Exits 0 when every answer came back right.
"""
import os
import random
import select
import socket
import sys
import time
import tty


def read_line(read_some, deadline):
    data = b""
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline:
            raise TimeoutError("no answer")
        chunk = read_some()
        if not chunk:
            raise EOFError("line closed")
        data += chunk
    return data


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    master, slave = os.openpty()
    tty.setraw(slave)
    print(os.ttyname(slave), flush=True)
    sock = socket.create_connection(("127.0.0.1", port), timeout=20)

    def pty_read():
        ready, _, _ = select.select([master], [], [], 1.0)
        return os.read(master, 256) if ready else b""

    rng = random.Random(7)
    for i in range(count):
        time.sleep(rng.uniform(0, 0.004))
        sock.sendall(b"req%d\n" % i)
        got = read_line(lambda: sock.recv(256), time.monotonic() + 20)
        if got != b"ack%d\n" % i:
            print("tcp: asked %d, got %r" % (i, got), file=sys.stderr)
            return 1
        time.sleep(rng.uniform(0, 0.004))
        os.write(master, b"req%d\n" % i)
        got = read_line(pty_read, time.monotonic() + 20)
        if got != b"ack%d\n" % i:
            print("pty: asked %d, got %r" % (i, got), file=sys.stderr)
            return 1
    sock.sendall(b"bye\n")
    os.write(master, b"bye\n")
    time.sleep(0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
