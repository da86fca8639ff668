#!/usr/bin/env python3
"""The main Modbus map on the run command, through outside masters.

  maps_chassis_test.py KZCHASSIS [KZ_EE_SETTINGS]

Link 1 of the map serves Modbus TCP on CPU A (its start-up device). mbpoll and pymodbus read
the four tables with the sizes of the map (143 coils, 885 discrete inputs, 315 input registers,
10 holding registers): a read that starts past a table's end is refused with exception 2. A coil
written while the link's write permission is 0 (the configuration's default) is answered and not
taken: the coil and its output MOD.MOD1.BW_V_ stay 0, read by the service client on all three
CPUs. Link 3 (CPU A) and link 4 (CPU B), on their default medium, answer Modbus RTU frames over
UDP port 5002 at their default slave address 2.

In both runs the change token through the service item IFACE_MODE.QUORVANE.LOCK_WRITE and a
session's address in its CPU's session words are checked too (session_checks.py).

With KZ_EE_SETTINGS (the tool that writes the tunables file), each CPU starts on a valid
configuration that uses Modbus and lets link 1 write: the written coil 39 reads back 1 and
MOD.MOD1.BW_V_39 and MOD_BW.BW_CMD.SEL_39 are 1 on all three CPUs; coil 5 gives the global reset
pulse (RESET.RESET) on all three CPUs; coil 1 is the port-1 trip (shutdown SD_03, logged as "SD_03 Trip
Command from Modbus" on all three CPUs). The map takes writes only once the power-up release comes,
which no latched configuration error withholds: on failure the latched errors are listed.

The four tables are also read in full, reads running past a table's end come back padded with 0,
and a sample of named values read through the service protocol is found at its entries (the
register lists).

Exit 77 (skipped) when a peer is missing, unless CI=true.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

EXE = sys.argv[1]
EE_TOOL = sys.argv[2] if len(sys.argv) > 2 else None
SETTINGS = [
    # Modbus in use, link 1 used and allowed to write.
    "CNFG_COMMS.USE_MODBUS.IN=1", "CNFG_COMMS.PORT1_USED.IN=1", "CNFG_COMMS.PORT1_WRT_ENBL.IN=1",
    # The fewest settings of a valid configuration: governor speeds in order under the default
    # overspeed limits (rated 1000, maximum governor 1050, minimum governor 900), a single-coil HP
    # driver on a custom driver, manual start, no steam map (its entry check would judge the
    # empty default map).
    "CNFG_SETPT.CONFIG_A.IN_3=1050", "CNFG_SETPT.CONFIG_A.IN_4=1000", "CNFG_SETPT.CONFIG_A.IN_5=900",
    "CNFG_DRIVER.CONFIG_I.IN_1=2", "SLOTS_A5_A6.HP_CUSTOM.IN=1", "CNFG_START.CONFIG_B.IN_1=1",
    "K_VALS.NO_MAP_USED.IN=1",
]
# The run with writes has its own addresses: both runs of this test may go at once.
BASE = "127.0.74.1" if EE_TOOL else "127.0.72.1"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import FAILED, Chassis, check, pymodbus_client, skip  # noqa: E402

pymodbus, RTU = pymodbus_client()
ModbusTcpClient, ModbusUdpClient = pymodbus.ModbusTcpClient, pymodbus.ModbusUdpClient
if shutil.which("mbpoll") is None:
    skip("mbpoll is not installed")
import svc_tcp_client as svc  # noqa: E402
import session_checks  # noqa: E402


def mbpoll(port, *args):
    # One poll, with a 3 s answer time-out: mbpoll's own 1 s is missed on a loaded host.
    cmd = ["mbpoll", "-m", "tcp", "-a", "1", "-1", "-0", "-o", "3", "-p", str(port)] + list(args) + [BASE]
    return subprocess.run(cmd, capture_output=True, text=True, timeout=20)


def mbpoll_read(port, *args):
    """A poll that must answer: tried three times before its output is taken as the answer."""
    for _ in range(3):
        out = mbpoll(port, *args)
        if values(out):
            break
    return out


def values(out):
    # "[12]: \t34" lines of an mbpoll poll
    vals = {}
    for line in out.stdout.splitlines():
        if line.startswith("["):
            k, v = line.split(":", 1)
            vals[int(k.strip("[]"))] = int(v.split()[0])
    return vals


def write_settings(run_dir):
    """One CPU's tunables file written by the tool, the same file on the other two disks."""
    r = subprocess.run([EE_TOOL, os.path.join(run_dir, "A")] + SETTINGS, capture_output=True, text=True,
                       timeout=60)
    if r.returncode != 0:
        print("FAIL the tunables file is written: " + r.stderr[-500:])
        return False
    rel = None
    for root, _, files in os.walk(os.path.join(run_dir, "A")):
        for f in files:
            if f.endswith(".ee"):
                rel = os.path.relpath(os.path.join(root, f), os.path.join(run_dir, "A"))
    if rel is None:
        print("FAIL the tool wrote no tunables file")
        return False
    for cpu in "BC":
        os.makedirs(os.path.dirname(os.path.join(run_dir, cpu, rel)), exist_ok=True)
        shutil.copy(os.path.join(run_dir, "A", rel), os.path.join(run_dir, cpu, rel))
    return True


