#!/usr/bin/env python3
"""The run command's simulation mode, field inputs and settings, as a user meets them.

  kzchassis_inputs_test.py KZCHASSIS CASE

bad_input     a table of malformed options, input rows, input files (the run folder's read
              before --inputs), settings files (a value set twice among them), CAN log folders,
              service key files and options given twice that take one value: each gets one line
              naming what is wrong, a non-zero exit (2 for bad input), and nothing is written
sim_mode      with --sim every CPU's application sees the network simulation
              (MASTER.NETSIM_MODE 1); without it the loads are measured and it reads 0
field_input   contact input 1 (the E-stop) closed by a row at the start: after the power-up
              reset no external trip SD_55 is latched, where the open contact latches it; a
              timed row closes it at its time and the voted contact changes then
contacts      timed rows for every contact number and for one kernel alone: each reaches its own
              input on the kernels it names, and only those
settings_all  a settings file reaches the tunables of all three CPUs: the values read on each
              CPU through the service protocol, each CPU's file holds them, no CPU is taken
              in as a pickup; the console says once how many were written
settings_limits  a real and a timer setting at each of their limits taken, just beyond refused;
              run again on a folder, the files made from the defaults only where none was

Values are read through the service protocol with the client of the comms tests.
"""
import calendar
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

EXE = sys.argv[1]
CASE = sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
import chassis_peer  # noqa: E402
import svc_tcp_client as svc  # noqa: E402

BASES = {"sim_mode": "127.0.111.1", "field_input": "127.0.112.1", "settings_all": "127.0.113.1",
         "contacts": "127.0.114.1"}
APP = "6730-5517_g"
FAILED = []
START = "2026-03-04T05:06:07"   # the calendar at the start; the controller's clock counts from it
START_S = calendar.timegm(time.strptime(START, "%Y-%m-%dT%H:%M:%S"))


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else ": " + str(detail)), flush=True)
    if not cond:
        FAILED.append(name)


def app_dir(run_dir, cpu):
    return os.path.join(run_dir, cpu, "HD1", "Harvelin", "Applications")


def until(pred, seconds, every=0.25):
    end = time.time() + seconds
    while time.time() < end:
        try:
            if pred():
                return True
        except (OSError, ConnectionError, AssertionError):
            pass
        time.sleep(every)
    return False


NAMES = None   # the served names of the build under test, fetched once


class Run:
    """The run command in test pace on addresses of this case, with service sessions to its CPUs."""

    def __init__(self, run_dir, seconds, args=()):
        base = BASES[CASE]
        self.run = chassis_peer.Chassis(EXE, run_dir, base, seconds, pace="test", start_time=START,
                                        args=list(args))
        svc.CPU = [base, base[:-1] + "2", base[:-1] + "3"]
        self.sessions = {}
        self.names = None

    def session(self, cpu):
        if cpu not in self.sessions:
            end = time.time() + 60
            while True:
                try:
                    s = svc.Session(self.run.svc_port, cpu)
                    if s.req(b"\x00") == b"\x00":
                        self.sessions[cpu] = s
                        break
                    s.close()
                except (OSError, AssertionError, ConnectionError):
                    pass
                if time.time() > end or self.run.proc.poll() is not None:
                    raise TimeoutError("service of CPU %d" % cpu)
                time.sleep(0.25)
        return self.sessions[cpu]

    def handles(self):
        """The served names' handles. One build serves one interface definition: fetched once
        per test, so a later run's first read is not late by the fetch (in test pace the clock
        does not wait for it)."""
        if self.names is None:
            global NAMES
            if NAMES is None:
                _, NAMES = svc.fetch_sid(self.session(0))
            self.names = NAMES
        return self.names

    def request(self, cpu, body):
        for attempt in range(2):
            try:
                return self.session(cpu).req(body)
            except (OSError, ConnectionError):
                s = self.sessions.pop(cpu, None)   # an idle session expires in test pace
                if s is not None:
                    s.close()
                if attempt == 1:
                    raise

    def read(self, cpu, name, fmt):
        r = self.request(cpu, b"\x23" + struct.pack(">I", self.handles()[name]))
        if r[:1] != b"\x00":
            return None
        if fmt == "bool":
            return r[1]
        return struct.unpack(fmt, r[1:5])[0]

    def at_once(self, cpu, names):
        """The booleans `names` of one CPU, read in one request between two readings of the
        controller's clock: (virtual seconds since the start before them, after them, values).
        They are the values of that span, however slowly the host asks and answers."""
        h = self.handles()
        clock = struct.pack(">I", svc.proto.CONTROL_TIME)
        r = self.request(cpu, b"\x28" + clock + b"".join(struct.pack(">I", h[n]) for n in names) + clock)
        if len(r) != 1 + 2 * 9 + 2 * len(names) or r[0] != 0 or r[1] != 0 or r[-9] != 0 or any(r[10:-9:2]):
            raise AssertionError("batch read answered " + r.hex())
        def when(at):
            return svc.u32(r, at) + svc.u32(r, at + 4) / 1e6 - START_S
        return when(2), when(len(r) - 8), list(r[11:-9:2])

    def elapsed(self):
        """Virtual seconds since the start, by the controller's clock."""
        return svc.control_time(self.session(0)) - START_S

    def all_three(self, name, fmt):
        return [self.read(c, name, fmt) for c in range(3)]

    def stop(self):
        for s in self.sessions.values():
            s.close()
        self.run.stop()


