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
