#!/usr/bin/env python3
"""The run command as a user meets it.

  kzchassis_test.py KZCHASSIS CASE

port_taken  a port a CPU needs is held by another program: the start stops with one line
            naming the CPU, the address and the port
low_ports   run without the right to ports below 1024: the service and Modbus TCP ports that
            no option gives move 20000 up (the summary shows them), one an option gives is kept,
            and a low one given stops the start with one line naming it
bad_fault   a malformed --fault row: one clear line, nothing started
can_log     the CAN capture of an 11 s run reads back with python-can's log reader, frame for
            frame as written
fault_run   40 s with B killed at 10 s and restarted at 15 s: B is removed, rejoins (its mask line
            shows its new life's mask, not the last one's), and the
            three CPUs hash their sections equal at the end
fault_hold  20 s with C frozen at 13 s for 2 s: frozen at 13 s, removed by A and B while frozen,
            thawed at 15 s (the hold counts from the fault's time, not from the run's start); a CPU
            still frozen at the end of a run stops in order
held_clock  the CPUs stopped from outside hold the clock: one SIGTERM still ends the run (each
            CPU ended after a second of its turn in the stop, and said, exit 1), and two signals
            that are both there before the run command looks end it at once; with the spawner
            stopped from outside one SIGTERM ends it too, also while the chassis waits for that
            spawner to reap a killed CPU; two signals while a save is under way end the run at
            once, with the line of the save lost and exit 1; nothing is left running after any of them
running_stop  a run that ends with the turbine at speed: each CPU says once that it cannot stop,
            then the chassis ends it
held_cpu_test, held_cpu_real  (test and real pace) the plant as wired, its probe at speed: C stopped from
            outside for 2 s is removed by nobody; B stopped from outside is ended once it has kept
            its turn for the bound, A and C remove it and keep running (the speed on both, Modbus
            answered on A), a restart row rejoins it, and the three hash their sections equal at
            the end
skew_scan_test, skew_scan_real  (test and real pace, the ready configuration in real pace) C's, B's
            and A's ticks in turn 1.020 to 1.050 ms early, just past the millisecond the others wait
            at a rendezvous for a third, each CPU's run begun at another point of the tick: every
            switch acts at its row's time, nobody is removed, and the three hash equal at the end
            (KZ_TEST_CONSOLE=FILE keeps the run's whole console there)
keep_waiting  with --keep-waiting, a CPU stopped from outside for longer than the bound and the
            clock's watchdog (made 2 s) is waited for: nobody is ended or removed, and the run
            goes on once it is let go; without it the same hold ends the run at the watchdog
held_host   (test pace) B's fsyncs each held 3 s by a busy disk (its start-up's writes), and B
            stopped 3 s with the whole run stopped from outside 6 s in the middle (a stall of the
            host, the chassis's own clock master with it) remove nobody; B then stopped 4.6 s and
            let run 0.3 s, again and again, is ended once stopped 5 s within 10 s, with a line
            saying so
pickup_stop the run stopped at moments of a killed and restarted CPU's pickup (before any CPU
            started, while it starts, while it waits to be taken in, just after it is back; by
            --seconds in test pace, by one SIGINT in both paces): A and C stop in order, B with
            them or, once they have stopped, ended with the line that says where it was, within
            a few seconds of the run's clock; nothing left running
side_by_side  two chassis on two address bases: each CPU of each answers the service client
            of the comms tests on its own address; a third on the first one's addresses stops
            with the one line

Each case runs on addresses of its own, so it runs beside other chassis on the machine.
Exit 77 (skipped) when a reader is missing, unless CI=true.
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

EXE = sys.argv[1]
CASE = sys.argv[2]
BASES = {"port_taken": "127.0.61.1", "bad_fault": "127.0.62.1", "can_log": "127.0.63.1",
         "fault_run": "127.0.64.1", "side_by_side": "127.0.65.1", "side_by_side_2": "127.0.66.1",
         "event_date": "127.0.67.1", "fault_hold": "127.0.68.1", "held_clock": "127.0.69.1",
         "pickup_stop": "127.0.70.1", "running_stop": "127.0.71.1", "held_cpu_test": "127.0.72.1",
         "held_cpu_real": "127.0.73.1", "keep_waiting": "127.0.74.1", "held_host": "127.0.75.1",
         "low_ports": "127.0.80.1", "skew_scan_test": "127.0.85.1", "skew_scan_real": "127.0.86.1"}
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comms"))
from chassis_peer import children, cpu_processes, free_port, proc_stat  # noqa: E402


def cpu_addr(base, cpu):
    a = base.split(".")
    return ".".join(a[:3] + [str(int(a[3]) + cpu)])


def run(args, run_dir, timeout=240, pace="test"):
    # A port chosen here can be taken by another process before the chassis binds it: the chassis
    # then stops at once with its one-line port error, and the run is made again on new ports.
    # A port the case gives itself is never replaced.
    base = BASES[CASE]
    for attempt in range(5):
        ports = [x for o in ("--svc-port", "--modbus-tcp-port", "--modbus-udp-port") if o not in args
                 for x in (o, str(free_port(base)))]
        cmd = [EXE, "--run-dir", run_dir, "--pace", pace, "--addr-base", base] + ports + \
            ["--start-time", "2026-03-04T05:06:07"] + args
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
        if "--svc-port" in args or out.returncode != 1 or "cannot open" not in out.stderr:
            return out
    return out


def fail(why, out=None):
    print("FAIL: " + why)
    if out is not None:
        print("--- stdout\n" + out.stdout[-4000:] + "\n--- stderr\n" + out.stderr[-4000:])
    sys.exit(1)


def port_taken(tmp):
    base = BASES[CASE]
    b = cpu_addr(base, 1)
    held = socket.socket()
    held.bind((b, 0))
    held.listen(1)
    port = held.getsockname()[1]
    out = run(["--seconds", "5", "--svc-port", str(port)], tmp)
    held.close()
    lines = out.stderr.strip().splitlines()
    if out.returncode != 1 or len(lines) != 1:
        fail("expected exit 1 and one line, got %d and %d lines" % (out.returncode, len(lines)), out)
    line = lines[0]
    for part in ("CPU B", b, "port %d" % port):
        if part not in line:
            fail("the line does not name " + part + ": " + line)
    if "running" in out.stderr or os.path.exists(os.path.join(tmp, "A")):
        fail("the chassis started", out)


def low_ports(tmp):
    # The right to ports below 1024 taken away (CAP_NET_BIND_SERVICE dropped, as a user runs it).
    base = BASES[CASE]
    drop = ["setpriv", "--bounding-set", "-net_bind_service"]
    if subprocess.run(drop + ["true"], capture_output=True).returncode != 0:
        drop = []   # not root: a user has no such right anyway
    probe = subprocess.run(drop + [sys.executable, "-c", "import socket; socket.socket().bind((%r, 502))" % base],
                           capture_output=True)
    if probe.returncode == 0:
        print("every user may bind ports below 1024 here: skipped")
        sys.exit(77)
    svc, tcp, udp = (str(free_port(base)) for _ in range(3))
    # (options, the ports the summary then shows for service, Modbus TCP and Modbus RTU in UDP,
    # or the low port the one line names)
    cases = ((["--modbus-udp-port", udp], ("20666", "20502", udp), None),
             (["--modbus-udp-port", udp, "--modbus-tcp-port", tcp], ("20666", tcp, udp), None),
             (["--modbus-udp-port", udp, "--svc-port", svc], (svc, "20502", udp), None),
             (["--modbus-udp-port", udp, "--svc-port", "666"], None, "666"),
             (["--modbus-udp-port", udp, "--modbus-tcp-port", "502"], None, "502"))
    for n, (opts, shown, refused) in enumerate(cases):
        run_dir = os.path.join(tmp, "run%d" % n)
        out = subprocess.run(drop + [EXE, "--run-dir", run_dir, "--pace", "test", "--seconds", "1",
                                     "--addr-base", base] + opts, capture_output=True, text=True, timeout=120)
        if refused is not None:
            lines = out.stderr.strip().splitlines()
            if out.returncode != 1 or len(lines) != 1 or "CPU A" not in lines[0] or \
                    "port %s " % refused not in lines[0] or os.path.exists(os.path.join(run_dir, "A")):
                fail("%s: expected exit 1 and one line naming port %s, nothing started" % (opts, refused), out)
            continue
        want = "TCP %s service protocol, %s Modbus TCP;" % shown[:2]
        summary = [l for l in out.stderr.splitlines() if re.match(r"kzchassis: CPU .: \d", l)]
        if out.returncode != 0 or len(summary) != 3 or not all(want in l for l in summary) or \
                "%s Modbus RTU in UDP" % shown[2] not in summary[0]:
            fail("%s: the summary does not show %s and UDP %s" % (opts, want, shown[2]), out)


def bad_fault(tmp):
    out = run(["--seconds", "5", "--fault", "10s kill B", "--fault", "10s kil B"], tmp)
    lines = out.stderr.strip().splitlines()
    if out.returncode != 2 or len(lines) != 1 or '"10s kil B"' not in lines[0] or "none of" not in lines[0]:
        fail("expected exit 2 and one line about the row", out)
    if os.path.exists(os.path.join(tmp, "A")):
        fail("the chassis started", out)


def can_log(tmp):
    try:
        import can
    except ImportError:
        if os.environ.get("CI") == "true":
            fail("python3-can is missing")
        print("python3-can missing: skipped")
        sys.exit(77)
    logs = os.path.join(tmp, "can")
    out = run(["--seconds", "11", "--can-log", logs], os.path.join(tmp, "run"))
    if out.returncode != 0:
        fail("the run failed", out)
    line_re = re.compile(r"^\((\d{10})\.(\d{6})\) (can\d) ([0-9A-F]{3}|[0-9A-F]{8})#((?:[0-9A-F]{2})*|R)$")
    total = 0
    for bus in range(3):
        path = os.path.join(logs, "can%d.log" % bus)
        with open(path) as f:
            text = [l.rstrip("\n") for l in f]
        read = list(can.CanutilsLogReader(path))
        if len(read) != len(text):
            fail("%s: %d lines, %d frames read back" % (path, len(text), len(read)))
        last = -1.0
        for line, msg in zip(text, read):
            m = line_re.match(line)
            if not m:
                fail("%s: not a can-utils log line: %s" % (path, line))
            sec = int(m.group(1)) + int(m.group(2)) / 1e6
            data = bytes.fromhex(m.group(5)) if m.group(5) != "R" else b""
            if (abs(msg.timestamp - sec) > 1e-6 or msg.channel != "can%d" % bus
                    or msg.arbitration_id != int(m.group(4), 16)
                    or msg.is_extended_id != (len(m.group(4)) == 8) or bytes(msg.data) != data
                    or msg.is_remote_frame != (m.group(5) == "R")):
                fail("%s: read back differently: %s -> %s" % (path, line, msg))
            if sec < last or sec > 11.1:
                fail("%s: time stamps out of order or past the run: %s" % (path, line))
            last = sec
        total += len(read)
    # The CANopen network ports of the first two buses each send a boot-up frame (COB-id 0x700
    # plus the node id, one data byte 0) once they are started, some seconds into the run.
    for bus in range(2):
        boot = [m for m in can.CanutilsLogReader(os.path.join(logs, "can%d.log" % bus))
                if 0x701 <= m.arbitration_id <= 0x77F and bytes(m.data) == b"\x00" and not m.is_extended_id]
        if len(boot) != 1 or not 1.0 < boot[0].timestamp < 11.0:
            fail("bus %d: expected one boot-up frame within the run, got %s" % (bus, boot), out)
    print("%d frames read back" % total)


def at(err, pattern, after=0.0):
    """The run's time of the first console line `kzchassis: T s: PATTERN` at or after `after`."""
    for m in re.finditer(r"kzchassis: (\d+\.\d+) s: " + pattern, err):
        if float(m.group(1)) >= after:
            return float(m.group(1))
    return None