# ---- bad input ----

def bad_input(tmp):
    bad_rows = tmp + "/rows"
    with open(bad_rows, "w") as f:
        f.write("# field rows\ncontact 1 closed\n10s analog 40 4.0\n")
    bad_set = {"unknown": "NO_SUCH.BLOCK.IN 1\n",
               "limits": "# link address\nCNFG_COMMS.PORT1_NET_ADDR.IN 300\n",
               "malformed": "CNFG_COMMS.PORT1_NET_ADDR.IN\n",
               "kind": "CNFG_COMMS.PORT1_NET_ADDR.IN 1.5\n",
               "two": "CNFG_COMMS.PORT1_NET_ADDR.IN 17 18\n",
               "not_setting": "MASTER.NETSIM_MODE.B_NAME 1\n",
               # a pin inside a user block, by the name the service protocol serves
               "ub_limits": "CNFG_BI.BI_02.FUNCT.IN 9999\n",
               "twice": "CNFG_COMMS.PORT1_NET_ADDR.IN 17\n# again\nSHUTDOWNS.PWR_UP_OVRD.DLY_TIME 7.5\n"
                        "CNFG_COMMS.PORT1_NET_ADDR.IN 18\n",
               # one pin under its parent's name and its own, the same value on both lines
               "names": "CNFG_BI.BI_02.FUNCT.IN 5\n# again\n_ub62.FUNCT.IN 5\n",
               # a real within its limits (0 .. 10), written as the service client refuses it
               "hex": "A1_A03_AIO.A3_OKDLY.DLY_TIME 0xA\n",
               "no_digits": "A1_A03_AIO.A3_OKDLY.DLY_TIME .\n",
               # the first entry of the integer tunables: a serial port's baud code, 1 .. 10
               "baud": "A1_A02_CPU.COMM_01.BAUD 11\n"}
    for k, text in bad_set.items():
        with open(tmp + "/set_" + k, "w") as f:
            f.write(text)
    a_file = tmp + "/a_file"
    open(a_file, "w").close()
    keys = {"service_keys": "11 12345\n11 0x\n"}   # a key that is no number
    for k in ("a", "b"):   # two good settings files: only their repetition is wrong
        with open(tmp + "/set_good_" + k, "w") as f:
            f.write("CNFG_COMMS.PORT1_NET_ADDR.IN 17\n")
    # (arguments, the run folder's own files or None, exit code, words the line must hold);
    # RUN stands for the case's run folder. Every run has "--pace test --seconds 5" before them.
    cases = [
        (["--seconds", "abc"], None, 2, ["--seconds", "abc"]),
        (["--seconds", "-1"], None, 2, ["--seconds", "-1"]),
        (["--pace", "fast"], None, 2, ["--pace", "fast"]),
        (["--bogus"], None, 2, ["--bogus"]),
        (["--svc-port", "70000"], None, 2, ["--svc-port", "70000"]),
        # One past the last port, on each port option.
        (["--svc-port", "65536"], None, 2, ["--svc-port", "65536"]),
        (["--modbus-tcp-port", "65536"], None, 2, ["--modbus-tcp-port", "65536"]),
        (["--modbus-udp-port", "65536"], None, 2, ["--modbus-udp-port", "65536"]),
        (["--addr-base", "127.0.1.254"], None, 2, ["--addr-base", "127.0.1.254", "below 254"]),   # C past .255
        (["--run-dir", ""], None, 2, ["--run-dir"]),
        (["--input", "contact 25 closed"], None, 2, ["--input", "contact 25 closed", "1..24"]),
        (["--input", "contact 0 closed"], None, 2, ["--input", "contact 0 closed", "1..24"]),
        (["--input", "contact 1 shut"], None, 2, ["--input", "closed or open"]),
        (["--input", "analog 3 30"], None, 2, ["--input", "analog 3 30", "mA"]),
        (["--input", "speed 5 100"], None, 2, ["--input", "speed 5 100", "1..4"]),
        (["--input", "speed 1 -5"], None, 2, ["--input", "Hz"]),
        (["--input", "1x contact 1 closed"], None, 2, ["--input", "time"]),
        (["--input", "valve 1 10"], None, 2, ["--input", "valve 1 10"]),
        (["--input", "contact 1 closed D"], None, 2, ["--input", "A, B or C"]),
        (["--inputs", bad_rows], None, 2, ["--inputs", bad_rows + " line 3", "analog 40"]),
        (["--inputs", tmp + "/missing"], None, 2, ["--inputs", tmp + "/missing"]),
        ([], {"inputs": "contact 1 closed\nspeed 1 10 Q\n"}, 2, ["inputs line 2", "speed 1 10 Q"]),
        # The run folder's inputs file is read before --inputs: its bad row is the one named.
        (["--inputs", bad_rows], {"inputs": "speed 1 10 Q\n"}, 2, ["inputs line 1", "speed 1 10 Q"]),
        (["--settings", tmp + "/set_unknown"], None, 2, ["set_unknown line 1", "NO_SUCH.BLOCK.IN"]),
        (["--settings", tmp + "/set_limits"], None, 2, ["set_limits line 2", "300", "1 .. 247"]),
        (["--settings", tmp + "/set_malformed"], None, 2, ["set_malformed line 1", "NAME VALUE"]),
        (["--settings", tmp + "/set_kind"], None, 2, ["set_kind line 1", "1.5", "whole number"]),
        (["--settings", tmp + "/set_two"], None, 2, ["set_two line 1", "one value"]),
        (["--settings", tmp + "/set_not_setting"], None, 2, ["set_not_setting line 1", "not a setting"]),
        (["--settings", tmp + "/set_ub_limits"], None, 2, ["set_ub_limits line 1", "9999", "limits"]),
        (["--settings", tmp + "/set_twice"], None, 2, ["set_twice line 4", "CNFG_COMMS.PORT1_NET_ADDR.IN", "line 1"]),
        (["--settings", tmp + "/set_names"], None, 2, ["set_names line 3", "_ub62.FUNCT.IN", "set twice", "line 1"]),
        (["--settings", tmp + "/set_hex"], None, 2, ["set_hex line 1", "0xA", "not a number"]),
        (["--settings", tmp + "/set_no_digits"], None, 2, ["set_no_digits line 1", "\".\"", "not a number"]),
        (["--settings", tmp + "/set_baud"], None, 2, ["set_baud line 1", "11", "1 .. 10"]),
        (["--settings", tmp + "/missing"], None, 2, ["--settings", tmp + "/missing"]),
        (["--can-log", a_file], None, 2, ["--can-log", a_file, "not a folder"]),
        (["--can-log", a_file + "/can"], None, 2, ["--can-log", a_file + "/can"]),
        ([], keys, 2, ["service_keys", "line 2"]),
        (["--run-dir", a_file + "/run"], None, 1, ["run folder", a_file + "/run"]),
        # An option that takes one value, given twice, whatever the values.
        (["--seconds", "7"], None, 2, ["--seconds given 2 times"]),
        (["--run-dir", "RUN", "--run-dir", "RUN"], None, 2, ["--run-dir given 2 times"]),
        (["--settings", tmp + "/set_good_a", "--settings", tmp + "/set_good_b"], None, 2,
         ["--settings given 2 times"]),
        (["--sim", "--sim"], None, 2, ["--sim given 2 times"]),
        (["--svc-port", "7001", "--svc-port", "7001", "--svc-port", "7002"], None, 2, ["--svc-port given 3 times"]),
    ]
    for i, (args, own, rc, words) in enumerate(cases):
        run_dir = "%s/run%d" % (tmp, i)
        if own is not None:
            os.makedirs(run_dir)
            for name, text in own.items():
                with open(run_dir + "/" + name, "w") as f:
                    f.write(text)
                os.chmod(run_dir + "/" + name, 0o600)
        args = [run_dir if a == "RUN" else a for a in args]
        if "--run-dir" not in args:
            args = ["--run-dir", run_dir] + args
        out = subprocess.run([EXE, "--pace", "test", "--seconds", "5"] + args, capture_output=True, text=True,
                             timeout=60)
        lines = out.stderr.strip().splitlines()
        name = " ".join(args[2:] if args[0] == "--run-dir" and len(args) > 2 else args) or "run folder " + " ".join(own)
        check(name + ": exit %d" % rc, out.returncode == rc, "exit %d" % out.returncode)
        check(name + ": one line", len(lines) == 1 and out.stdout == "", out.stderr + out.stdout)
        check(name + ": names it", lines and all(w in lines[0] for w in words), lines)
        written = [] if not os.path.isdir(run_dir) else sorted(os.listdir(run_dir))
        check(name + ": nothing written", written == ([] if own is None else sorted(own)), written)