def bool_of(r):
    return r[:1] == b"\x00" and any(r[1:])


def takes_writes(sessions, names):
    """After the power-up release, coil 39 reaches the map and the command on every CPU; coil 5
    gives the reset pulse."""
    h = names.get("MOD.OR_INI.OR")
    check("MOD.OR_INI.OR is served", h is not None)
    released = h is not None and svc.until(lambda: not bool_of(svc.read(sessions[0], h)), 20.0)
    check("the map's write hold is released", released)
    if not released:
        return
    mb_write_coil(38, True)
    for name in ("MOD.MOD1.BW_V_39", "MOD_BW.BW_CMD.SEL_39"):
        h = names.get(name)
        check(name + " is served", h is not None)
        if h is None:
            continue
        for cpu, s in enumerate(sessions):
            ok = svc.until(lambda: bool_of(svc.read(s, h)), 3.0)
            check("%s is 1 on CPU %s" % (name, "ABC"[cpu]), ok)
    h = names.get("RESET.RESET.B_NAME")
    check("RESET.RESET.B_NAME is served", h is not None)
    if h is None:
        return
    seen = [False] * 3
    mb_write_coil(4, True)
    end = time.time() + 3.0   # the pulse lasts 1 s
    while time.time() < end and not all(seen):
        for cpu, s in enumerate(sessions):
            seen[cpu] = seen[cpu] or bool_of(svc.read(s, h))
        time.sleep(0.02)
    for cpu in range(3):
        check("coil 5 gives the reset pulse on CPU " + "ABC"[cpu], seen[cpu])
    mb_write_coil(4, False)
    # Coil 1 alone (the one-step shutdown of the default) is the port-1 trip: shutdown SD_03 on
    # every CPU, logged with its text.
    mb_write_coil(0, True)
    for name in ("MOD.MOD1_SW.B_SW", "SHUTDOWNS.SD_03.B_ALARM", "SHUTDOWNS.TRIPSD_LAT.SEL_3"):
        h = names.get(name)
        check(name + " is served", h is not None)
        for cpu, s in enumerate(sessions):
            ok = h is not None and svc.until(lambda: bool_of(svc.read(s, h)), 3.0)
            check("the port-1 trip sets %s on CPU %s" % (name, "ABC"[cpu]), ok)
    mb_write_coil(0, False)