def fault_run(tmp):
    out = run(["--seconds", "40", "--fault", "10s kill B", "--fault", "15s restart B"], tmp)
    if out.returncode != 0:
        fail("the run failed", out)
    err = out.stderr

    killed = at(err, "killed CPU B")
    if killed is None or not 10.0 <= killed < 10.1:
        fail("B not killed at 10 s", out)
    removed = [at(err, "CPU %s counts good: AC" % c, killed) for c in "AC"]
    if None in removed or max(removed) > killed + 0.2:
        fail("A and C did not remove B within 40 ticks", out)
    restarted = at(err, "restarted CPU B", killed)
    if restarted is None or not 15.0 <= restarted < 15.1:
        fail("B not restarted at 15 s", out)
    # B's first mask line after the restart is its new life's own, once it has one (not the
    # last life's mask at the restart).
    m = re.search(r"kzchassis: (\d+\.\d+) s: CPU B counts good: (\w+)", err[err.index("restarted CPU B"):])
    if m is None or float(m.group(1)) < restarted + 0.5:
        fail("B's mask line after its restart shows the last life's mask: %s" % (m and m.group(0)), out)
    back = [at(err, "CPU %s counts good: ABC" % c, restarted) for c in "ABC"]
    if None in back:
        fail("B did not rejoin", out)
    m = re.search(r"(\d+\.\d+) s: section hashes at shared tick \d+: A ([0-9a-f]{8}), B ([0-9a-f]{8}), "
                  r"C ([0-9a-f]{8})", err)
    if not m:
        fail("no hashes at the end", out)
    if not (m.group(2) == m.group(3) == m.group(4)):
        fail("the sections differ at the end: " + m.group(0), out)
    if not (max(back) < float(m.group(1)) and float(m.group(1)) > 38.0):
        fail("the hashes are not from the end of the run: " + m.group(0), out)
    if out.stdout.count("CPU B: Application is running") < 2:
        fail("B's second life did not run", out)


