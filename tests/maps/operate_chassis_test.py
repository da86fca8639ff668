#!/usr/bin/env python3
"""Running the turbine from the run command, as a user would: the ready configuration
(configs/turbine.settings, configs/turbine.inputs), values read through the service protocol and
commands given by Modbus coils on link 1, which a poller keeps alive.

  operate_chassis_test.py KZCHASSIS REPO_ROOT

Run 1, simulation (--sim): simulation entered by its service command while the unit is tripped;
reset (coil 5) and start (coil 6); the simulated speed settles at minimum governor within 1 rpm.
CPU B is killed with the turbine at speed: no trip, A and C keep the speed; B restarts and
rejoins with the speed and no trip. Then the Modbus trip (coil 1) is held 20 s: each CPU's trend
logger writes TREND_DLOG1.log holding the samples before the trip. The three section hashes are
equal at the end.

Run 2, the demonstration (kzdemo on a --sim run): at least three cycles of start, maximum
governor, trip and reset, the same events in the three event logs.

Run 3, without simulation: the E-stop closed by the inputs file; reset and start ramp the
reference; a raise held on link 1 moves it at the fast off-line rate and stops at maximum governor;
contacts 2 and 3 (the breakers) closed by timed rows give the plant simulator's load; a timed row
opening the E-stop trips SD_55 and drops the trip relay.

OPERATE_RUNS (sim, demo, field, or a list of them; all by default) chooses the runs: ctest runs
each as a test of its own.

Exit 77 (skipped) when pymodbus is missing, unless CI=true.
"""
import calendar
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

EXE, ROOT = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
sys.path.insert(0, os.path.join(ROOT, "tools", "kzsvc"))
from chassis_peer import FAILED, Chassis, check, pymodbus_client  # noqa: E402
import svc_proto as proto  # noqa: E402

pymodbus, _ = pymodbus_client()
SETTINGS = os.path.join(ROOT, "configs", "turbine.settings")
INPUTS = os.path.join(ROOT, "configs", "turbine.inputs")
KEY = "11 0x5EC0DE11\n"   # installation data of the run folder
STATE = {"names": None}
START = "2026-03-04T05:06:07"   # the calendar at the start of every run
START_EPOCH = calendar.timegm(time.strptime(START, "%Y-%m-%dT%H:%M:%S"))