# ---- simulation mode ----

def sim_mode(tmp):
    for sim in (True, False):
        run_dir = tempfile.mkdtemp(dir=tmp)
        r = Run(run_dir, 120, ["--sim"] if sim else [])
        try:
            mode = "network simulation" if sim else "hardware chassis"
            check("the summary says " + mode, ("kzchassis: " + mode) in r.run.text(), r.run.tail(20))
            # The loads are voted every 401 ticks (about 2 s); read well after the first vote.
            want = [1, 1, 1] if sim else [0, 0, 0]
            got = None

            def settled():
                nonlocal got
                t = r.elapsed()
                got = r.all_three("MASTER.NETSIM_MODE.B_NAME", "bool")
                return t > 8 and got == want
            check("MASTER.NETSIM_MODE on A, B, C %s --sim" % ("with" if sim else "without"),
                  until(settled, 90), "%s; %s" % (got, r.run.tail(20)))
        finally:
            r.stop()


# ---- field inputs ----

def field_input(tmp):
    # Without a row the E-stop contact reads open: SD_55 latches and stays after the power-up
    # reset. Closed from the start: none after it.
    for closed in (False, True):
        run_dir = tempfile.mkdtemp(dir=tmp)
        args = ["--input", "contact 1 closed"] if closed else []
        r = Run(run_dir, 120, args)
        try:
            got = None

            def after_reset():
                # Each CPU's value with the time it was read: all of them after 25 s.
                nonlocal got
                reads = [r.at_once(c, ["SD_MASTR.EVENT55.B_ALARM"]) for c in range(3)]
                got = [values[0] for _, _, values in reads]
                return all(t0 > 25 for t0, _, _ in reads)
            check("read after the power-up reset", until(after_reset, 90), r.run.tail(20))
            want = [0, 0, 0] if closed else [1, 1, 1]
            check("SD_55 on A, B, C with the E-stop %s" % ("closed" if closed else "open"), got == want,
                  "%s; %s" % (got, r.run.tail(20)))
        finally:
            r.stop()

    # A timed row: the voted contact (1 while the E-stop is open) changes at the row's time, on
    # every CPU.
    run_dir = tempfile.mkdtemp(dir=tmp)
    with open(run_dir + "/inputs", "w") as f:
        f.write("# the E-stop closes after 40 s\n40s contact 1 closed\n")
    r = Run(run_dir, 200)
    try:
        # Each reading is bracketed by the clock before and after its three reads (each CPU's
        # value read between two readings of its clock in one request): the change lies after
        # the start of the last open reading and before the end of the first closed one. A
        # loaded host spaces the readings out but cannot move that bracket off the row's time.
        seen = {}   # first and last open reading (start), first closed reading after them (end)

        def watch():
            reads = [r.at_once(c, ["CNFG_DI01.DI01_VAL.B_NAME"]) for c in range(3)]
            t0, t1 = min(x[0] for x in reads), max(x[1] for x in reads)
            v = [x[2][0] for x in reads]
            if v == [1, 1, 1]:
                seen.setdefault("open", t0)
                seen["last_open"] = t0
            elif v == [0, 0, 0] and "open" in seen:
                seen.setdefault("closed", t1)
            return "closed" in seen
        check("the voted contact 1 closes", until(watch, 120, 0.01), "%s; %s" % (seen, r.run.tail(20)))
        check("open before the row's time", seen.get("open", 99) < 40.0, seen)
        # Open no later than the pass that takes the row (10 ms), closed no earlier than the row.
        check("closed at the row's time", seen.get("last_open", 99) < 40.05 and seen.get("closed", 0) >= 40.0, seen)
        m = re.search(r"kzchassis: (\d+\.\d+) s: contact 1 closed on A, B, C", r.run.text())
        check("the console says the change at 40 s", m is not None and abs(float(m.group(1)) - 40.0) < 0.02,
              r.run.tail(30))
    finally:
        r.stop()