def fault_hold(tmp):
    out = run(["--seconds", "20", "--fault", "13s freeze C for 2s"], tmp)
    if out.returncode != 0:
        fail("the run failed", out)
    err = out.stderr

    frozen = at(err, "frozen CPU C")
    if frozen is None or not 13.0 <= frozen < 13.1:
        fail("C not frozen at 13 s", out)
    thawed = at(err, "thawed CPU C")
    if thawed is None or not 15.0 <= thawed < 15.1:
        fail("C not thawed 2 s after it was frozen", out)
    removed = [at(err, "CPU %s counts good: AB" % c, frozen) for c in "AB"]
    if None in removed or max(removed) > frozen + 0.2 or max(removed) >= thawed:
        fail("A and B did not remove C within 40 ticks of the freeze", out)
    # A CPU still frozen by its row when the run ends is thawed and stops in order with the others.
    out = run(["--seconds", "12", "--fault", "10s freeze C"], os.path.join(tmp, "frozen_at_end"))
    if out.returncode != 0 or out.stdout.count("tRGEnd Done") != 3 or "did not stop" in out.stderr:
        fail("C, frozen at the end, did not stop in order", out)


def event_date(tmp):
    # The start time 05:06:07 UTC in the default configuration's time zone (UTC-7), a few seconds
    # into the run: the power-up events carry the chassis calendar, not the zero of the clock.
    out = run(["--seconds", "10"], tmp)
    if out.returncode != 0:
        fail("the run failed", out)
    for cpu in "ABC":
        path = os.path.join(tmp, cpu, "HD1", "Harvelin", "Applications", "ae_eventlog.csv")
        with open(path) as f:
            lines = f.read().splitlines()
        if not lines:
            fail("CPU %s logged no event" % cpu, out)
        for line in lines:
            if not re.match(r"2026-Mar-03 22:06:1\d\.\d{3},", line):
                fail("CPU %s: %s" % (cpu, line), out)


def live(pids):
    """The processes of the list that still run (a zombie waiting for its reaper has ended)."""
    return [pid for pid in pids if process_state(pid) not in (None, "Z")]


def start_chassis(run_dir, extra=(), pace="test", env=None, session=False, ready=3):
    """The run command until interrupted; returns it with its console lines (a list a reader
    thread fills) once `ready` of its CPUs run (0: at once). The reader notes when each line came
    (proc.times) and when the console closed, its last process gone (proc.closed). `env`: more
    environment; `session`: the run in a process group of its own (all its processes stopped at
    once)."""
    base = BASES[CASE]
    args = [EXE, "--run-dir", run_dir, "--pace", pace, "--addr-base", base, "--svc-port", str(free_port(base)),
            "--modbus-tcp-port", str(free_port(base)), "--modbus-udp-port", str(free_port(base))] + list(extra)
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            env=dict(os.environ, **(env or {})), start_new_session=session)
    lines = []
    proc.times, proc.closed = [], None

    def read():
        for x in proc.stdout:
            proc.times.append(time.time())
            lines.append(x)
        proc.closed = time.time()
    proc.reader = threading.Thread(target=read, daemon=True)
    proc.reader.start()
    end = time.time() + 120
    while sum("Application is running" in l for l in lines) < ready:
        if time.time() > end or proc.poll() is not None:
            proc.kill()
            fail("the chassis did not start:\n" + "".join(lines[-30:]))
        time.sleep(0.01)
    return proc, lines


def stopped_by(proc, lines, signals, bound, processes, what):
    """Sends the signals, and fails unless the run ends within `bound` seconds of host time with
    none of `processes` left running. Returns its exit code and console. Two signals are sent
    while the run command is stopped, so that both are there before it looks at either (the
    kernel keeps one of each kind pending: they are two kinds). No signal: the run ends by
    itself, and the bound counts from its line "stopping" to the console's close (both as the
    reader saw them, however late this thread looks)."""
    t0 = time.time()
    if len(signals) > 1:
        os.kill(proc.pid, signal.SIGSTOP)
    for sig in signals:
        proc.send_signal(getattr(signal, "SIG" + sig))
    if len(signals) > 1:
        os.kill(proc.pid, signal.SIGCONT)
    try:
        rc = proc.wait(bound + 30)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("%s: SIG%s did not end the run:\n%s" % (what, signals, "".join(lines[-30:])))
    took = time.time() - t0
    time.sleep(0.3)   # the reader thread takes the last lines; killed processes are reaped
    text = "".join(lines)
    if not signals:
        proc.reader.join(30)
        at = [t for t, l in zip(proc.times, lines) if re.match(r"kzchassis: \d+\.\d+ s: stopping$", l)]
        took = proc.closed - at[0] if at and proc.closed is not None else float("inf")
    if took > bound:
        fail("%s: %s ended the run only after %.1f s:\n%s" % (what, signals or "the stop", took, text[-3000:]))
    left = live(processes)
    if left:
        fail("%s: processes left after the run ended: %s" % (what, left))
    print("%s: %s ended the run in %.2f s" % (what, "+".join("SIG" + x for x in signals) or "the stop", took))
    return rc, text