class Run:
    """One chassis run with service sessions on its three CPUs and link 1 kept polled."""

    def __init__(self, base, seconds, args):
        self.dir = tempfile.mkdtemp(prefix="operate_")
        with open(os.path.join(self.dir, "service_keys"), "w") as f:
            f.write(KEY)
        os.chmod(os.path.join(self.dir, "service_keys"), 0o600)
        self.base = base
        self.addr = [base, base[:-1] + "2", base[:-1] + "3"]
        self.chassis = Chassis(EXE, self.dir, base, seconds, pace="test", start_time=START, args=args)
        self.s = [None, None, None]
        self.polled = 0   # answered polls
        self.pending, self.written = None, None   # a coil write for the poller, and its answer
        self.polling = True
        self.poller = threading.Thread(target=self._poll, daemon=True)
        self.poller.start()

    def _poll(self):
        # Link 1 takes writes only while polled: a link quiet for its time-out answers a write
        # without taking it. A coil is written on the poller's own connection (the link serves
        # one client at a time) right after an answered poll, so no span of controller time
        # passes between them however slow the host.
        c = pymodbus.ModbusTcpClient(self.base, port=self.chassis.mb_port, timeout=2)
        while self.polling:
            try:
                if not c.connected:
                    c.connect()
                if not c.read_input_registers(0, 1, slave=1).isError():
                    self.polled += 1
                    if self.pending is not None:
                        n, on = self.pending
                        self.pending = None
                        try:
                            self.written = c.write_coil(n - 1, on, slave=1)
                        except Exception as e:   # noqa: BLE001
                            self.written = e
            except Exception:   # the link starts some seconds after the CPUs
                pass
            time.sleep(0.1)
        c.close()

    def session(self, cpu):
        end = time.time() + 60
        while True:
            try:
                s = proto.Session(self.addr[cpu], self.chassis.svc_port)
                check("login on CPU %s" % "ABC"[cpu], proto.login(s, 11, 0x5EC0DE11) == 0)
                return s
            except OSError:
                if time.time() > end or self.chassis.proc.poll() is not None:
                    raise
                time.sleep(0.2)

    def connect(self):
        for cpu in range(3):
            self.s[cpu] = self.session(cpu)
        if STATE["names"] is None:
            blob = proto.read_sid(self.s[0])
            with proto.KeepAlive(self.s[0]):
                import gzip
                STATE["names"] = proto.sid_names(gzip.decompress(blob).decode("utf-8-sig"))
        self.keepalive = [proto.KeepAlive(s, 0.2).__enter__() for s in self.s[1:]]

    def value(self, name, cpu=0):
        h = STATE["names"][name]
        r = proto.read(self.s[cpu], h)
        if r[:1] != b"\x00":
            return None
        text = proto.decode(proto.wire_type(h), r[1:])
        return float(text) if proto.wire_type(h) == 32 else int(text)

    def write(self, name, value):
        h = STATE["names"][name]
        return proto.write(self.s[0], h, proto.wire_type(h), proto.encode(proto.wire_type(h), str(value)))[0]

    def now(self):
        """Seconds since the start of the run, on the controller's clock."""
        return proto.control_time(self.s[0]) - START_EPOCH

    def wait(self, cond, seconds):
        """Polls cond for that many seconds of controller time; True once it holds."""
        end = self.now() + seconds
        while self.now() < end:
            if cond():
                return True
            time.sleep(0.05)   # each look costs CPU A a request: few enough to leave it its pace
        return cond()

    def sleep(self, seconds):
        self.wait(lambda: False, seconds)

    def coil(self, n, on):
        self.written = None
        self.pending = (n, on)
        end = time.time() + 60
        while self.written is None and time.time() < end:
            time.sleep(0.02)
        r = self.written
        check("coil %d written %d" % (n, on), r is not None and not isinstance(r, Exception) and not r.isError(), r)

    def pulse(self, n):
        self.coil(n, True)
        self.sleep(1.0)
        self.coil(n, False)

    def log(self, cpu):
        path = os.path.join(self.dir, cpu, "HD1", "Harvelin", "Applications", "ae_eventlog.csv")
        return open(path, errors="replace").read() if os.path.exists(path) else ""

    def hashes(self):
        m = re.findall(r"section hashes at shared tick \d+: A (\w+), B (\w+), C (\w+)", self.chassis.text())
        return m[-1] if m else None

    def end(self, until=lambda: True):
        """Stops the run (as Ctrl-C does: the CPUs stop in order, the section hashes are shown)
        once until() holds, or takes its end when it ends by itself first. No host-time limit:
        how much controller time a host second carries depends on the build and the host (the
        test's timeout bounds it)."""
        first = not getattr(self, "ended", False)
        self.ended = True
        self.polling = False
        for k in getattr(self, "keepalive", []):
            k.__exit__()
        while self.chassis.proc.poll() is None and not until():
            time.sleep(0.2)
        for s in self.s:
            if s is not None:
                s.close()
        self.chassis.stop()
        if first:
            # The settings reach every CPU's tunables: no CPU starts on values of its own.
            text = self.chassis.text()
            check("the three CPUs start on the same tunables", "EEproms that are different" not in text,
                  [l for l in text.splitlines() if "EEproms" in l][:3])

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def near(a, b, tol):
    return a is not None and b is not None and abs(a - b) <= tol


def reset_and_start(run):
    # The power-up trip latches some 8 s after the start; a reset before it clears nothing.
    run.wait(lambda: run.now() > 12, 30)
    run.pulse(5)
    check("the reset clears every trip", run.wait(lambda: run.value("SHUTDOWNS.ANY_SD.B_NAME") == 0, 10),
          "first trip %s" % run.value("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"))
    # A start is taken once the start logic sees no stop condition.
    run.wait(lambda: run.value("START.OR_SD.OR") == 0, 10)
    run.sleep(2)
    run.pulse(6)
    check("the start is taken", run.wait(lambda: run.value("START.RUN_CMD.LATCH_R") == 1, 5))