def lists_in_full(port, session, names):
    """All four tables read in full; reads that start inside a table and run past its end padded
    with 0; a sample of named values (read through the service protocol) found at their entries,
    duplicated entries alike, constant-0 and spare entries 0."""
    c = ModbusTcpClient(BASE, port=port, timeout=3)
    c.connect()
    regs = []
    for first in range(0, 315, 100):
        r = c.read_input_registers(first, min(100, 315 - first), slave=1)
        check("pymodbus reads input registers %d.." % first, not r.isError(), r)
        regs += [] if r.isError() else r.registers
    bits = c.read_discrete_inputs(0, 885, slave=1)
    check("pymodbus reads the 885 discrete inputs", not bits.isError(), bits)
    bits = [] if bits.isError() else [1 if b else 0 for b in bits.bits[:885]]
    coils = c.read_coils(0, 143, slave=1)
    check("pymodbus reads the 143 coils", not coils.isError(), coils)
    hold = c.read_holding_registers(0, 10, slave=1)
    check("pymodbus reads the 10 holding registers", not hold.isError() and len(hold.registers) == 10, hold)
    for name, r, want in [
        ("input registers 310..319", c.read_input_registers(310, 10, slave=1), 10),
        ("discrete inputs 880..895", c.read_discrete_inputs(880, 16, slave=1), 16),
        ("coils 140..147", c.read_coils(140, 8, slave=1), 8),
        ("holding registers 8..12", c.read_holding_registers(8, 5, slave=1), 5),
    ]:
        got = [] if r.isError() else (r.registers if hasattr(r, "registers") else r.bits[:want])
        tail = got[-(want // 2):] if len(got) == want else None
        check("pymodbus: %s, past the end read as 0" % name, tail is not None and not any(tail), r)
    c.close()
    full = mbpoll_read(port, "-t", "3", "-r", "200", "-c", "115")
    check("mbpoll reads input registers 200..314", len(values(full)) == 115, full.stdout[-300:])
    if len(regs) != 315 or len(bits) != 885:
        return
    check("mbpoll and pymodbus read the same registers",
          all(regs[k] == v & 0xFFFF for k, v in values(full).items()))

    def real(name):
        h = names.get(name)
        r = svc.read(session, h) if h is not None else b""
        return struct.unpack(">f", r[1:5])[0] if r[:1] == b"\x00" and len(r) >= 5 else None

    def boolean(name):
        h = names.get(name)
        r = svc.read(session, h) if h is not None else b""
        return (1 if any(r[1:]) else 0) if r[:1] == b"\x00" else None

    for entry, name in [(0, "SHUTDOWNS.ANY_SD.B_NAME"), (210, "CNFG_DI01.DI01_VAL.B_NAME"),
                        (114, "MOD.LOCAL_TRIP.B_NAME"), (93, "MOD.USE_ESD1.B_NAME")]:
        v = boolean(name)
        check("discrete input %d carries %s (%s)" % (entry, name, v), v is not None and bits[entry] == v)
    for entry, name in [(12, "IFACE_IN_SPEED.IDLE_1.A_NAME"), (14, "IFACE_IN_SPEED.IDLE_1.A_NAME"),
                        (13, "SPDC.RATED_SPD.A_SW"), (22, "SPDC.RATED_SPD.A_SW"),
                        (206, "MOD_IO_CFG.AI_01_LIST_SEL.A_MUX_N_1")]:
        v, m = real(name), real("MOD.AR_MULTS.LIST_%d" % (entry + 1))
        want = None if v is None or m is None else int(v * m + (0.5 if v * m >= 0 else -0.5)) & 0xFFFF
        check("input register %d carries %s (%s x %s)" % (entry, name, v, m), want is not None and regs[entry] == want,
              regs[entry])
    check("the kept duplicates read alike", all(bits[a] == bits[b] for a, b in
                                               ((5, 8), (6, 11), (70, 123), (110, 111), (125, 126), (158, 159))))
    check("constant-0 and spare entries read 0",
          not any(bits[i] for i in (26, 33, 77, 151, 173, 176, 884)) and
          not any(regs[i] for i in (1, 2, 58, 77, 84, 91, 123, 134, 135, 314)))


def latched_errors(session, names):
    out = []
    for k in range(1, 175):
        h = names.get("CNFG_LATCH.ANY.SEL_%d" % k)
        if h is not None and bool_of(svc.read(session, h)):
            out.append(k)
    return out


MB = {}


def mb_write_coil(index, value):
    c = ModbusTcpClient(BASE, port=MB["port"], timeout=3)
    c.connect()
    r = c.write_coil(index, value, slave=1)
    c.close()
    check("pymodbus writes coil %d: answered" % (index + 1), not r.isError(), r)


def main():
    run_dir = tempfile.mkdtemp(prefix="maps_chassis_")
    if EE_TOOL and not write_settings(run_dir):
        return 1
    chassis = Chassis(EXE, run_dir, BASE, 90)
    proc, svc_port, mb_port = chassis.proc, chassis.svc_port, chassis.mb_port
    try:
        # The slave port starts 2 s after the application.
        end = time.time() + 60
        out = None
        while time.time() < end and proc.poll() is None:
            out = mbpoll(mb_port, "-t", "3", "-r", "0", "-c", "10")
            if out.returncode == 0 and len(values(out)) == 10:
                break
            time.sleep(0.5)
        ok = out is not None and len(values(out)) == 10
        check("mbpoll reads 10 input registers", ok, out.stdout[-500:] if out else "")
        if not ok:
            print("--- the chassis's console (last lines):\n" + chassis.tail(40))
        last = mbpoll_read(mb_port, "-t", "3", "-r", "314", "-c", "1")
        check("mbpoll reads the last input register", values(last) == {314: 0}, last.stdout[-300:])
        past = mbpoll(mb_port, "-t", "3", "-r", "315", "-c", "1")
        check("mbpoll: input register 315 is past the table", 315 not in values(past), past.stdout[-300:])

        c = ModbusTcpClient(BASE, port=mb_port, timeout=3)
        check("pymodbus connects", c.connect())
        reads = [
            ("input registers 310..314", lambda a, n: c.read_input_registers(a, n, slave=1), 310, 5, 315),
            ("holding registers 0..9", lambda a, n: c.read_holding_registers(a, n, slave=1), 0, 10, 10),
            ("coils 0..142", lambda a, n: c.read_coils(a, n, slave=1), 0, 143, 143),
            ("discrete inputs 880..884", lambda a, n: c.read_discrete_inputs(a, n, slave=1), 880, 5, 885),
        ]
        for name, fn, first, count, size in reads:
            r = fn(first, count)
            check("pymodbus reads " + name, not r.isError(), r)
            r = fn(size, 1)
            check("pymodbus: %s start past the table refused with exception 2" % name,
                  r.isError() and getattr(r, "exception_code", None) == 2, r)

        # Links 3 and 4: RTU frames over UDP on kernels A and B.
        for cpu in range(2):
            addr = BASE[:-1] + str(cpu + 1)
            u = ModbusUdpClient(addr, port=5002, framer=RTU, timeout=2, retries=1)
            u.connect()
            r = u.read_input_registers(0, 3, slave=2)
            check("link %d answers RTU over UDP on CPU %s" % (3 + cpu, "AB"[cpu]), not r.isError(), r)
            u.close()

        # Coil 39 (selects remote speed control): taken only where the link may write, once the
        # power-up release has come.
        if not EE_TOOL:
            r = c.write_coil(38, True, slave=1)
            check("pymodbus writes coil 39: answered", not r.isError(), r)
        c.close()
        MB["port"] = mb_port
        svc.CPU = [BASE, BASE[:-1] + "2", BASE[:-1] + "3"]
        sessions = [svc.Session(svc_port, cpu) for cpu in range(3)]
        _, names = svc.fetch_sid(sessions[0])
        lists_in_full(mb_port, sessions[0], names)
        if EE_TOOL:
            before = len(FAILED)
            takes_writes(sessions, names)
            for cpu in "ABC":
                log = os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications", "ae_eventlog.csv")
                text = open(log, errors="replace").read() if os.path.exists(log) else ""
                check("CPU %s logs \"SD_03 Trip Command from Modbus\"" % cpu, "SD_03 Trip Command from Modbus" in text)
            if len(FAILED) > before:
                print("--- configuration errors latched on CPU A: %s" % latched_errors(sessions[0], names))
        else:
            h = names.get("MOD.MOD1.BW_V_39")
            check("MOD.MOD1.BW_V_39 is served", h is not None)
            if h is not None:
                time.sleep(1.0)   # several R160 passes
                for cpu, s in enumerate(sessions):
                    r = svc.read(s, h)
                    check("BW_V_39 stays 0 on CPU " + "ABC"[cpu], r[:1] == b"\x00" and not any(r[1:]), r.hex())
        session_checks.run(svc, svc_port, names, check)
        for s in sessions:
            s.close()
        want = 1 if EE_TOOL else 0
        coils = mbpoll_read(mb_port, "-t", "0", "-r", "38", "-c", "1")
        check("coil 39 reads back %d" % want, values(coils) == {38: want}, coils.stdout[-300:])
    finally:
        chassis.stop()
        shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