def processes_of(proc):
    """The chassis's spawner and CPU processes."""
    spawner = [p for p, _ in children(proc.pid)]
    return spawner + [p for s in spawner for p, _ in children(s)]


def process_state(pid):
    """The state letter of a process (R, S, T, Z ...); None once it is gone."""
    st = proc_stat(pid)
    return st and st[1][0]


def spawner_awaited(lines, cpus, spawner):
    """Stops the spawner, then lets the fault row at 20 s kill CPU B, whose end the chassis
    waits for the spawner to reap: returns once B is a zombie, the chassis inside that wait.
    The CPUs are stopped meanwhile, which holds the clock, so the row comes only after the
    spawner stopped."""
    for pid in cpus.values():
        os.kill(pid, signal.SIGSTOP)
    time.sleep(0.2)
    if any("killed CPU B" in l for l in lines):
        fail("the row killed B before the test could stop the spawner:\n" + "".join(lines[-30:]))
    for pid in spawner:
        os.kill(pid, signal.SIGSTOP)
    for pid in cpus.values():
        os.kill(pid, signal.SIGCONT)
    end = time.time() + 120
    while process_state(cpus["B"]) != "Z":
        if time.time() > end:
            fail("B was not killed:\n" + "".join(lines[-30:]))
        time.sleep(0.01)
    time.sleep(0.2)


def held_clock(tmp):
    # The three CPU processes, children of the chassis's spawner, stopped from outside: one of
    # them holds the turn, so the clock stops. (B alone, stopped while it waited for a later turn,
    # would be removed by A and C, which then stop without it.) One SIGTERM still ends the run
    # within 5 s, saying the clock is held; two signals, however close, end it at once. A spawner
    # stopped from outside does not keep the run from ending either, nor, while the chassis waits
    # for it to reap a killed CPU, for long: the signal ends that wait at once.
    # Two signals while a save asked through A is under way (A's disk holds each fsync 5 s) lose
    # it: the line says so and the exit is 1, as when the stop ends a CPU before it wrote.
    # The verdicts rest on what the run says (each CPU's time in its turn, the order of its lines),
    # not on how fast a busy host lets it stop: the bound in host seconds only catches a run that
    # hangs (a wait for the stopped spawner would last a minute).
    # (what is stopped, the signals, the bound in host seconds, the run's extra options)
    for n, (held, signals, bound, extra) in enumerate((
            ("cpus", ["TERM"], 30.0, []), ("cpus", ["INT", "TERM"], 30.0, []), ("spawner", ["TERM"], 30.0, []),
            ("spawner awaited", ["TERM"], 30.0, ["--fault", "20s kill B"]), ("a save", ["INT", "TERM"], 30.0, []))):
        run_dir = os.path.join(tmp, "run%d" % n)
        env = None
        if held == "a save":
            os.makedirs(run_dir)
            with open(os.path.join(run_dir, "service_keys"), "w") as f:
                f.write("11 0x5EC0DE11\n")
            os.chmod(os.path.join(run_dir, "service_keys"), 0o600)
            env = {"KZ_TEST_FSYNC_DELAY": "A:5000:9"}   # from 9 s: the start's writes go at their pace
        proc, lines = start_chassis(run_dir, extra, env=env)
        try:
            procs = processes_of(proc)
            spawner = [p for p, _ in children(proc.pid)]
            cpus = cpu_processes_of(proc)
            if held == "spawner awaited":
                spawner_awaited(lines, cpus, spawner)
            elif held == "a save":
                save_through_a(proc, lines, run_dir, tmp)
            else:
                for pid in (cpus.values() if held == "cpus" else spawner):
                    os.kill(pid, signal.SIGSTOP)
                time.sleep(2)
            rc, text = stopped_by(proc, lines, signals, bound, procs,
                                  "a save under way" if held == "a save" else "%s stopped from outside" % held)
            if held == "cpus" and len(signals) == 1:
                said = re.findall(r"CPU ([ABC]) kept its turn for (\d+\.\d) s of host time in the stop "
                                  r"\(stopped from outside(?: in host work)?\): ended as a killed CPU", text)
                # A CPU stopped while in a file write is told so. No save was asked: no line says
                # one was lost.
                if rc != 1 or sorted(c for c, _ in said) != ["A", "B", "C"] or any(float(s) > 1.5 for _, s in said[1:]) \
                        or "EE file lacks" in text:
                    fail("exit %d; not each CPU ended once, a second into its turn in the stop:\n%s" % (rc, text[-3000:]))
            if len(signals) == 2:
                # At once: no CPU stopped in order, nor waited for, before the run ends. A save
                # asked is lost on A at least (the others may not have taken it yet): exit 1. (The
                # CPUs stopped from outside may be ended for it as the stop begins, which is exit 1
                # too.)
                lost = held == "a save"
                said = re.search(r"kzchassis: CPU A's EE file lacks the tunables save of [0-9.]+ s \(it ended before "
                                 r"it wrote it\): ", text) is not None
                if "asked again" not in text or "tRGEnd Done" in text or "kept its turn for 1.0 s" in text or \
                        (lost and rc != 1) or said != lost:
                    fail("%s: exit %d; the second signal did not end the run at once, or did not say what it lost:\n%s" %
                         (held, rc, text[-3000:]))
            if held == "spawner" and (rc != 0 or text.count("tRGEnd Done") != 3):
                fail("exit %d; the CPUs did not stop in order:\n%s" % (rc, text[-3000:]))
            if held == "spawner awaited" and (rc != 0 or text.count("tRGEnd Done") != 2 or
                                              "killed CPU B" not in text):
                fail("exit %d; A and C did not stop in order after B's kill:\n%s" % (rc, text[-3000:]))
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def save_through_a(proc, lines, run_dir, tmp):
    """Writes a tunable through CPU A and asks for a save, once the three count one another good."""
    for c in "ABC":
        wait_line(proc, lines, "CPU %s counts good: ABC" % c)
    args = proc.args
    tool = [sys.executable, os.path.join(ROOT, "tools", "kzsvc", "kzsvc"), "--addr-base", BASES[CASE],
            "--port", args[args.index("--svc-port") + 1], "--run-dir", run_dir, "--cpu", "A"]
    env = dict(os.environ, XDG_CACHE_HOME=tmp)
    end = time.time() + 60   # the service listener opens a little after the start
    while True:
        w = subprocess.run(tool + ["write", "SPD_DYN.P_OFFLINE.TUNE=4.5"], capture_output=True, text=True, timeout=120,
                           env=env)
        if w.returncode == 0:
            break
        if time.time() > end:
            fail("the write through A was not taken: %s %s" % (w.stdout, w.stderr))
        time.sleep(0.5)
    r = subprocess.run(tool + ["save"], capture_output=True, text=True, timeout=120, env=env)
    if r.returncode != 0 or not r.stdout.startswith("save asked"):
        fail("the save through A was not asked: %s %s" % (r.stdout, r.stderr))


