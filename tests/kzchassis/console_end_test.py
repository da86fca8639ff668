#!/usr/bin/env python3
"""The run command's console at the start and at the end (test pace, a pipe for its stdout and
stderr).

  console_end_test.py KZCHASSIS CASE

paused_stop  a console that takes nothing from the start until the CPUs have gone (a 4 KB pipe
             nobody reads, while 200 fault rows print 400 lines): once it is read, the lines that
             did not fit are counted in one line, and after it come the stop's own lines, the
             section hashes (equal) and "stopping"; exit 0
never_read   a console never read (a full pipe from the first line on): the start is not held, and
             after one SIGINT the run ends by itself within its bound of a few seconds once its
             CPUs have gone, with the exit code of a stop in order (0)
head_start   the console's reader takes the first line and goes (`2>&1 | head -1`): the run, a
             malformed option and a run folder that cannot be made each end with their own exit
             code (0, 2, 1), not by SIGPIPE, and the first line is theirs
"""
import fcntl
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "comms"))
from chassis_peer import free_port  # noqa: E402

EXE = sys.argv[1]
CASE = sys.argv[2]
BASE = {"paused_stop": "127.0.96.1", "never_read": "127.0.97.1", "head_start": "127.0.98.1"}[CASE]
F_SETPIPE_SZ = 1031
HANG_S = 120          # a hang bound, nowhere near what is judged
END_BOUND_S = 30      # the console's end waits 5 s at most: judged with a wide margin


def fail(why, text=""):
    print("FAIL: " + why)
    if text:
        print(text[-6000:])
    sys.exit(1)


def command(run_dir, extra):
    ports = [x for o in ("--svc-port", "--modbus-tcp-port", "--modbus-udp-port") for x in (o, str(free_port(BASE)))]
    return [EXE, "--run-dir", run_dir, "--pace", "test", "--addr-base", BASE] + ports + extra


def small_pipe(full=False):
    """A pipe of 4 KB (full already: it takes not even the first line): its write end for the
    run's stdout and stderr."""
    r, w = os.pipe()
    fcntl.fcntl(w, F_SETPIPE_SZ, 4096)
    if full:
        os.write(w, b"f" * 4095 + b"\n")
    return r, w


def has_spawner(pid):
    """Whether the run command has its child (the chassis's spawner, there until the CPUs have gone)."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return f.read().split() != []
    except OSError:
        return False


def until(cond, what, proc, bound=HANG_S):
    end = time.time() + bound
    while not cond():
        if time.time() > end:
            proc.kill()
            fail("no %s within %d s" % (what, bound))
        time.sleep(0.005)


def read_all(fd):
    data = b""
    while True:
        chunk = os.read(fd, 65536)
        if not chunk:
            return data.decode(errors="replace")
        data += chunk


def paused_stop(tmp):
    rows = []
    for i in range(200):
        rows += ["--fault", "%dms skew C 1 for 5ms" % (9000 + 10 * i)]
    r, w = small_pipe()
    proc = subprocess.Popen(command(os.path.join(tmp, "run"), ["--seconds", "12"] + rows), stdout=w, stderr=w)
    os.close(w)
    until(lambda: has_spawner(proc.pid) or proc.poll() is not None, "spawner", proc)
    until(lambda: not has_spawner(proc.pid), "end of the CPUs", proc)
    text = read_all(r)   # the console takes lines again, as the run command ends
    rc = proc.wait(HANG_S)
    if rc != 0:
        fail("exit %d" % rc, text)
    lines = text.splitlines()
    torn = [l for l in lines[1:] if not re.match(r"(CPU [ABC]: |kzchassis: |chassis: )", l)]
    if torn or not text.endswith("\n"):
        fail("lines not whole: %s" % torn[:5], text)
    told = [i for i, l in enumerate(lines) if re.match(r"chassis: the console took no lines for a while: (\d+) lines "
                                                       r"lost \(CPU A \d+, CPU B \d+, CPU C \d+, chassis [1-9]\d*\)$", l)]
    hashes = [i for i, l in enumerate(lines) if re.search(r"section hashes at shared tick \d+: A (\w+), B \1, C \1$", l)]
    stopping = [i for i, l in enumerate(lines) if re.match(r"kzchassis: 12\.000 s: stopping$", l)]
    if len(told) != 1 or hashes == [] or stopping == [] or not told[0] < hashes[0] < stopping[0]:
        fail("not the count of the lost lines, then the hashes (equal), then the stop: lines %s, %s, %s" %
             (told, hashes, stopping), text)
    print(lines[told[0]])


def never_read(tmp):
    r, w = small_pipe(full=True)
    proc = subprocess.Popen(command(os.path.join(tmp, "run"), []), stdout=w, stderr=w)
    os.close(w)
    # The start is not held by the full pipe: the chassis's spawner and its CPUs come.
    until(lambda: has_spawner(proc.pid) or proc.poll() is not None, "spawner", proc)
    time.sleep(1.0)
    if proc.poll() is not None:
        fail("ended before the signal: %d" % proc.returncode)
    proc.send_signal(2)
    sent = time.time()
    until(lambda: not has_spawner(proc.pid), "end of the CPUs", proc)
    gone = time.time()
    try:
        rc = proc.wait(END_BOUND_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        fail("the run did not end within %d s of its CPUs' end, with its console never read" % END_BOUND_S)
    end = time.time()
    os.close(r)
    if rc != 0:
        fail("exit %d" % rc)
    print("signal to the CPUs' end %.1f s, then to the exit %.1f s" % (gone - sent, end - gone))


def head_start(tmp):
    folder_file = os.path.join(tmp, "a_file")
    open(folder_file, "w").close()
    cases = [(os.path.join(tmp, "run"), ["--seconds", "3"], 0, r"kzchassis: calendar starts at "),
             (os.path.join(tmp, "run"), ["--fault", "bogus"], 2, r"kzchassis: --fault \"bogus\": "),
             (os.path.join(folder_file, "run"), ["--seconds", "3"], 1, r"kzchassis: run folder .*: cannot make it: ")]
    for run_dir, extra, want_rc, first in cases:
        proc = subprocess.Popen(command(run_dir, extra), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        line = proc.stdout.readline().decode(errors="replace")
        proc.stdout.close()   # the reader goes at once, as head -1 does
        try:
            rc = proc.wait(HANG_S)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            fail("%s: no end" % extra)
        if rc != want_rc or not re.match(first, line):
            fail("%s: exit %d (%d wanted), first line %r" % (extra, rc, want_rc, line))


with tempfile.TemporaryDirectory() as d:
    {"paused_stop": paused_stop, "never_read": never_read, "head_start": head_start}[CASE](d)
print("ok")
