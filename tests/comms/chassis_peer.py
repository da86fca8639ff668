"""What the run-command tests with outside peers share: the skip rule for a missing peer, the
check log, free ports, the pymodbus import, the start of the run command and an mbpoll HMI."""
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

FAILED = []


def skip(why):
    """A missing peer skips the test (exit 77), and fails it under CI=true."""
    if os.environ.get("CI") == "true":
        print("FAIL: " + why)
        sys.exit(1)
    print("SKIP: " + why)
    sys.exit(77)


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else ": " + str(detail)))
    if not cond:
        FAILED.append(name)


def _ephemeral_low():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def free_port(addr, *more, avoid=()):
    """A port free for TCP and for UDP on every address given, below the host's ephemeral range.

    The ports the kernel picks by itself (a client's source port, a bind to port 0, a datagram
    sent from an unbound socket, which holds the port on every address) come from that range
    only, and each run-command test binds loopback addresses of its own: so no other process of
    the suite can take the port between this choice and the chassis's bind. A second run of the
    same test on the host can; the chassis then stops at once naming the port, and Chassis
    starts it again on new ports."""
    high = _ephemeral_low()
    low = max(1024, high - 12000)
    for _ in range(1000):
        port = random.randrange(low, high)
        if port in avoid:
            continue
        held = []
        try:
            for a in (addr,) + more:
                for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                    s = socket.socket(socket.AF_INET, kind)
                    held.append(s)
                    s.bind((a, port))
            return port
        except OSError:
            continue
        finally:
            for s in held:
                s.close()
    raise OSError("no free port on " + addr)


def proc_stat(pid):
    """A process's command name and the fields of /proc/PID/stat after it (state, parent,
    process group, session, ...); None once it is gone."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            stat = f.read()
    except (OSError, ValueError):
        return None
    return stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:].split()


def processes():
    """(pid, command name, stat fields after it) of every process."""
    for d in os.listdir("/proc"):
        if d.isdigit():
            st = proc_stat(d)
            if st is not None:
                yield int(d), st[0], st[1]


def children(pid):
    """(pid, command name) of each child of process `pid`."""
    return [(p, comm) for p, comm, fields in processes() if int(fields[1]) == pid]


def cpu_processes(pid):
    """The pids of a run's CPU processes by letter: the children of its spawner, the run
    command's child."""
    return {comm[-1]: p for s, _ in children(pid) for p, comm in children(s) if comm.startswith("kz-cpu-")}


def pymodbus_client():
    """pymodbus's client module and its RTU framer; a missing pymodbus skips the test."""
    try:
        from pymodbus import client
    except ImportError:
        skip("pymodbus is not installed")
    try:
        from pymodbus import FramerType
        rtu = FramerType.RTU
    except ImportError:   # pymodbus before 3.7
        from pymodbus.transaction import ModbusRtuFramer as rtu
    return client, rtu


def mbpoll_path():
    path = shutil.which("mbpoll")
    if path is None:
        skip("mbpoll is not installed")
    return path


class Hmi:
    """mbpoll polling input registers 1 and 2 of the link at addr with its defaults (1 s time-out,
    a poll every second), started again whenever it ends, as an HMI started with the chassis
    must be (its connect is refused until the link serves). Keeps each run's output lines with
    the host time each came."""

    def __init__(self, mbpoll, port, addr):
        self.cmd = ["stdbuf", "-oL", mbpoll, "-m", "tcp", "-a", "1", "-t", "3", "-r", "1", "-c", "2",
                    "-p", str(port), addr]
        self.runs, self.running = [], True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while self.running:
            p = subprocess.Popen(self.cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            lines = []
            self.runs.append(lines)
            for line in p.stdout:
                lines.append((time.time(), line.rstrip("\n")))
                if not self.running:
                    break
            p.terminate()
            p.wait()
            time.sleep(0.2)

    def lines(self):
        """The output lines of the last run."""
        return [ln for _, ln in self.runs[-1]] if self.runs else []

    def polls(self, since=0.0):
        """The polls of the last run that started after host time `since`, each as the list of
        its output lines (its values, or its error); a poll's line comes when it starts."""
        out = []
        for t, ln in (self.runs[-1] if self.runs else []):
            if ln.startswith("-- Polling"):
                out.append(None if t <= since else [])
            elif out and out[-1] is not None:
                out[-1].append(ln)
        return [p for p in out if p is not None]

    def values(self):
        """Polls of the last run answered with values: a poll's two registers count once."""
        return sum(1 for ln in self.lines() if ln.startswith("[2]:"))

    def stop(self):
        self.running = False
        self.thread.join(10)


class Chassis:
    """The run command on three CPUs at base, base+1 and base+2, its console in a temporary file.

    The service, Modbus TCP and Modbus UDP ports are chosen here unless given. A port taken
    before the chassis bound it stops the chassis at once with its one-line port error: it is
    started again on new ports (the given ones kept). Returns once the chassis runs or has
    ended."""

    def __init__(self, exe, run_dir, base, seconds, pace="real", start_time="2026-03-04T05:06:07",
                 mb_port=None, args=()):
        self.console = tempfile.TemporaryFile(mode="w+")
        for attempt in range(5):
            self.svc_port = free_port(base)
            self.mb_port = mb_port or free_port(base, avoid=(self.svc_port,))
            self.udp_port = free_port(base, avoid=(self.svc_port, self.mb_port))
            cmd = [exe, "--run-dir", run_dir, "--pace", pace, "--seconds", str(seconds), "--addr-base", base,
                   "--svc-port", str(self.svc_port), "--modbus-tcp-port", str(self.mb_port),
                   "--modbus-udp-port", str(self.udp_port), "--start-time", start_time] + list(args)
            self.console.seek(0)
            self.console.truncate()
            self.proc = subprocess.Popen(cmd, stdout=self.console, stderr=subprocess.STDOUT)
            if self._started() or not re.search(r"kzchassis: CPU . cannot open", self.text()):
                break

    def _started(self):
        """Waits (at most 60 s) for the chassis's line that its CPUs run; False when it ended first."""
        end = time.time() + 60
        while time.time() < end:
            if "kzchassis: running" in self.text():
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def text(self):
        self.console.seek(0)
        return self.console.read()

    def tail(self, lines):
        self.console.seek(0)
        return "".join(self.console.readlines()[-lines:])

    def cpu_pids(self):
        """The pids of the CPU processes by letter (children of the chassis's spawner)."""
        return cpu_processes(self.proc.pid)

    def stop(self):
        """Ends the run command; killed when it does not stop within 30 s."""
        self.proc.terminate()
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def stop(chassis, run_dir):
    """Ends the run command, removes its run folder and gives the exit status of the checks."""
    import shutil
    chassis.stop()
    shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0