def trend_file(run, cpu):
    """(trigger seconds, samples of the first record) of a CPU's TREND_DLOG1.log, or None."""
    path = os.path.join(run.dir, cpu, "HD1", "Harvelin", "Applications", "TREND_DLOG1.log")
    if not os.path.exists(path):
        return None
    d = open(path, "rb").read()
    header = struct.unpack(">i", d[44:48])[0]
    seconds, _, records = struct.unpack(">iii", d[72:84])
    at = 48 + header + 4
    for _ in range(3):   # label, name, type
        at = d.index(b"\x00", at) + 1
    samples = struct.unpack(">i", d[at + 4:at + 8])[0] if records else 0
    return seconds, samples


def simulation_run():
    # The turbine reaches maximum governor some 165 s into the run; B is killed 25 s later.
    run = Run("127.0.76.1", 380, ["--sim", "--settings", SETTINGS, "--fault", "190s kill B",
                                  "--fault", "220s restart B"])
    try:
        run.connect()
        check("network simulation mode on every CPU",
              all(run.value("MASTER.NETSIM_MODE.B_NAME", c) == 1 for c in range(3)))
        check("simulation command taken", run.write("SPEED_SIM.INTERNAL_SIM.IN_1", 1) == 0)
        check("simulation entered", run.wait(lambda: run.value("SPEED_SIM.ENA__SIM.B_NAME") == 1, 5))
        reset_and_start(run)
        min_gov = run.value("CNFG_SETPT.MIN_GOV.A_NAME")
        check("minimum governor is the configured 900 rpm", min_gov == 900.0, min_gov)
        speed = lambda c=0: run.value("MPU.TURB_SPD.A_NAME", c)  # noqa: E731
        settled = run.wait(lambda: near(speed(), min_gov, 1.0), 180)
        samples = []
        if settled:
            t = run.now()
            while run.now() - t < 10:
                samples.append(speed())
                run.sleep(0.5)
        check("the simulated speed settles at minimum governor within 1 rpm",
              settled and all(near(v, min_gov, 1.0) for v in samples), "%s, %s" % (speed(), samples[-5:]))
        ref = lambda: run.value("IFACE_OUT_SPEED.SPEED_REF.A_NAME")  # noqa: E731
        max_gov = run.value("CNFG_SETPT.MAX_GOV.A_NAME")
        # A raise held on link 1.
        run.coil(10, True)
        run.wait(lambda: ref() > min_gov + 5, 20)
        rate = run.value("SPDC.FSPD_OFLIN.SAMP_TUNE")
        run.sleep(3)   # past the change to the fast rate
        t0, r0 = run.now(), ref()
        run.sleep(2)
        t1, r1 = run.now(), ref()
        slope = (r1 - r0) / (t1 - t0) if None not in (r0, r1) and t1 > t0 else None
        check("a held raise moves the reference at the fast off-line rate", slope is not None and
              r1 < max_gov and abs(slope - rate) < 0.1 * rate, (slope, rate, r0, r1))
        check("the raise stops at maximum governor", run.wait(lambda: ref() == max_gov, 30), ref())
        run.sleep(3)
        check("and stays there", ref() == max_gov and run.value("SHUTDOWNS.ANY_SD.B_NAME") == 0, ref())
        run.coil(10, False)
        check("the speed follows to maximum governor", run.wait(lambda: near(speed(), max_gov, 1.0), 60), speed())
        # CPU B is killed at 190 s and restarted at 220 s, the turbine at maximum governor.
        run.wait(lambda: run.now() > 195, 200)
        run.s[1] = None
        down = [(speed(0), speed(2), run.value("SHUTDOWNS.ANY_SD.B_NAME", 0), run.value("SHUTDOWNS.ANY_SD.B_NAME", 2))]
        while run.now() < 215:
            down.append((speed(0), speed(2), run.value("SHUTDOWNS.ANY_SD.B_NAME", 0),
                         run.value("SHUTDOWNS.ANY_SD.B_NAME", 2)))
            run.sleep(1)
        check("with B down: no trip, A and C keep the speed",
              all(near(a, max_gov, 1.0) and near(c, max_gov, 1.0) and sa == 0 and sc == 0 for a, c, sa, sc in down),
              down[-3:])
        run.wait(lambda: run.now() > 222, 60)

        def b_runs():
            # B's sessions end while it takes the running CPUs' state over: a new one then.
            try:
                if run.s[1] is None:
                    run.s[1] = proto.Session(run.addr[1], run.chassis.svc_port)
                return near(speed(1), max_gov, 1.0) and run.value("SHUTDOWNS.ANY_SD.B_NAME", 1) == 0
            except OSError:
                run.s[1] = None
                return False
        check("B rejoins with the speed and no trip", run.wait(b_runs, 40), run.s[1] and speed(1))
        # The Modbus trip, held 20 s at speed: the trend logger stops and writes its file.
        run.wait(lambda: run.now() > 260, 60)
        tripped = time.time()
        run.coil(1, True)
        check("the Modbus trip trips", run.wait(lambda: run.value("SHUTDOWNS.ANY_SD.B_NAME") == 1, 3))
        run.sleep(21)
        run.coil(1, False)
        # The run is stopped once each CPU has written its trend file (3 s after the 20 s of trip).
        path = lambda c: os.path.join(run.dir, c, "HD1", "Harvelin", "Applications", "TREND_DLOG1.log")  # noqa: E731
        run.end(lambda: all(os.path.exists(path(c)) and os.path.getmtime(path(c)) > tripped for c in "ABC"))
        # A and C ran through; B rejoined and collects again from its rejoin.
        for cpu in "ABC":
            f = trend_file(run, cpu)
            check("CPU %s's trend file holds the samples before the trip and their time" % cpu,
                  f is not None and f[0] != 0 and f[1] > 0, f)
        h = run.hashes()
        check("the three CPUs' sections hash equal", h is not None and h[0] == h[1] == h[2], h)
        text = run.chassis.text()
        check("B is removed and rejoins", "CPU A counts good: AC" in text and text.count("counts good: ABC") >= 6)
    finally:
        run.end()
        if FAILED:
            print("--- console (last lines):\n" + run.chassis.tail(25))
        run.remove()


