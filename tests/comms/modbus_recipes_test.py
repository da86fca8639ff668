#!/usr/bin/env python3
"""The README's operator recipes for Modbus link 1, typed into an interactive bash on a
pseudo-terminal as a person types them, and ended by Ctrl-C as the terminal sends it: the ^C
character through the terminal, which signals its foreground process group. REAL PACE
(mbpoll's time-outs are wall clock): one chassis with the ready turbine configuration, the probe
at 910 rpm from 15 s, so the reference reaches minimum governor soon after the start.

- Reset and start with the README's coil helper, after the first 15 s of the run, once link 1
  serves.
- The raise held by the README's command (coil 10) and let go by one Ctrl-C, some 4 to 5 s in: the
  command ends and says the coil is back to 0; on the controller's clock (a service watch of the
  reference and of the coils as the controller holds them) the coil reads 0 within a poll (1 s)
  of the Ctrl-C and stays 0, and a poll later the reference stands for 3 s. The lower (coil 9)
  likewise, down again to 10 rpm above where the raise began. What each let-go moved after the
  Ctrl-C is printed.
- The HMI recipe ended by one Ctrl-C during a poll, in its sleep, and while CPU A is stopped for
  2 s (its poll held), leaving no process behind; its log holds values only, one line per
  register.

    modbus_recipes_test.py KZCHASSIS [ROUNDS]

ROUNDS (default 1) repeats every case, for figures. Exit 77 (skipped) when mbpoll is missing,
unless CI=true.
"""
import os
import pty
import random
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from chassis_peer import FAILED, Chassis, check, mbpoll_path, processes, stop  # noqa: E402

EXE = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 1
BASE = "127.0.86.1"
README_LINK = "-p 502 127.0.1.1"
REF = "IFACE_OUT_SPEED.SPEED_REF.A_NAME"
COILS = ["MOD.MOD1.BW_V_9", "MOD.MOD1.BW_V_10"]   # coils 9 and 10 of link 1 as the controller holds them
PROMPT = "@kz-ready@ "
ENDED_WITHIN = 6.0   # host seconds from a Ctrl-C to the prompt: a loop that goes on never ends
STEADY = 3.0         # seconds of the controller's clock the reference stands after a let-go


def readme_lines():
    """The recipes as the README types them: the coil helper, the HMI, the raise and the lower."""
    with open(os.path.join(ROOT, "README.md")) as f:
        lines = [ln.strip() for ln in f]
    def first(pred):
        return next((ln for ln in lines if pred(ln)), None)
    return {
        "coil": first(lambda ln: ln.startswith("coil() {")),
        "hmi": first(lambda ln: ln.startswith(("(", "while ")) and "mbpoll" in ln and "hmi.log" in ln),
        "raise": first(lambda ln: README_LINK in ln and ln.split()[-1] == "10" and "-t 0" not in ln),
        "lower": first(lambda ln: README_LINK in ln and ln.split()[-1] == "9" and "-t 0" not in ln),
    }


class Terminal:
    """An interactive bash on a pseudo-terminal of its own (its controlling terminal, job control
    on), as a user's terminal window runs one."""

    def __init__(self, cwd, path):
        env = dict(os.environ, PS1=PROMPT, PS2="", TERM="dumb", HISTFILE="", PATH=path)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # A terminal starts its shell with every signal at its default, whatever this test
            # was started with (one started in the background ignores SIGINT, and python
            # ignores SIGPIPE).
            for sig in (signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE):
                signal.signal(sig, signal.SIG_DFL)
            os.chdir(cwd)
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.out = ""
        self.prompt(10)

    def read(self, wait):
        r, _, _ = select.select([self.fd], [], [], wait)
        if r:
            try:
                self.out += os.read(self.fd, 65536).decode(errors="replace")
            except OSError:
                pass

    def prompt(self, bound):
        """Waits up to bound for the shell's prompt after the last line typed."""
        end = time.time() + bound
        while not self.out.endswith(PROMPT):
            if time.time() > end:
                return False
            self.read(0.02)
        return True

    def type(self, line):
        self.out = ""
        os.write(self.fd, line.encode() + b"\n")

    def ctrl_c(self):
        os.write(self.fd, b"\x03")

    def processes(self, name=None):
        """Pids of the processes started from this terminal (its session), the shell left out."""
        return [p for p, comm, f in processes()
                if int(f[3]) == self.pid and p != self.pid and f[0] != "Z" and (name is None or comm == name)]

    def end_job(self):
        """Ends whatever a failed case left running in the foreground."""
        group = os.tcgetpgrp(self.fd)
        if group != self.pid:
            os.killpg(group, signal.SIGKILL)
        self.prompt(5)

    def close(self):
        for p in self.processes():
            try:
                os.kill(p, signal.SIGKILL)
            except OSError:
                pass
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)


