#!/usr/bin/env python3
"""kzsvc's cache of definitions, without a controller: a file damaged without a change of its
length is never used (the controller's definition is read again), and the clean-up keeps the
four definitions used last. Also, without a controller: how a session tells a connection shut as
the controller shuts a ninth (all eight sessions in use) from one reset by another listener or
refused (no listener), that a reply not had within its wait ends the session, and that the
login's longer wait for its answer leaves the session's own wait for the next request."""
import os
import socket
import struct
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "kzsvc"))
import svc_proto as proto  # noqa: E402

FAILED = []


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else ": " + str(detail)))
    if not cond:
        FAILED.append(name)


ITEMS = {"CNFG_SETPT.CONFIG_A.IN_%d" % i: (2180000000 + i, "Integer", "rpm", "0", "20000", 11, 0)
         for i in range(1, 400)}
KEY = "6730-5517_g 2024-12-09 13.50.50|30000|0123456789abcdef"


def damaged(text, what):
    """The file's text with one damage of the same length."""
    head, _, body = text.partition("\n")
    if what == "a zeroed block":
        return head + "\n" + body[:3000] + "\0" * 4096 + body[7096:]
    if what == "one handle changed":   # IN_1 served with IN_2's handle
        return text.replace("IN_1\t2180000001\t", "IN_1\t2180000002\t", 1)
    if what == "the checksum changed":
        fields = head.split("\t")
        fields[2] = fields[2][::-1]
        return "\t".join(fields) + "\n" + body
    raise ValueError(what)


with tempfile.TemporaryDirectory() as d:
    path = os.path.join(d, "sid-a.sid")
    proto._cache_store(d, path, KEY, proto.Definition.from_items(ITEMS))
    good = open(path, encoding="utf-8").read()
    found = proto._cache_load(path, KEY)
    check("a stored definition is used as it was stored", found is not None and found.all() == ITEMS)
    for what in ("a zeroed block", "one handle changed", "the checksum changed"):
        bad = damaged(good, what)
        with open(path, "w", encoding="utf-8") as f:
            f.write(bad)
        check("a cache file with %s, its length kept, is not used" % what,
              len(bad) == len(good) and bad != good and proto._cache_load(path, KEY) is None)

    # Five definitions stored one after the other (mtimes a second apart): the oldest is removed.
    # A definition used (loaded) counts as new: kept over one stored after it.
    folder = os.path.join(d, "kept")
    one = proto.Definition.from_items({"S.B.X": (1, "Float", "", "", "", 0, 0)})
    for case, used, gone in (("stored last", None, "sid-0.sid"), ("used last", "sid-0.sid", "sid-1.sid")):
        for n in range(5):
            if n == 4 and used:
                os.utime(os.path.join(folder, used), (0, 0))   # as old as can be, then used
                proto._cache_load(os.path.join(folder, used), "key %s" % used[4])
            proto._cache_store(folder, os.path.join(folder, "sid-%d.sid" % n), "key %d" % n, one)
            if n < 4:
                os.utime(os.path.join(folder, "sid-%d.sid" % n), (1000 + n, 1000 + n))
        kept = sorted(os.listdir(folder))
        check("the four definitions %s are kept, %s removed" % (case, gone),
              kept == sorted("sid-%d.sid" % n for n in range(5) if "sid-%d.sid" % n != gone), kept)
        for name in kept:
            os.unlink(os.path.join(folder, name))
# The controller takes a ninth connection and shuts it at once, an orderly close and then a
# reset; on a busy host that can land before this side's connect ends, which then fails with a
# broken pipe. A reset alone is another listener's, and a refusal stays a refusal.
real_connect = proto.socket.create_connection
for error, full in ((BrokenPipeError, True), (ConnectionResetError, False), (ConnectionRefusedError, False)):
    def failing(*_args, **_kw):
        raise error()
    proto.socket.create_connection = failing
    try:
        proto.Session("127.0.0.1", 1)
        got = None
    except OSError as e:
        got = e
    finally:
        proto.socket.create_connection = real_connect
    check("a connect that fails with %s: %s" % (error.__name__, "all sessions in use" if full else "not reached"),
          isinstance(got, proto.SessionsFull) if full else type(got) is error, repr(got))
# The same with listeners: one that shuts every connection as the controller shuts a ninth, one
# that resets every connection.
for what, shut, full in (("closed and reset, as the controller refuses a ninth", True, True),
                         ("reset alone", False, False)):
    listener = socket.create_server(("127.0.0.1", 0))

    def serve(listener=listener, shut=shut):
        while True:
            try:
                c, _ = listener.accept()
            except OSError:
                return
            c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            if shut:
                c.shutdown(socket.SHUT_RDWR)
            c.close()
    threading.Thread(target=serve, daemon=True).start()
    got = []
    for _ in range(20):
        try:
            proto.Session("127.0.0.1", listener.getsockname()[1]).close()
            got.append(None)
        except OSError as e:
            got.append(type(e).__name__)
    listener.close()
    check("a listener whose connections are %s: %s, 20 of 20" % (what, "all sessions in use" if full else
                                                                  "a reset, not told as all sessions in use"),
          all(g == "SessionsFull" for g in got) if full else all(g == "ConnectionResetError" for g in got), got)
# A listener whose every reply comes 0.5 s after its request. A reply slower than the wait for it
# ends the session: it cannot answer the next request. A request with a longer wait of its own
# (the login's) leaves the session's own wait for the next one. (what, the session's wait, the
# requests with the wait each is given, what each gets.)
listener = socket.create_server(("127.0.0.1", 0))


def slow_echo(c):
    try:
        c.recv(4)
        c.sendall(bytes.fromhex("00000404001000"))
        while True:
            head = c.recv(3)
            if len(head) < 3:
                return
            body = c.recv(struct.unpack(">H", head[1:])[0])
            time.sleep(0.5)
            c.sendall(struct.pack(">BH", 1, len(body)) + body)
    except OSError:
        pass


def slow_listener():
    while True:
        try:
            c, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=slow_echo, args=(c,), daemon=True).start()
threading.Thread(target=slow_listener, daemon=True).start()
login = lambda sess: proto.login(sess, 11, 1)   # noqa: E731
cases = [
    ("a reply not had within its wait ends the session: the next request is not answered by it", 5,
     [(lambda sess: sess.req(b"\x00first", timeout=0.2), socket.timeout),
      (lambda sess: sess.req(b"\x00second"), proto.Closed)]),
    ("after the login's longer wait, the next request waits the session's own time-out", 0.3,
     [(login, 0x60), (lambda sess: sess.req(b"\x00next"), socket.timeout)]),
]
for what, wait, steps in cases:
    sess = proto.Session("127.0.0.1", listener.getsockname()[1], timeout=wait)
    results = []
    for ask, _ in steps:
        try:
            results.append(ask(sess))
        except OSError as e:
            results.append(e)
    sess.close()
    check(what, all(isinstance(r, want) if isinstance(want, type) else r == want
                    for r, (_, want) in zip(results, steps)), results)
listener.close()
print("%d failed" % len(FAILED))
sys.exit(1 if FAILED else 0)