def pickup_stop(tmp):
    # CPU B is killed at 9 s and restarted at 10 s: its start takes some 7 s of its clock (to
    # 17.25 s in test pace), then it waits to be taken in, until A's and C's probe finds it and
    # they copy it their state (20.66 s in test pace); from 20.7 s it runs the control with them.
    # The run stops at moments of that: each time A and C stop in order, and B stops with them or,
    # once they have stopped, is ended with a line that says where it was, within a few seconds of
    # the run's own clock (the stamps of the console), never after the stop's 60 s; exit 0, nothing
    # left running. Test pace stops with --seconds at exact moments of the clock (the stop a signal
    # asks, without the signal; a run in test pace repeats itself); a signal, in both paces, stops
    # where the console line it waits for has come, and B's line must fit what the console said of
    # B before the stop.
    # (pace, the stop: --seconds N, or a signal that many host seconds after the line, what B must do:
    # "in order", the state its line names, or None for any of them)
    for pace, stop, b_must in (
            ("test", ("kzchassis: running", 0.0), "in order"),   # none started yet: all three stop once started
            ("test", 11, "still starting"),
            ("test", 15, "being taken in again"),                # its start done while A and C stop
            ("test", 20, "being taken in again"),                # it waits for the probe
            ("test", 21, "in order"),                            # just after the three count one another good
            ("test", ("restarted CPU B", 0.0), None),
            # once its message task waits for the probe, where the wall clock paces the stop's seconds
            ("real", ("CPU B counts good: none", 1.85), None)):
        pickup_stop_in(tmp, pace, stop, b_must)


PICKUP_BOUND = 5.0   # virtual seconds from the stop to B's end: A's and C's stop in order takes some 2.7


def pickup_stop_in(tmp, pace, stop, b_must):
    where = "%s pace, stop at %s: " % (pace, stop)
    signals = [] if isinstance(stop, int) else ["INT"]
    extra = ["--fault", "9s kill B", "--fault", "10s restart B"] + (["--seconds", str(stop)] if not signals else [])
    for attempt in range(3):
        proc, lines = start_chassis(os.path.join(tmp, "%s%d%s" % (pace, attempt, stop if not signals else "sig")),
                                    extra, pace, ready=0 if signals and stop[0] == "kzchassis: running" else 3)
        try:
            if signals:
                wait_line(proc, lines, stop[0], where=where)
                time.sleep(stop[1])
            procs = processes_of(proc)
            rc, text = stopped_by(proc, lines, signals, 30.0, procs, where.rstrip(": "))
        finally:
            ended(proc)
        begun = re.search(r"kzchassis: (\d+\.\d+) s: stopping\n", text)
        before = text[:begun.start()] if begun else text
        after_restart = before.split("restarted CPU B", 1)[-1] if "restarted CPU B" in before else ""
        if signals and stop[0] != "kzchassis: running" and "CPU B counts good: ABC" in after_restart:
            continue   # B was back before the signal: no pickup to stop
        ends = re.findall(r"kzchassis: (\d+\.\d+) s: CPU ([ABC]) (?:is (still starting|being taken in again) and cannot "
                          r"stop with the others|has not stopped within \d+ s of its clock); ending it\n", text)
        b_end = [e for e in ends if e[1] == "B"]
        in_order = "CPU B: tRGEnd Done" in text
        b_did = b_end[0][2] if len(b_end) == 1 and not in_order else "in order" if in_order and not b_end else None
        if rc != 0 or not begun or any(c != "B" or not state for _, c, state in ends) or \
                any("CPU %s: tRGEnd Done" % c not in text for c in "AC") or b_did is None or \
                (b_must is not None and b_did != b_must):
            fail("%sexit %d; A and C did not stop in order, or B's stop was not %s (it was %s):\n%s" %
                 (where, rc, b_must or "in order or ended with its line", b_did or [e[1:] for e in ends], text[-3000:]))
        # What B's line says fits what the console said of B: it had started (its good mask shown),
        # and had not been taken in.
        if b_did == "still starting" and "CPU B counts good: none" in after_restart or \
                b_did == "being taken in again" and "CPU B counts good: ABC" in text.split("restarted CPU B", 1)[-1]:
            fail("%sB's line does not fit what the console said of it:\n%s" % (where, text[-3000:]))
        took = float(b_end[0][0]) - float(begun.group(1)) if b_end else 0.0
        if took > PICKUP_BOUND:
            fail("%sB was ended %.3f s of the run's clock after the stop began:\n%s" % (where, took, text[-3000:]))
        print("%sB %s, %.3f s of the run's clock after the stop began" % (where, b_did, took))
        return
    fail("%sB was back every time before the signal" % where)


