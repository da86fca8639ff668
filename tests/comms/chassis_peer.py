"""What the run-command tests with outside peers share: the skip rule for a missing peer, the
check log and a free port."""
import os
import socket
import sys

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


def free_port(addr):
    s = socket.socket()
    s.bind((addr, 0))
    port = s.getsockname()[1]
    s.close()
    return port


def stop(proc, run_dir):
    """Ends the run command (killed when it does not stop within 30 s), removes its run folder
    and gives the exit status of the checks."""
    import shutil
    import subprocess
    proc.terminate()
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()
    shutil.rmtree(run_dir, ignore_errors=True)
    print("%d failed" % len(FAILED))
    return 1 if FAILED else 0