# ---- every contact, and one kernel alone ----

def contact_name(kernel, n):
    """What kernel A, B or C reads of contact input n, by the name the controller serves."""
    sheet = 1 if n <= 4 else 2 if n <= 12 else 3
    return "%s1_A04_BI%d.DI_%02d.BIO_BI" % (kernel, sheet, n)


def contacts(tmp):
    # Timed rows close the odd contacts on every kernel, then the even ones (the odd opened
    # again), then open them all and close contact 7 on A alone, 14 on B alone, 21 on C alone.
    # In each phase exactly the contacts its rows name read otherwise than at the start, on
    # the kernels they name: every contact number reaches its own input, and a row for one
    # kernel leaves the other two as they were.
    phases = [0, 20, 35, 50]
    rows = []
    for n in range(1, 25):
        if n % 2:
            rows += ["20s contact %d closed" % n, "35s contact %d open" % n]
        else:
            rows += ["35s contact %d closed" % n, "50s contact %d open" % n]
    alone = {("A", 7), ("B", 14), ("C", 21)}
    rows += ["50s contact %d closed %s" % (n, k) for k, n in sorted(alone)]
    changed = [set(),
               {(k, n) for k in "ABC" for n in range(1, 25) if n % 2},
               {(k, n) for k in "ABC" for n in range(1, 25) if n % 2 == 0},
               alone]
    run_dir = tempfile.mkdtemp(dir=tmp)
    with open(run_dir + "/inputs", "w") as f:
        f.write("\n".join(rows) + "\n")
    r = Run(run_dir, 200)
    try:
        seen = {}
        kn = [(k, n) for k in "ABC" for n in range(1, 25)]
        names = [contact_name(k, n) for k, n in kn]
        r.handles()   # the interface definition first: its download is many requests

        def read_phase(p):
            # All 72 readings in one request, which says when they were taken: within the phase,
            # from a second after its rows on (None: the request came only after the phase).
            t0, t1, values = r.at_once(0, names)
            if t0 < phases[p] + 1:
                return False
            late = p + 1 < len(phases) and t1 >= phases[p + 1]
            seen[p] = None if late else dict(zip(kn, values))
            return True
        for p in range(len(phases)):
            # Asked often: in test pace a pause of the asker lets the clock run ahead.
            check("phase %d read within its time" % p,
                  until(lambda: read_phase(p), 120, 0.01) and seen[p] is not None, r.run.tail(20))
        base = seen.get(0) or {}
        for p in range(1, len(phases)):
            got = seen.get(p) or {}
            differ = {kn for kn in got if got[kn] != base.get(kn)}
            check("phase %d: the contacts its rows name differ, on their kernels alone" % p,
                  bool(got) and differ == changed[p],
                  "unexpected %s, missing %s" % (sorted(differ - changed[p]), sorted(changed[p] - differ)))
    finally:
        r.stop()