class Watch:
    """kzsvc watch, every 0.05 s of the controller's clock, of the reference and of coils 9 and 10
    as the controller holds them: (host time the row came, controller seconds, reference, coil 9,
    coil 10) a row."""

    def __init__(self, chassis, run_dir):
        cmd = [os.path.join(ROOT, "tools", "kzsvc", "kzsvc"), "--addr-base", BASE, "--port",
               str(chassis.svc_port), "--run-dir", run_dir, "watch", "--interval", "0.05", REF] + COILS
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.rows = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            try:
                self.rows.append((time.time(),) + tuple(float(v) for v in line.strip().split(",")))
            except ValueError:
                pass   # the header, a gap row

    def wait(self, cond, bound):
        """Waits up to bound for a row from now on that the condition holds for; the row, or None."""
        end = time.time() + bound
        seen = len(self.rows)
        while time.time() < end:
            for row in self.rows[seen:]:
                if cond(row):
                    return row
            seen = len(self.rows)
            time.sleep(0.05)
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def link_serves(port):
    """Whether link 1 answers a read of coils 9 and 10 (mbpoll)."""
    r = subprocess.run(["mbpoll", "-m", "tcp", "-a", "1", "-t", "0", "-r", "9", "-c", "2", "-1", "-p", str(port),
                        BASE], capture_output=True, text=True, timeout=10)
    return r.returncode == 0 and "[10]:" in r.stdout


def fastest(rows, span=0.5):
    """The reference's fastest pace over `span` seconds of the controller's clock, per second."""
    best, a = 0.0, 0
    for b in rows:
        while a + 1 < len(rows) and rows[a + 1][1] <= b[1] - span:
            a += 1
        if rows[a][1] <= b[1] - span:
            best = max(best, abs(b[2] - rows[a][2]) / (b[1] - rows[a][1]))
    return best


def sample_at(rows, host_time):
    """The last row sampled at or before host_time on the controller's clock. A row comes some
    time after the controller's clock showed its time, never before: the least of these delays
    over the 2 s before maps host_time onto the clock, whatever the delays of single rows."""
    offset = min(r[0] - r[1] for r in rows if host_time - 2.0 <= r[0] <= host_time)
    return [r for r in rows if r[1] <= host_time - offset][-1]