def demo_run():
    run = Run("127.0.77.1", 800, ["--sim", "--settings", SETTINGS])
    try:
        # kzdemo works through the service protocol alone: the poller keeps link 1 the whole time.
        demo = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "kzsvc", "kzdemo"), "--addr-base", run.base,
                               "--port", str(run.chassis.svc_port), "--run-dir", run.dir],
                              capture_output=True, text=True, timeout=120,
                              env=dict(os.environ, XDG_CACHE_HOME=os.path.join(run.dir, "cache")))
        check("kzdemo starts the demonstration", demo.returncode == 0, demo.stdout + demo.stderr)

        def cycles(text):
            after = text.split("ALM_001 Internal HW Simulation Enabled", 1)[-1]
            return [after.count("SD_34 Tunable Trip"), after.count("All events cleared")]
        # Three cycles end some 500 s into the run; its 800 s leave room for a late start.
        run.end(lambda: all(min(cycles(run.log(c))) >= 3 for c in "ABC"))
        logs = [run.log(c) for c in "ABC"]
        for cpu, text in zip("ABC", logs):
            check("CPU %s: three cycles of start, maximum governor, trip and reset" % cpu,
                  min(cycles(text)) >= 3, cycles(text))
        check("the three event logs are the same", logs[0] == logs[1] == logs[2])
        h = run.hashes()
        check("the three CPUs' sections hash equal after the demonstration", h is not None and h[0] == h[1] == h[2], h)
    finally:
        run.end()
        if FAILED:
            print("--- console (last lines):\n" + run.chassis.tail(25))
        run.remove()