def running_stop(tmp):
    # The speed probes read a turbine at speed, so the control keeps its stop permissive off: at
    # the end each CPU refuses the stop, said once, and the chassis ends it with its own line.
    out = run(["--seconds", "20", "--input", "speed 1 3000", "--input", "speed 2 3000"], tmp)
    if out.returncode != 0:
        fail("the run failed", out)
    for cpu in "ABC":
        refused = "CPU %s: Can not stop. SYS_INFO->STOP_PER field is FALSE.\n" % cpu
        ended = "CPU %s: the control's stop permissive is off (turbine running): the chassis ends it\n" % cpu
        if out.stdout.count(refused) != 1 or out.stdout.count(ended) != 1 or \
                out.stdout.index(refused) > out.stdout.index(ended):
            fail("CPU %s: the refused stop is not said once, before the chassis's line" % cpu, out)


def wait_line(proc, lines, what, n=1, bound=120, where=""):
    """Waits until n console lines hold `what`; returns the host time then."""
    end = time.time() + bound
    while sum(what in l for l in lines) < n:
        if time.time() > end or proc.poll() is not None:
            fail("%sno \"%s\":\n%s" % (where, what, "".join(lines[-40:])))
        time.sleep(0.005)
    return time.time()


def cpu_processes_of(proc):
    """The pids of the run's CPU processes by CPU letter; all three, or the case fails."""
    cpu = cpu_processes(proc.pid)
    if sorted(cpu) != ["A", "B", "C"]:
        fail("the CPU processes not found: %s" % cpu)
    return cpu