# ---- settings ----

def settings_all(tmp):
    run_dir = tempfile.mkdtemp(dir=tmp)
    settings = tmp + "/settings"
    with open(settings, "w") as f:
        f.write("# link 1's slave address and the power-up inhibit\n"
                "CNFG_COMMS.PORT1_NET_ADDR.IN 17   # address\n"
                "\n"
                "SHUTDOWNS.PWR_UP_OVRD.DLY_TIME 7.5\n"
                "CHASSIS.TIME_DIFF.IN 300\n")
    r = Run(run_dir, 120, ["--settings", settings])
    try:
        got = {}

        def read_all():
            got["addr"] = r.all_three("CNFG_COMMS.PORT1_NET_ADDR.IN", ">i")
            got["dly"] = r.all_three("SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", ">f")
            got["diff"] = r.all_three("CHASSIS.TIME_DIFF.IN", ">I")   # a timer's whole seconds
            return r.elapsed() > 5
        check("read on A, B, C", until(read_all, 90), r.run.tail(20))
        check("the integer setting on A, B, C", got.get("addr") == [17, 17, 17], got)
        check("the real setting on A, B, C", got.get("dly") == [7.5, 7.5, 7.5], got)
        check("the timer setting on A, B, C", got.get("diff") == [300, 300, 300], got)
        text = r.run.text()
        check("no CPU taken in as a pickup", "different" not in text and "counts good: AB\n" not in text,
              r.run.tail(30))
        # The console says once how many settings were written, and that the files were made new;
        # the CPUs then start on files that exist. The control identity shows by name, never empty.
        check("one line says what was written", text.count(
            "kzchassis: 3 settings written into the tunables files of CPUs A, B, C "
            "(No existing save-file on A, B, C: made from the defaults)\n") == 1 and
            text.count("No existing save-file") == 1, text[:3000])
        check("each CPU shows the control identity", all(
            "CPU %s: control identity: 6341KV_U1\n" % c in text for c in "ABC") and "event 11" not in text,
            r.run.tail(40))
    finally:
        r.stop()
    for cpu in "ABC":
        path = os.path.join(app_dir(run_dir, cpu), APP + ".ee")
        data = open(path, "rb").read() if os.path.exists(path) else b""
        check("CPU %s's tunables file holds the settings" % cpu,
              struct.pack(">f", 7.5) in data or struct.pack("<f", 7.5) in data, path)