def let_go(term, watch, line, what, target):
    """One hold of the raise or the lower, let go by one Ctrl-C once the reference has reached
    target. (Whether one Ctrl-C ended it, the rpm the reference moved after the Ctrl-C or None
    when that could not be had.)"""
    coil = int(line.split()[-1])
    column = 3 if coil == 9 else 4
    up = target > watch.rows[-1][2]
    held = len(watch.rows)
    term.type(line)
    moved = watch.wait(lambda r: r[2] >= target if up else r[2] <= target, 30)
    check("%s: the reference moves while held" % what, moved is not None, watch.rows[-3:])
    if moved is None:
        term.ctrl_c()
        if not term.prompt(ENDED_WITHIN):
            term.end_job()
        return False, None
    # The Ctrl-C at any moment of the command's second between two writes.
    time.sleep(random.uniform(0.0, 1.0))
    rate = fastest(watch.rows[held:])
    sent = time.time()
    term.ctrl_c()
    ended = term.prompt(ENDED_WITHIN)
    check("%s: one Ctrl-C ends it" % what, ended, term.out[-300:])
    if not ended:
        term.end_job()
    check("%s: it says coil %d is back to 0" % (what, coil), "coil %d back to 0" % coil in term.out, term.out[-300:])
    # On the controller's clock: the coil 0 within a poll (1 s) of the Ctrl-C and 0 from then on,
    # the reference standing for STEADY seconds from a poll after that.
    at = sample_at(watch.rows, sent)
    zero = next((r for r in watch.rows if r[1] > at[1] and r[column] == 0), None) or \
        watch.wait(lambda r: r[column] == 0, 5)
    check("%s: coil %d reads 0 within a poll of the Ctrl-C" % (what, coil),
          zero is not None and zero[1] - at[1] <= 1.0, (at, zero))
    if zero is None:
        return ended, None
    watch.wait(lambda r: r[1] >= zero[1] + 1.0 + STEADY, 30)
    after = [r for r in watch.rows if r[1] >= zero[1]]
    check("%s: coils 9 and 10 read 0 from then on" % what, after != [] and all(r[3:] == (0, 0) for r in after),
          [r for r in after if r[3:] != (0, 0)][:3])
    window = [r[2] for r in after if zero[1] + 1.0 <= r[1] <= zero[1] + 1.0 + STEADY]
    check("%s: the reference then stands %.0f s" % (what, STEADY),
          window != [] and max(window) - min(window) < 0.01, window[:3] + window[-3:])
    if not window:
        return ended, None
    stood = next(r for r in after if abs(r[2] - window[0]) < 0.01)
    moved = abs(window[0] - at[2])
    print("%s let go: the coil 0 %.2f s after the Ctrl-C, the reference standing %.2f s after it, %.1f rpm "
          "after it (%.1f rpm/s while held)" % (what, zero[1] - at[1], stood[1] - at[1], moved, rate))
    return ended, moved


last_stop = 0.0   # host time of the last stop of CPU A


def hmi_case(term, port, recipe, log, how, cpu_a):
    """The HMI recipe typed, then ended by one Ctrl-C: during a poll, in its sleep, or in a 2 s stop
    of CPU A. (Whether the poll or the sleep ran as the Ctrl-C was sent, whether one Ctrl-C ended
    it, the processes of it left.)"""
    global last_stop
    start = len(log_lines(log))
    term.type(recipe.replace(README_LINK, "-p %d %s" % (port, BASE)))
    # A poll with its values first: the recipe runs.
    end = time.time() + 15
    while time.time() < end and len(log_lines(log)) < start + 2:
        time.sleep(0.05)
    stopped = None
    if how == "stall":
        # The chassis ends a CPU stopped from outside for 5 s of its turns within 10 s: stops of
        # one case after another stay further apart.
        time.sleep(max(0.0, last_stop + 12.0 - time.time()))
        os.kill(cpu_a, signal.SIGSTOP)
        stopped = last_stop = time.time()
    wanted = "sleep" if how == "sleep" else "mbpoll"
    end = time.time() + 5
    while time.time() < end and not term.processes(wanted):
        time.sleep(0.002)
    if how == "stall":
        time.sleep(0.3)   # its poll waits for the stopped link
    running = term.processes(wanted) != []
    term.ctrl_c()
    ended = term.prompt(1.5 if how == "stall" else ENDED_WITHIN)
    if stopped is not None:
        time.sleep(max(0.0, stopped + 2.0 - time.time()))
        try:
            os.kill(cpu_a, signal.SIGCONT)
        except ProcessLookupError:
            check("CPU A runs on after its stop of 2 s", False)
        ended = ended or term.prompt(ENDED_WITHIN)
    if not ended:
        term.end_job()
    left = [p for p in term.processes() if not wait_gone(p, 3)]
    return running, ended, left


def wait_gone(pid, bound):
    end = time.time() + bound
    while time.time() < end:
        if not any(p == pid and f[0] != "Z" for p, _, f in processes()):
            return True
        time.sleep(0.05)
    return False