def ended(proc):
    """Kills a run still going (the case broke off) and lets the reader take the last lines."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()
    time.sleep(0.3)


def equal_hashes(text, where=""):
    h = re.search(r"section hashes at shared tick \d+: A (\w+), B (\w+), C (\w+)", text)
    if not h or not h.group(1) == h.group(2) == h.group(3):
        fail("%sthe sections differ at the end: %s" % (where, h and h.group(0)))


def held_cpu(tmp, pace):
    # The plant as wired, its speed probe at 1000 rpm. Once the three count one another good, C is
    # stopped from outside for 2 s (a slow disk, a host stall): it holds the clock, and nobody is
    # removed. Then B is stopped for good: the chassis ends it once it has kept its turn for the
    # bound, A and C remove it and go on (both read the speed, A answers Modbus), the restart row
    # brings B back, and the three sections hash equal at the end.
    out_at = 20
    base = BASES[CASE]
    run_dir = os.path.join(tmp, "run")
    proc, lines = start_chassis(run_dir, ["--seconds", "40", "--start-time", "2026-03-04T05:06:07",
                                          "--settings", os.path.join(ROOT, "configs", "turbine.settings"),
                                          "--inputs", os.path.join(ROOT, "configs", "turbine.inputs"),
                                          "--input", "speed 1 1000", "--fault", "%ds restart B" % out_at], pace)
    args = proc.args
    where = "%s pace: " % pace
    try:
        def wait_for(what):
            return wait_line(proc, lines, what, where=where)

        for c in "ABC":
            wait_for("CPU %s counts good: ABC" % c)
        cpu = cpu_processes_of(proc)
        os.kill(cpu["C"], signal.SIGSTOP)
        time.sleep(2)
        try:
            os.kill(cpu["C"], signal.SIGCONT)
        except ProcessLookupError:
            fail("%s pace: C, stopped for 2 s, was ended:\n%s" % (pace, "".join(lines[-40:])))
        t0 = time.time()
        os.kill(cpu["B"], signal.SIGSTOP)
        took = wait_for("CPU B kept its turn") - t0
        for c in "AC":
            wait_for("CPU %s counts good: AC" % c)
        port = args[args.index("--svc-port") + 1]
        for c in "AC":
            end = time.time() + 60   # the service listener opens a little after the start
            while True:
                r = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "kzsvc", "kzsvc"), "--addr-base", base,
                                    "--port", port, "--run-dir", run_dir, "--cpu", c, "read", "MPU.TURB_SPD.A_NAME"],
                                   capture_output=True, text=True, timeout=120,
                                   env=dict(os.environ, XDG_CACHE_HOME=tmp))
                m = re.match(r"MPU.TURB_SPD.A_NAME=([0-9.]+)$", r.stdout.strip())
                if r.returncode == 0 and m and abs(float(m.group(1)) - 1000) <= 1:
                    break
                if time.time() > end:
                    fail("%s pace: CPU %s without B does not read the speed: %s %s" % (pace, c, r.stdout, r.stderr))
                time.sleep(0.5)
        end = time.time() + 60   # a link comes up some seconds after the CPUs
        while True:
            mb = subprocess.run(["mbpoll", "-m", "tcp", "-a", "1", "-t", "3", "-r", "1", "-c", "10", "-1", "-o", "5",
                                 "-p", args[args.index("--modbus-tcp-port") + 1], base],
                                capture_output=True, text=True, timeout=60)
            if mb.returncode == 0 and sum(l.startswith("[") for l in mb.stdout.splitlines()) == 10:
                break
            if time.time() > end:
                fail("%s pace: CPU A without B does not answer Modbus: %s %s" % (pace, mb.stdout, mb.stderr))
            time.sleep(0.5)
        rc = proc.wait(240)
    finally:
        ended(proc)
    text = "".join(lines)
    # Ended at the bound, within the master's look interval (a tenth of a second) and some slack.
    m = re.search(r"chassis: (\d+\.\d+) s: CPU B kept its turn for (\d+\.\d) s of host time in one turn "
                  r"\(stopped from outside(?: in host work)?\): ended as a killed CPU", text)
    if rc != 0 or not m or float(m.group(1)) >= out_at or not 5.0 <= float(m.group(2)) <= 5.5:
        fail("%s pace: exit %d; B not ended once, before its restart, at the bound for keeping its turn:\n%s" %
             (pace, rc, text))
    if text.count("kept its turn") != 1 or re.search(r"counts good: (AB|A|B|none)\n", text.split("kept its turn")[0]):
        fail("%s pace: the 2 s stall of C removed a CPU:\n%s" % (pace, text))
    after = text.split("restarted CPU B", 1)[-1]
    if "restarted CPU B" not in text or any("CPU %s counts good: ABC" % c not in after for c in "ABC"):
        fail("%s pace: B did not rejoin:\n%s" % (pace, text[-4000:]))
    equal_hashes(after, where)
    print("%s pace: B ended %.1f s of host time after it was stopped" % (pace, took))


def skew_scan(tmp, pace):
    # One CPU's ticks early by a little more than the millisecond its partners wait at a
    # rendezvous for a third: such a tick can fall between two punctual CPUs' entries into the
    # section before an exchange, which they make a poll apart. Skews this small are ridden
    # through: nobody may be removed, the skewed CPU nor, above all, a punctual one. From just
    # after the three count one another good, each skew in 2 us steps is held 100 ms (where the
    # band once removed a CPU, it did so within the first 100 ms of the skew, in both paces).
    # Each CPU's run begins at another point of the tick period: at a tick, just as its first
    # early tick falls due (taken at the switch), and between. One CPU at a time: the next one's
    # first early tick comes after the last one's ticks are punctual again, which holds only
    # where each switch acts at its own instant, in real pace too (where the run command acted
    # when it next looked, one CPU's last early tick once met the next one's first, two CPUs'
    # ticks fell over a millisecond before the third's, and the two removed the punctual one).
    rows, switches, at = [], [], 8500000
    for cpu, lead in (("C", 0), ("B", 3980), ("A", 7500)):
        at += lead
        for us in range(1020, 1051, 2):
            rows += ["--fault", "%.3fms skew %s -%d000 for 100ms" % (at / 1000, cpu, us)]
            switches += ["%.3f s: ticks skewed by -%d000 ns on CPU %s" % (at / 1e6, us, cpu),
                         "%.3f s: tick skew ended on CPU %s" % ((at + 100000) / 1e6, cpu)]
            at += 100000
    extra = ["--settings", os.path.join(ROOT, "configs", "turbine.settings")] if pace == "real" else []
    out = run(["--seconds", str(at // 1000000 + 2)] + extra + rows, tmp, timeout=900, pace=pace)
    err = out.stderr
    if os.environ.get("KZ_TEST_CONSOLE"):   # the whole console, for a failure the excerpts below cut short
        with open(os.environ["KZ_TEST_CONSOLE"], "w") as f:
            f.write(out.stdout + err)
    skewed = re.findall(r"kzchassis: \d+\.\d+ s: ticks skewed by (-\d+) ns on CPU ([ABC])", err)
    if out.returncode != 0 or len(skewed) != len(rows) // 2:
        fail("%s pace: exit %d, %d of %d skews applied" % (pace, out.returncode, len(skewed), len(rows) // 2), out)
    late = [w for w in switches if "kzchassis: %s\n" % w not in err]
    if late:
        fail("%s pace: %d of %d switches not at their rows' times, the first: %s" % (pace, len(late), len(switches), late[0]), out)
    removed = re.findall(r"kzchassis: (\d+\.\d+) s: CPU ([ABC]) counts good: (?!ABC\n)(\w+)", err)
    if removed:
        fail("%s pace: a skew of the band removed a CPU: %s" % (pace, removed), out)
    equal_hashes(err, "%s pace: " % pace)
    print("%s pace: %d skews, each at its time, nobody removed" % (pace, len(skewed)))


def keep_waiting(tmp):
    # A developer's debugger holds B for longer than the bound and than the clock's watchdog (a
    # minute; 2 s here, through KZ_TEST_CLOCK_STALL_MS, so that the hold need not last a minute):
    # with --keep-waiting the chassis waits, nobody is removed, and the run goes on to its end
    # once B is let go. The same hold without it ends the run at the watchdog, which shows that
    # the shorter watchdog is the one in force.
    env = {"KZ_TEST_CLOCK_STALL_MS": "2000"}
    for keep in (False, True):
        proc, lines = start_chassis(os.path.join(tmp, "run%d" % keep),
                                    ["--seconds", "30"] + (["--keep-waiting"] if keep else []), env=env)
        try:
            for c in "ABC":
                wait_line(proc, lines, "CPU %s counts good: ABC" % c)
            cpu = cpu_processes_of(proc)
            os.kill(cpu["B"], signal.SIGSTOP)
            if keep:
                time.sleep(7)   # beyond the 5 s bound and the 2 s watchdog
                os.kill(cpu["B"], signal.SIGCONT)
            rc = proc.wait(120)
        finally:
            ended(proc)
        text = "".join(lines)
        if not keep:
            if rc != 1 or "the clock stopped" not in text:
                fail("exit %d; a CPU held without --keep-waiting did not stop the clock at the 2 s watchdog:\n%s"
                     % (rc, text[-4000:]))
            continue
        if rc != 0 or "kept its turn" in text or "the clock stopped" in text or \
                re.search(r"counts good: (AC|AB|BC|A|B|C|none)\n", text):
            fail("exit %d; a CPU held with --keep-waiting was ended or removed:\n%s" % (rc, text[-4000:]))
        equal_hashes(text)


def held_host(tmp):
    # B's disk holds each fsync 3 s in the first 9 s of its clock (the start-up's file writes): host work,
    # which takes the time it needs and is no CPU keeping its turn. Then B is stopped 3 s, with the
    # whole run stopped 6 s in the middle of them (stopped from outside at once, as a host stall
    # stands every process, the chassis's clock master with it): B's 3 s are B's, the 6 s nobody's.
    # Nobody is removed by either. Then B is stopped 4.6 s and let run 0.3 s, again and again: it
    # is ended once stopped 5 s within 10 s.
    proc, lines = start_chassis(os.path.join(tmp, "run"), [], env={"KZ_TEST_FSYNC_DELAY": "B:3000:0:9"}, session=True)
    try:
        for c in "ABC":
            wait_line(proc, lines, "CPU %s counts good: ABC" % c, bound=240)
        cpu = cpu_processes_of(proc)
        # B stopped 2 s, then the whole run 6 s on top, then B 1 s more: B's 3 s are its own, the
        # 6 s nobody's.
        os.kill(cpu["B"], signal.SIGSTOP)
        time.sleep(2)
        os.killpg(proc.pid, signal.SIGSTOP)
        time.sleep(6)
        for pid in [proc.pid] + [p for p in processes_of(proc) if p != cpu["B"]]:
            os.kill(pid, signal.SIGCONT)
        time.sleep(1)
        try:
            os.kill(cpu["B"], signal.SIGCONT)
        except ProcessLookupError:
            fail("B, stopped 3 s with the host stalled 6 s, was ended:\n%s" % "".join(lines[-40:]))
        time.sleep(1)
        before = "".join(lines)
        if "kept its turn" in before or re.search(r"counts good: (AB|AC|BC|A|B|C|none)\n", before):
            fail("host work or a stall of the host removed a CPU:\n%s" % before[-4000:])
        for cycle in range(6):
            os.kill(cpu["B"], signal.SIGSTOP)
            time.sleep(4.6)
            try:
                os.kill(cpu["B"], signal.SIGCONT)
            except ProcessLookupError:
                pass
            if any("CPU B kept its turn" in l for l in lines):
                break
            time.sleep(0.3)
        wait_line(proc, lines, "CPU B kept its turn", bound=30)
        for c in "AC":
            wait_line(proc, lines, "CPU %s counts good: AC" % c, bound=60)
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGINT)
            try:
                proc.wait(120)
            except subprocess.TimeoutExpired:
                pass
        ended(proc)
    text = "".join(lines)
    m = re.findall(r"CPU ([ABC]) kept its turn for (\d+\.\d) s of host time ([^(]*) \(([^)]*)\)", text)
    # Where the stop finds B (in a file write or between two) is the host's timing: a loaded host
    # makes B's writes long enough to be caught in.
    if len(m) != 1 or m[0][0] != "B" or m[0][2] != "in the last 10 s" or \
            m[0][3] not in ("stopped from outside", "stopped from outside in host work") or \
            not 5.0 <= float(m[0][1]) <= 5.5 or "EE file lacks" in text:
        fail("B, stopped again and again, was not ended once for being stopped 5 s within 10 s: %s\n%s" %
             (m, text[-4000:]))
    print("nobody removed by host work or a host stall; B ended: kept its turn for %s s %s" % (m[0][1], m[0][2]))


def side_by_side(tmp):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comms"))
    import svc_tcp_client as svc
    chassis = []
    for n, key in enumerate(("side_by_side", "side_by_side_2")):
        base = BASES[key]
        port = free_port(base)
        # Until stopped: in test pace a fixed span of controller time could end before a slow
        # host's requests below are answered.
        args = [EXE, "--run-dir", os.path.join(tmp, "run%d" % n), "--pace", "test", "--seconds", "0",
                "--addr-base", base, "--svc-port", str(port), "--modbus-tcp-port", str(free_port(base)),
                "--modbus-udp-port", str(free_port(base))]
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        threading.Thread(target=lambda p=proc, l=lines: [l.append(x) for x in p.stdout], daemon=True).start()
        chassis.append((base, port, args, proc, lines))
    try:
        for base, port, args, proc, lines in chassis:
            end = time.time() + 120
            while sum("Application is running" in l for l in lines) < 3:
                if time.time() > end or proc.poll() is not None:
                    fail("chassis on %s did not start:\n%s" % (base, "".join(lines[-30:])))
                time.sleep(0.2)
        for base, port, args, proc, lines in chassis:
            svc.CPU = [cpu_addr(base, c) for c in range(3)]
            for c in range(3):
                # The listener opens a little after the start; then request 0 answers 0.
                end = time.time() + 60
                while True:
                    try:
                        sess = svc.Session(port, c)
                        reply = sess.req(b"\x00")
                        sess.close()
                        if reply == b"\x00":
                            break
                    except (OSError, AssertionError, ConnectionError) as e:
                        reply = e
                    if time.time() > end:
                        fail("CPU %s of the chassis on %s does not answer: %s" % ("ABC"[c], base, reply))
                    time.sleep(0.25)
        # Each chassis answers mbpoll on its own Modbus TCP port and address (link 1 on CPU A).
        if shutil.which("mbpoll") is None:
            if os.environ.get("CI") == "true":
                fail("mbpoll is missing")
            print("mbpoll missing: the Modbus part skipped")
        else:
            for base, port, args, proc, lines in chassis:
                mb_port = args[args.index("--modbus-tcp-port") + 1]
                end = time.time() + 180   # a slow build on a loaded host answers late
                while True:
                    out = subprocess.run(["mbpoll", "-m", "tcp", "-a", "1", "-t", "3", "-r", "0", "-c", "10",
                                          "-1", "-0", "-o", "5", "-p", mb_port, cpu_addr(base, 0)],
                                         capture_output=True, text=True, timeout=20)
                    if out.returncode == 0 and sum(l.startswith("[") for l in out.stdout.splitlines()) == 10:
                        break
                    if time.time() > end:
                        fail("the chassis on %s does not answer mbpoll on port %s" % (base, mb_port), out)
                    time.sleep(0.5)
        # A third chassis on the first one's addresses and ports.
        out = subprocess.run(chassis[0][2][:2] + [os.path.join(tmp, "run2")] + chassis[0][2][3:],
                             capture_output=True, text=True, timeout=60)
        lines = out.stdout.strip().splitlines() + out.stderr.strip().splitlines()
        if out.returncode != 1 or len(lines) != 1 or "CPU A" not in lines[0] or chassis[0][0] not in lines[0] \
                or "port %d" % chassis[0][1] not in lines[0]:
            fail("the third chassis: exit %d, %s" % (out.returncode, lines))
    finally:
        for base, port, args, proc, lines in chassis:
            proc.terminate()
        for base, port, args, proc, lines in chassis:
            try:
                proc.wait(60)
            except subprocess.TimeoutExpired:
                proc.kill()


with tempfile.TemporaryDirectory() as d:
    {"port_taken": port_taken, "low_ports": low_ports, "bad_fault": bad_fault, "can_log": can_log, "fault_run": fault_run,
     "side_by_side": side_by_side, "event_date": event_date, "fault_hold": fault_hold,
     "held_clock": held_clock, "pickup_stop": pickup_stop, "running_stop": running_stop,
     "held_cpu_test": lambda d: held_cpu(d, "test"), "held_cpu_real": lambda d: held_cpu(d, "real"),
     "keep_waiting": keep_waiting, "held_host": held_host, "skew_scan_test": lambda d: skew_scan(d, "test"),
     "skew_scan_real": lambda d: skew_scan(d, "real")}[CASE](d)
print("ok")