# ---- settings at and beyond their limits ----

def settings_limits(tmp):
    # A real (limits 0 .. 10) and a timer (0 .. 500 s) at each limit are taken; just beyond it,
    # refused with one line naming the line, the value and the limits, and nothing written. A real
    # may be written with an exponent, as a service write (kzsvc) takes it.
    real, timer = "A1_A03_AIO.A3_OKDLY.DLY_TIME", "CHASSIS.TIME_DIFF.IN"
    cases = [(real, "10", None), (real, "10.001", "0 .. 10"), (real, "0", None), (real, "-0.001", "0 .. 10"),
             (real, "1E1", None), (real, "1.0001e+1", "0 .. 10"),
             (timer, "500", None), (timer, "501", "0 .. 500"), (timer, "0", None), (timer, "-1", "0 .. 500")]
    for i, (name, value, limits) in enumerate(cases):
        run_dir, settings = "%s/run%d" % (tmp, i), "%s/set%d" % (tmp, i)
        with open(settings, "w") as f:
            f.write("# a limit\n%s %s\n" % (name, value))
        out = subprocess.run([EXE, "--run-dir", run_dir, "--pace", "test", "--seconds", "1", "--settings", settings],
                             capture_output=True, text=True, timeout=120)
        what = "%s %s" % (name, value)
        if limits is None:
            check(what + ": taken", out.returncode == 0 and
                  "kzchassis: 1 setting written into the tunables files of CPUs A, B, C" in out.stderr,
                  "exit %d: %s" % (out.returncode, out.stderr[-2000:]))
        else:
            lines = out.stderr.strip().splitlines()
            check(what + ": refused with one line", out.returncode == 2 and len(lines) == 1 and
                  all(w in lines[0] for w in ("set%d line 2" % i, name, value, limits)),
                  "exit %d: %s" % (out.returncode, lines))
            check(what + ": nothing written", not os.path.exists(run_dir))
    # Run again on the first case's folder: the line says a file was made from the defaults
    # only for a CPU whose folder had none.
    run_dir, settings = tmp + "/run0", tmp + "/set0"
    for removed, made in (("", ""), ("B", " (No existing save-file on B: made from the defaults)")):
        if removed:
            os.remove(os.path.join(app_dir(run_dir, removed), APP + ".ee"))
        out = subprocess.run([EXE, "--run-dir", run_dir, "--pace", "test", "--seconds", "1", "--settings", settings],
                             capture_output=True, text=True, timeout=120)
        check("again, %s: the line names the CPUs made new" % ("B's file removed" if removed else "every file kept"),
              out.returncode == 0 and "kzchassis: 1 setting written into the tunables files of CPUs A, B, C%s\n" % made
              in out.stderr, "exit %d: %s" % (out.returncode, out.stderr[-2000:]))


def main():
    tmp = tempfile.mkdtemp(prefix="kzchassis_inputs_")
    try:
        {"bad_input": bad_input, "sim_mode": sim_mode, "field_input": field_input,
         "settings_all": settings_all, "settings_limits": settings_limits, "contacts": contacts}[CASE](tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