def log_lines(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except OSError:
        return []


def main():
    mbpoll_path()
    recipes = readme_lines()
    check("the README types the coil helper, the HMI recipe, the raise and the lower",
          all(recipes.values()), recipes)
    if not all(recipes.values()):
        print("%d failed" % len(FAILED))
        return 1
    work = tempfile.mkdtemp(prefix="kzrecipes_")
    run_dir = os.path.join(work, "run")
    chassis = Chassis(EXE, run_dir, BASE, 0, pace="real", args=[
        "--settings", os.path.join(ROOT, "configs", "turbine.settings"),
        "--inputs", os.path.join(ROOT, "configs", "turbine.inputs"), "--input", "15s speed 1 910"])
    port = chassis.mb_port
    # The README's commands run from the top of the tree: here from a folder of the run's own
    # that shows the tree's tools, where the HMI writes its log.
    os.symlink(os.path.join(ROOT, "tools"), os.path.join(work, "tools"))
    term = Terminal(work, os.environ["PATH"])
    watch = Watch(chassis, run_dir)
    link = "-p %d %s" % (port, BASE)
    moved = {"raise": [], "lower": []}
    ended_hmi = {"poll": [], "sleep": [], "stall": []}
    try:
        # After the first 15 s of the run (the row at 15 s is on the console), once link 1 serves.
        start = time.time() + 60
        while time.time() < start and ("15.000 s: speed 1" not in chassis.text() or not link_serves(port)):
            time.sleep(0.2)
        term.type(recipes["coil"].replace(README_LINK, link))
        check("the coil helper is defined", term.prompt(5), term.out)
        term.type("coil 5 1; coil 5 0; sleep 3; coil 6 1; coil 6 0")
        check("reset and start: each write answered",
              term.prompt(30) and not re.search(r"failed|refused|reset|timed out", term.out, re.I), term.out)
        ready = watch.wait(lambda r: r[2] >= 899.9, 30)
        check("the reference reaches minimum governor", ready is not None, watch.rows[-3:])
        if ready is None:
            return finish(term, watch, chassis, work)
        for _ in range(ROUNDS):
            if chassis.proc.poll() is not None:
                break
            # Some 40 rpm up, and down again to 10 rpm above where the raise began: held some 4 s
            # each, past the first 2 s, after which the reference moves faster.
            begin = watch.rows[-1][2]
            for what, target in (("raise", begin + 40.0), ("lower", begin + 10.0)):
                moved[what].append(let_go(term, watch, recipes[what].replace(README_LINK, link), what, target))
        log = os.path.join(work, "hmi.log")
        cpu_a = chassis.cpu_pids().get("A")
        check("CPU A's process found", cpu_a is not None)
        for _ in range(ROUNDS):
            if chassis.proc.poll() is not None:
                break
            for how in ("poll", "sleep", "stall"):
                running, ended, left = hmi_case(term, port, recipes["hmi"], log, how, cpu_a)
                ended_hmi[how].append(ended)
                check("the HMI recipe: one Ctrl-C %s ends it" % {"poll": "during a poll", "sleep": "in its sleep",
                      "stall": "in a 2 s stop of CPU A"}[how], ended, term.out[-300:])
                check("  ... and leaves no process of it", left == [], left)
                if not running:
                    print("note: no %s of the recipe ran just before the Ctrl-C" % ("sleep" if how == "sleep" else "mbpoll"))
        lines = log_lines(log)
        other = [ln for ln in lines if not re.match(r"^\[\d+\]:\s+\d+( \(-?\d+\))?$", ln)]
        check("the HMI's log holds values only, one register a line", lines != [] and other == [], other[:5])
        check("the chassis ran all along", chassis.proc.poll() is None, chassis.tail(10))
    finally:
        print("figures: raise let go: %s" % fmt(moved["raise"]))
        print("figures: lower let go: %s" % fmt(moved["lower"]))
        for how, got in ended_hmi.items():
            print("figures: HMI recipe ended by one Ctrl-C %s: %d of %d" % (how, sum(got), len(got)))
    return finish(term, watch, chassis, work)


def fmt(results):
    ended = sum(1 for e, _ in results if e)
    done = [v for _, v in results if v is not None]
    said = "ended by one Ctrl-C %d of %d" % (ended, len(results))
    if done:
        said += "; rpm after the Ctrl-C %.1f to %.1f (mean %.1f)" % (min(done), max(done), sum(done) / len(done))
    return said


def finish(term, watch, chassis, work):
    if FAILED:
        print("--- terminal (last lines):\n" + term.out[-600:])
        print("--- console (last lines):\n" + chassis.tail(15))
    term.close()
    watch.stop()
    return stop(chassis, work)


if __name__ == "__main__":
    sys.exit(main())
