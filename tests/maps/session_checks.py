"""Service-session checks on the real program under the chassis, used by maps_chassis_test.py.

The change token through the item IFACE_MODE.QUORVANE.LOCK_WRITE: a session that takes it is the
only one that may write until it gives it back. A session's client address shows on the CPU it
is connected to, in IFACE_MODE.QUORVANE.IP_ADDR_k, within an R80 pass.
"""
import socket
import struct


def _u32(r):
    return struct.unpack(">I", r[1:5])[0] if len(r) >= 5 and r[:1] == b"\x00" else None


def run(svc, port, names, check):
    token = names.get("IFACE_MODE.QUORVANE.LOCK_WRITE")
    check("IFACE_MODE.QUORVANE.LOCK_WRITE is served", token is not None)
    # An operator setting any session may write (write level 0); 0 is its default.
    item = names.get("CNFG_AI.AI_01.HW_FLTR_MASK.IN")
    check("CNFG_AI.AI_01.HW_FLTR_MASK.IN is served", item is not None)
    if token is None or item is None:
        return
    a, b = svc.Session(port, 0), svc.Session(port, 0)
    try:
        check("B may write while nobody holds the token", svc.write(b, item, 1, b"\x00") == b"\x00")
        check("A takes the token", svc.write(a, token, 1, b"\x01") == b"\x00")
        r = svc.write(b, item, 1, b"\x00")
        check("B's write is refused while A holds the token", r == b"\x04", r.hex())
        check("A may write", svc.write(a, item, 1, b"\x00") == b"\x00")
        check("A gives the token back", svc.write(a, token, 1, b"\x00") == b"\x00")
        r = svc.write(b, item, 1, b"\x00")
        check("B may write again", r == b"\x00", r.hex())

        # A's client address in one of the eight session words of CPU A.
        own = struct.unpack(">I", socket.inet_aton(a.s.getsockname()[0]))[0]
        keys = ["IFACE_MODE.QUORVANE.IP_ADDR_%d" % k for k in range(1, 9)]
        handles = [names.get(k) for k in keys]
        check("the session addresses are served", all(h is not None for h in handles))
        if all(h is not None for h in handles):
            seen = svc.until(lambda: own in [_u32(svc.read(a, h)) for h in handles], 2.0)
            check("A's address shows in CPU A's session words", seen, hex(own))
    finally:
        a.close()
        b.close()
