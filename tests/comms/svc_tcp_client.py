#!/usr/bin/env python3
"""A service-protocol client written from the protocol's byte layouts, against the three CPUs
of the fixture application under the chassis in REAL PACE (each CPU on its own address, a free
test port standing for 666). Among the cases: a key guesser from nine addresses that gives up on
each held answer after 0.3 s keeps no operator out; nor do sessions without a key that ping every
0.5 s on one CPU or on all three, nor 32 idle connections that connect again when shut; the first
save after the start, which waits for the CPUs' first exchange, holds no other session.

    svc_tcp_client.py SVC_CHASSIS

Frames: kind byte, 16-bit body length (MSB first), body. Prints "N passed, N failed".
"""
import gzip
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "kzsvc"))
import svc_proto as proto  # noqa: E402

CPU = ["127.0.1.1", "127.0.1.2", "127.0.1.3"]
KEY = 0x5EC0DE11
RESULTS = {"passed": 0, "failed": 0}


LOCK = threading.Lock()   # checks come from two threads while the token's expiry is watched


def check(name, cond, detail=""):
    with LOCK:
        if cond:
            RESULTS["passed"] += 1
        else:
            RESULTS["failed"] += 1
            print(f"FAILED: {name} {detail}", flush=True)


class Session(proto.Session):
    """A session on CPU cpu (0..2) of CPU's addresses."""

    def __init__(self, port, cpu=0, connect=True):
        super().__init__(CPU[cpu], port, connect)


u32, until, read, write, control_time = proto.u32, proto.until, proto.read, proto.write, proto.control_time


def fetch_sid(sess):
    r = sess.req(b"\x2b" + struct.pack(">III", 0xD0100001, 0, 0))
    size = u32(r, 1)
    check("size query", r[0] == 0 and u32(r, 5) == 1, r.hex())
    try:
        blob = proto.read_sid(sess)
    except proto.ProtocolError as e:
        check("block read", False, str(e))
        raise
    check("offset at the size", sess.req(b"\x2b" + struct.pack(">III", 0xD0100001, size, 1)) == b"\x02")
    xml = gzip.decompress(blob).decode("utf-8-sig")
    return xml, proto.sid_names(xml)