def field_run():
    # The reference reaches minimum governor some 115 s into the run; the breakers close 35 s later.
    run = Run("127.0.78.1", 230, ["--settings", SETTINGS, "--inputs", INPUTS, "--input", "150s contact 2 closed",
                                  "--input", "152s contact 3 closed", "--input", "200s contact 1 open"])
    try:
        run.connect()
        reset_and_start(run)
        ref = lambda: run.value("IFACE_OUT_SPEED.SPEED_REF.A_NAME")  # noqa: E731
        a = ref()
        run.sleep(5)
        b = ref()
        check("the reference ramps after the start", a is not None and b is not None and b > a + 20, (a, b))
        min_gov = run.value("CNFG_SETPT.MIN_GOV.A_NAME")
        check("the reference reaches minimum governor", run.wait(lambda: ref() == min_gov, 150), ref())
        # Breakers closed by timed rows at 150 s and 152 s.
        check("breakers open: the simulated load is its open value",
              run.value("EXTRACT_SIM.KW_LOAD_SIM.A_NAME") == run.value("EXTRACT_SIM.GEN_LOAD_A_SW.NC"))
        run.wait(lambda: run.value("CNFG_DI03.DI03_VAL.B_NAME") == 1, 150)
        run.sleep(1)
        contacts = (run.value("BI_MUX.GEN_BRKR_CONT.B_NAME"), run.value("BI_MUX.UTL_BRKR_CONT.B_NAME"),
                    run.value("CNFG_DI02.DI02_VAL.B_NAME"), run.value("CNFG_DI03.DI03_VAL.B_NAME"))
        check("the breaker contacts read closed", contacts[:2] == (1, 1), contacts)
        held, s, top = (run.value("EXTRACT_SIM.SAMP_HOLD.OUT_1"), run.value("EXTRACT_SIM.SPD_LAG_LAG_2.LAG_2"),
                        run.value("IFACE_IN_SPEED.MAX_LOAD.A_NAME"))
        load = run.value("EXTRACT_SIM.KW_LOAD_SIM.A_NAME")
        want = None if None in (held, s, top) or held >= 100 else top * (s - held) / (100 - held)
        check("breakers closed: the load follows the speed demand from its value at the closing",
              want is not None and near(load, want, 0.01 * top + 0.01), (load, want, held, s, top))
        relay = run.value("BO_MUX.TRIP_RLY.B_NAME")
        check("the opened E-stop trips SD_55", run.wait(lambda: run.value("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM") == 55, 90),
              (run.now(), run.value("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM")))
        # The relay is driven in a later 10 ms pass than the one that latches the trip: a slow host's
        # controller may answer the two reads from either side of it.
        dropped = run.wait(lambda: run.value("BO_MUX.TRIP_RLY.B_NAME") == 0, 1)
        check("and drops the trip relay", relay == 1 and dropped, (relay, run.value("BO_MUX.TRIP_RLY.B_NAME")))
    finally:
        run.end()
        if FAILED:
            print("--- console (last lines):\n" + run.chassis.tail(25))
        run.remove()


def main():
    which = os.environ.get("OPERATE_RUNS", "sim,demo,field").split(",")
    threads = []
    serial = os.environ.get("OPERATE_PARALLEL") is None

    def guarded(name, fn):
        began = time.time()
        try:
            fn()
        except Exception as e:   # a run that breaks off is a failure, not a silent pass
            import traceback
            traceback.print_exc()
            check("the %s run completes" % name, False, repr(e))
        print("the %s run took %.0f s" % (name, time.time() - began), flush=True)

    for name, fn in (("sim", simulation_run), ("demo", demo_run), ("field", field_run)):
        if name in which:
            threads.append(threading.Thread(target=guarded, args=(name, fn)))
            threads[-1].start()
            if serial:   # one chassis at a time keeps each at its test pace
                threads[-1].join()
    for t in threads:
        t.join()
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