def main():
    exe = sys.argv[1]
    run_dir = tempfile.mkdtemp(prefix="svc_chassis_")
    # The host binds the port itself (one the kernel picks) and says which.
    proc = subprocess.Popen([exe, "--port", "0", "--run-dir", run_dir, "--key", hex(KEY)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = []
    threading.Thread(target=lambda: [lines.append(l.decode("latin-1")) for l in proc.stdout], daemon=True).start()
    try:
        port = host_port(lines)
        run(port, run_dir, lines)
    finally:
        proc.terminate()
        try:
            proc.wait(30)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(run_dir, ignore_errors=True)
    print(f"{RESULTS['passed']} passed, {RESULTS['failed']} failed")
    return 1 if RESULTS["failed"] else 0


def host_port(lines):
    end = time.time() + 30
    while time.time() < end:
        for line in list(lines):
            if line.startswith("port "):
                return int(line.split()[1])
        time.sleep(0.05)
    raise SystemExit("the host did not say its port within 30 s: " + "".join(lines))


def wait_ready(port):
    end = time.time() + 90
    while time.time() < end:
        try:
            s = Session(port)
            if s.req(b"\x00") == b"\x00":
                s.close()
                return
        except (OSError, AssertionError, ConnectionError):
            time.sleep(0.25)
    raise SystemExit("the controller did not answer within 90 s")


GUESSERS = [f"127.0.9.{i}" for i in range(1, 10)]


def guess(port, source, stop):
    """One address of a guesser: a session, a wrong key, at most 0.3 s for its answer, closed; again.
    A connection refused (all sessions in use) is a try of 0.3 s too."""
    key = 0x1000 * (GUESSERS.index(source) + 1)
    while not stop.is_set():
        key += 1
        end = time.time() + 0.3
        try:
            with socket.create_connection((CPU[2], port), timeout=2, source_address=(source, 0)) as s:
                s.settimeout(0.3)
                s.sendall(b"\x00\x00\x01\x00" + b"\x01\x00\x06\x60\x0b" + struct.pack(">I", key))
                while time.time() < end and s.recv(16):
                    pass   # the connect reply, an answer
        except OSError:
            pass   # given up, or refused
        time.sleep(max(0.0, end - time.time()))


def guesser_beside_operator(port, lines, tries=20):
    """Nine addresses guess keys on CPU C; after 2 s an operator tries every 0.5 s to get a session
    and log in with the right key. The sessions it got, the control time each right key took, and
    whether the guesser's answers were held."""
    stop = threading.Event()
    threads = [threading.Thread(target=guess, args=(port, a, stop), daemon=True) for a in GUESSERS]
    for t in threads:
        t.start()
    time.sleep(2)
    got, times = 0, []
    for _ in range(tries):
        began = time.time()
        try:
            op = proto.Session(CPU[2], port)
            try:
                asked = control_time(op)
                ok = proto.login(op, 11, KEY) == 0
                times.append(control_time(op) - asked)
                got += ok
            finally:
                op.close()
        except OSError:
            pass
        time.sleep(max(0.0, 0.5 - (time.time() - began)))
    stop.set()
    for t in threads:
        t.join()
    # The console says the refusals within its report time, the last of them counted.
    held = until(lambda: any("Service key refused" in l and "answer held 16 s" in l for l in lines), 15)
    return got, times, held


def first_save_beside_a_read(port):
    """The first save after the start waits for the CPUs' first exchange (some 0.9 s on, on the
    controller's clock); a read in another session meanwhile is answered at once, before the
    save's answer, its round trip well under 0.1 s of that clock."""
    saver, reader = Session(port), Session(port)
    saver.send(1, b"\x26")
    time.sleep(0.03)   # the save taken up by the serving task, which polls every 10 ms
    a0 = control_time(reader)
    a1 = control_time(reader)
    waiting = not select.select([saver.s], [], [], 0)[0]
    kind, reply = saver.recv_frame()
    check("the first save after the start waits for the exchange; a read beside it is answered meanwhile",
          reply == b"\x00" and waiting and a1 - a0 < 0.1, f"save {reply.hex()}, still waiting {waiting}, "
          f"a read {a1 - a0:.3f} s")
    saver.close()
    reader.close()


def pinger(port, cpu, source, stop):
    """A session without a key that pings every 0.5 s and reads its answers; connected again at
    once when shut."""
    while not stop.is_set():
        try:
            with socket.create_connection((CPU[cpu], port), timeout=2, source_address=(source, 0)) as s:
                s.sendall(b"\x00\x00\x01\x00")
                while not stop.is_set():
                    s.sendall(b"\x01\x00\x01\x00")
                    end = time.time() + 0.5
                    while time.time() < end:
                        s.settimeout(max(0.01, end - time.time()))
                        try:
                            if not s.recv(64):
                                raise ConnectionError("shut")
                        except socket.timeout:
                            pass
        except OSError:
            pass


def idler(port, cpu, source, stop):
    """A connection that sends nothing; connected again at once when shut."""
    while not stop.is_set():
        try:
            with socket.create_connection((CPU[cpu], port), timeout=2, source_address=(source, 0)) as s:
                s.settimeout(0.2)
                while not stop.is_set():
                    try:
                        if not s.recv(64):
                            break
                    except socket.timeout:
                        pass
        except OSError:
            pass


def token_holder(port, cpu, source, stop):
    """A session without a key that takes the change token and pings every 0.5 s; taken again
    whenever it is given back, and connected again at once when shut."""
    while not stop.is_set():
        try:
            sess = proto.Session(CPU[cpu], port)
            try:
                token = proto.sid_names(proto.sid_xml(sess))["IFACE_MODE.QUORVANE.LOCK_WRITE"]
                while not stop.is_set():
                    write(sess, token, 1, b"\x01")
                    time.sleep(0.5)
            finally:
                sess.close()
        except (OSError, proto.SessionsFull):
            time.sleep(0.1)


def seated_at_once(port, cpu):
    """A new connection has a record at once (it does not wait for one): its data frame before
    the connect is answered with the channel error."""
    try:
        s = Session(port, cpu, connect=False)
        try:
            s.send(1, b"\x00")
            return s.recv_raw(3) == bytes.fromhex("E10000")
        finally:
            s.close()
    except OSError:
        return False


def squatters_beside_operator(port, lines):
    """Sessions without a key that keep talking, on CPU A from one address (the operator's) and on
    A, B and C from eight addresses each, 32 idle connections on A from the operator's address
    that connect again when shut, and a session without a key that holds the change token: the operator's read and write with its key each get through
    within 2 s of the controller's clock, on every CPU so held. A session without a key is shut,
    said with the holders' addresses."""
    sess = Session(port)
    gain = proto.sid_names(proto.sid_xml(sess))["SVC.TUNE.GAIN"]
    sess.close()
    eight = ["127.0.7.%d" % i for i in range(1, 9)]
    # (what, squatter, CPUs, its addresses, a session without a key kept out, the shut line's
    # holders: the first such line, said at once).
    rows = [
        ("8 pinging on A from the operator's address", pinger, [0], ["127.0.0.1"] * 8, True, "127.0.0.1 x8"),
        ("8 pinging on each of A, B, C from eight addresses", pinger, [0, 1, 2], eight, True, None),
        ("32 idle on A from the operator's address", idler, [0], ["127.0.0.1"] * 32, False, None),
        ("the change token held on A by a session without a key", token_holder, [0], ["127.0.0.1"], False, None),
    ]
    for what, squat, cpus, sources, kept_out, holders in rows:
        # The controller's clock from a session with its key, on C (squatted or not, it stays).
        clock = Session(port, 2)
        check(what + ": the clock's key", proto.login(clock, 11, KEY) == 0)
        stop = threading.Event()
        threads = [threading.Thread(target=squat, args=(port, cpu, src, stop), daemon=True)
                   for cpu in cpus for src in sources]
        for t in threads:
            t.start()
        time.sleep(1.5)
        if kept_out:
            # Its connect answered, its first request not: shut once its second has passed.
            try:
                keyless = Session(port)
                shut = keyless.closed_by_peer(10)
                keyless.close()
            except proto.SessionsFull:
                shut = True
            check(what + ": a session without a key is shut", shut)
        if holders is not None:
            check(what + ": said with the holders", until(lambda: any(
                "QV/TCP connection shut, all eight sessions in use (127.0.0.1), held by %s\n" % holders in l
                for l in lines), 5), "".join(lines[-10:]))
        for cpu in cpus:
            for value in (None, 101.0, None, 102.0):
                asked = control_time(clock)
                try:
                    op = proto.Session(CPU[cpu], port)
                    try:
                        ok = proto.login(op, 11, KEY) == 0 and (
                            read(op, gain)[:1] == b"\x00" if value is None else
                            write(op, gain, 32, struct.pack(">f", value)) == b"\x00")
                    finally:
                        op.close()
                except OSError as e:
                    ok = repr(e)
                took = control_time(clock) - asked
                check("%s: the operator's %s on CPU %s within 2 s" % (what, "write" if value else "read", "ABC"[cpu]),
                      ok is True and took < 2.0, "%s after %.2f s" % (ok, took))
        stop.set()
        for t in threads:
            t.join()
        clock.close()
    check("each CPU's records free again once the squatters have gone",
          until(lambda: all(seated_at_once(port, cpu) for cpu in range(3)), 15))


def run(port, run_dir, lines):
    wait_ready(port)
    first_save_beside_a_read(port)
    squatters_beside_operator(port, lines)

    # ---- framing ----
    s = Session(port, connect=False)
    s.send(1, b"\x00")
    check("data before connect", s.recv_raw(3) == bytes.fromhex("E10000"))
    s.send(0, b"\x00")
    check("connect", s.recv_raw(7) == bytes.fromhex("00000404001000"))
    s.send(0, b"\x00")
    check("second connect", s.recv_raw(3) == bytes.fromhex("E00000"))
    s.s.sendall(bytes.fromhex("050001"))
    check("bad kind", s.recv_raw(3) == bytes.fromhex("F50000"))
    check("next header after a bad kind", s.req(b"\x00") == b"\x00")
    s.s.sendall(bytes.fromhex("010401"))
    check("body above 1024", s.recv_raw(3) == bytes.fromhex("D10000"))
    s.s.sendall(bytes.fromhex("010001"))
    check("half a frame waits", s.silent_for(0.5))
    s.s.sendall(b"\x50")
    check("the rest completes it", s.recv_frame() == (1, b"\x00Quorvane Classic v2.05\x00"))
    s.s.sendall(bytes.fromhex("01000100") + bytes.fromhex("01000150"))
    k1, r1 = s.recv_frame()
    k2, r2 = s.recv_frame()
    check("two requests in one segment, in order", (r1, r2) == (b"\x00", b"\x00Quorvane Classic v2.05\x00"))

    # ---- handlers ----
    check("__SID handle", s.req(b"\x20__SID\x00") == bytes.fromhex("00D010000101" "02"))
    xml, names = fetch_sid(s)

    check("definition root", "<ServiceInterfaceDefinition" in xml)
    gain, speed, count = names["SVC.TUNE.GAIN"], names["SVC.OUT.SPEED"], names["SVC.TUNE.COUNT"]
    batch = b"\x29"
    batch += struct.pack(">IB", gain, 32) + struct.pack(">f", 100.0)
    batch += struct.pack(">IB", speed, 32) + struct.pack(">f", 1.0)
    batch += struct.pack(">IB", count, 4) + struct.pack(">i", 4)
    check("batch write with a read-only item", s.req(batch) == bytes([0, 0, 6, 0]))
    check("batch read", s.req(b"\x28" + struct.pack(">III", gain, speed, 0)) ==
          b"\x00\x00" + struct.pack(">f", 100.0) + b"\x00" + struct.pack(">f", 0.0) + b"\x01")
    check("programming not offered", s.req(b"\x44" + bytes(8)) == b"\x04")
    check("query without strings", s.req(b"\x62") == b"\x00\x00")
    check("cut short", s.req(b"\x2b\x00") == b"\x01")

    # ---- wrong service keys on CPU B: three answered at once, the fourth held, said once ----
    guess, clock = Session(port, 1), Session(port, 1)
    for i in range(1, 4):
        asked = control_time(clock)
        r = guess.req(b"\x60\x0b" + struct.pack(">I", KEY ^ i))
        took = control_time(clock) - asked
        check(f"wrong key {i} answered at once", r == b"\xfe" and took < 0.5, f"{r.hex()} after {took:.2f} s")
    asked = control_time(clock)
    r = guess.req(b"\x60\x0b" + struct.pack(">I", KEY ^ 4))
    took = control_time(clock) - asked
    check("wrong key 4 held a second", r == b"\xfe" and took >= 0.95, f"{r.hex()} after {took:.2f} s")
    asked = control_time(clock)
    r = guess.req(b"\x60\x0b" + struct.pack(">I", KEY))
    took = control_time(clock) - asked
    check("the right key at once after four wrong ones", r == b"\x00" and took < 0.5, f"{r.hex()} after {took:.2f} s")
    check("the refusal said on the console",
          until(lambda: sum("Service key refused: QV/TCP" in l for l in lines) == 1, 5), "".join(lines[-20:]))
    check("no key on the console", not any(str(KEY) in l or hex(KEY)[2:] in l.lower() for l in lines))
    guess.close()
    clock.close()

    # ---- a write on CPU A changes the variable on all three CPUs ----
    check("write on A", write(s, gain, 32, struct.pack(">f", 105.0)) == b"\x00")
    others = [Session(port, cpu) for cpu in (1, 2)]
    want = b"\x00" + struct.pack(">f", 105.0)
    for i, sess in enumerate([s] + others):
        check(f"value on CPU {'ABC'[i]}", until(lambda: read(sess, gain) == want), read(sess, gain).hex())

    # ---- save on every CPU ----
    ee = [os.path.join(run_dir, c, "HD1", "Harvelin", "Applications", "SVC_FX.ee") for c in "ABC"]
    before = [os.stat(p).st_mtime_ns if os.path.exists(p) else 0 for p in ee]
    check("save", s.req(b"\x26") == b"\x00")
    end = time.time() + 30
    while time.time() < end and not all(os.path.exists(p) and os.stat(p).st_mtime_ns != b for p, b in zip(ee, before)):
        time.sleep(0.2)
    check("EE file rewritten on A, B and C", all(os.path.exists(p) and os.stat(p).st_mtime_ns != b for p, b in zip(ee, before)))

    # ---- shutdown and reset at the service level ----
    check("shutdown at level 0", s.req(b"\x11") == b"\xfe")
    check("raise to 11 with the installed key", s.req(b"\x60\x0b" + struct.pack(">I", KEY)) == b"\x00")
    check("stop permissive on", write(s, names["CALMODE.STOP_APPL.OR"], 1, b"\x01") == b"\x00")
    check("shutdown", until(lambda: s.req(b"\x11") == b"\x00"), "the permissive reaches the CPUs")
    for sess in others:
        sess.close()
    others = [Session(port, cpu) for cpu in (1, 2)]   # the earlier ones may have expired
    for i, sess in enumerate([s] + others):
        check(f"CPU {'ABC'[i]} stopped", until(lambda: sess.req(b"\x12") == b"\x00\x01"))
    check("reset requested", s.req(b"\x10") == b"\x00")
    Session(port).close()   # the next connect sends the restart
    end = time.time() + 30
    while time.time() < end and sum("event 4: Resetting Control" in l for l in lines) < 3:
        time.sleep(0.2)
    check("every CPU asks for the restart", sum("event 4: Resetting Control" in l for l in lines) == 3,
          [l for l in lines if "Resetting" in l])
    for sess in others:
        sess.close()

    # ---- change token and expiry; meanwhile, on CPU C, a guesser beside an operator ----
    token = names["IFACE_MODE.QUORVANE.LOCK_WRITE"]
    holder, other = Session(port), Session(port)
    # The expiry is counted on the controller's clock from the holder's last request, the token
    # write: its control time read just before is no later. The wall clock cannot measure it, as
    # virtual time that fell behind on a loaded host catches up faster than the wall clock.
    since = control_time(other)
    check("take the token", write(holder, token, 1, b"\x01") == b"\x00")
    check("others may not write", write(other, count, 4, struct.pack(">i", 5)) == b"\x04")
    # The holder stays silent; the other keeps its session alive and reads the control time
    # before each look at the holder, so the last look that finds it open bounds the expiry from
    # below, and the control time read after the look that finds it closed bounds it from above.
    # The bound from below is as close as the looks are on the controller's clock, which a loaded
    # host may advance by more than a second between two of them.
    expiry = {"expired": False, "open_at": since, "closed_at": since}

    def watch_holder():
        expired, open_at = False, since
        end = time.time() + 240
        while not expired and time.time() < end:
            now = control_time(other)
            expired = holder.closed_by_peer(0.1)
            if not expired:
                open_at = now
        expiry.update(expired=expired, open_at=open_at, closed_at=control_time(other))
    watcher = threading.Thread(target=watch_holder)
    watcher.start()
    # A guesser that gives up on each held answer, beside an operator, on CPU C (some 12 s).
    got, times, held = guesser_beside_operator(port, lines)
    check("the guesser's answers are held (the CPU's count is past its free keys)", held, "".join(lines[-20:]))
    check("the operator gets a session beside the guesser", got > 0, f"{got} of 20 tries")
    check("and its right key is answered at once", times and max(times) < 0.5, times)
    watcher.join()
    expired, open_at, closed_at = expiry["expired"], expiry["open_at"], expiry["closed_at"]
    check("silent holder expires after 22 s",
          expired and open_at - since >= 22.0 - max(1.0, closed_at - open_at),
          f"{expired}; open {open_at - since:.1f} s, closed {closed_at - since:.1f} s after the token write")
    check("the token is back", write(other, count, 4, struct.pack(">i", 5)) == b"\x00")
    s.close()

    # ---- eight sessions at most ----
    # Sessions the client closed just now are freed at the controller's next poll: open the
    # other seven one by one, again when one is refused because a record is still taken. Each
    # gives its key: a session without one, silent for a second, would be given up to the ninth.
    eight = [other]
    end = time.time() + 30
    while len(eight) < 8 and time.time() < end:
        try:
            eight.append(Session(port))
        except (OSError, ConnectionError, AssertionError):
            time.sleep(0.5)
    check("eight sessions", len(eight) == 8 and all(proto.login(x, 11, KEY) == 0 for x in eight), len(eight))
    # The ninth is shut as soon as CPU A's listener takes it; how soon a loaded host lets the
    # listener run is not the behaviour. So the host is given a minute, and the controller's
    # clock, read on CPU A before the connect and after the close, says it was at once: well
    # under the 22 s of silence after which a ninth wrongly taken as a session would be shut.
    ninth = socket.socket()
    ninth.bind(("127.0.9.20", 0))
    asked = control_time(eight[0])
    try:
        ninth.settimeout(60.0)
        ninth.connect((CPU[0], port))
        got = ninth.recv(1)
        closed = got == b""
    except (ConnectionResetError, BrokenPipeError) as e:
        # Shut with an end of stream and then a reset (no linger): a read between the two sees
        # the end of stream, one after both the reset (EPIPE, the end of stream having come
        # first); the host's timing decides which.
        closed, got = True, e
    except OSError as e:
        closed, got = False, e
    ninth.close()
    try:
        took = control_time(eight[0]) - asked
    except (OSError, proto.ProtocolError):
        took = None   # the session itself given up after 22 s of silence, the ninth still open
    check("ninth closed at once", closed and took is not None and took < 10.0,
          f"{got!r}, {took} s of the controller's clock")
    check("and said with its address", until(lambda: any(
        "QV/TCP connection shut, all eight sessions in use (127.0.9.20)" in l for l in lines), 60), "".join(lines[-10:]))
    check("eight keep working", all(x.req(b"\x00") == b"\x00" for x in eight))
    for x in eight:
        x.close()


if __name__ == "__main__":
    sys.exit(main())
