"""The service protocol's client side, shared by the kzsvc command and the tests.

Frames over TCP: kind byte, 16-bit body length (MSB first), body. Kind 0 connects, kind 1 carries
a request and its reply. Values are addressed by handle; the names come from the service
interface definition (the gzip block "__SID"), which the controller serves by pages.
"""
import gzip
import hashlib
import os
import re
import socket
import stat
import struct
import tempfile
import threading
import time

SID_HANDLE = 0xD0100001
CONTROL_TIME = 0xC9100000
CHANGE_TOKEN = "IFACE_MODE.QUORVANE.LOCK_WRITE"

# The service port (kSvcPort in runtime/platform/netcfg.h), then the one the chassis takes for a
# user who may not bind low ports (kLowPortFallback higher, app/kzchassis/run_command.h): the
# ports a client tries when none is given, in this order.
SVC_PORT = 666
LOW_PORT_FALLBACK = 20000
SVC_PORTS = (SVC_PORT, SVC_PORT + LOW_PORT_FALLBACK)

# Reply statuses of the protocol, as a user reads them.
STATUS = {
    1: "no such item, or not possible for this item",
    2: "out of its limits",
    3: "a step larger than the controller takes while it runs",
    4: "not now: nothing of it is carried out",
    5: "the value's type differs from the item's",
    6: "read only",
    254: "security level too low",
    255: "not offered by this controller",
}

# The wire type of a handle's type code (bits 24 to 28).
WIRE = {0x01: 1, 0x02: 32, 0x04: 4, 0x08: 66, 0x09: 64, 0x10: 80, 0x14: 84}


class ProtocolError(ConnectionError):
    """A reply the protocol does not allow; a ConnectionError, as the session is of no further use."""
    pass


class Closed(ConnectionError):
    """The controller closed the session."""
    pass


class SessionsFull(ConnectionError):
    """The controller took the connection and shut it before its connect reply: it does so when all
    eight of its service sessions are in use. Its way is an orderly close followed by a reset, so
    this side sees the end of the stream with the reset after it, or a broken pipe where the reset
    came first to its send; a reset alone (ConnectionResetError), or an orderly close alone
    (ClosedBeforeReply), is some other listener's, and is not told so."""
    pass


class ClosedUnanswered(Closed):
    """The controller closed the session after its connect reply, before it answered the session's
    first request: it does so to a session without a key that found all eight records taken by
    sessions that keep talking (one with a key takes the record of a session without one), and
    to every session when its module stops."""
    pass


class ClosedBeforeReply(ConnectionError):
    """The listener closed the connection in order before the connect reply, and no reset came
    after: not the controller's way (SessionsFull), so a listener that is not a service port."""
    pass


class NoConnectReply(ConnectionError):
    """The connection was taken but no connect reply came within the session's time-out: a
    listener that is not a service port, or a controller that does not serve yet (still starting)
    or is held."""
    pass


class KeyFileError(ValueError):
    """A service_keys file the chassis would refuse: the text names the file and the line."""
    pass


# The longest hold the controller puts on its answer to a wrong key (seconds of its clock), and
# how long a login waits for its answer: longer, also for a controller whose clock runs behind the
# wall clock on a busy host.
KEY_HOLD_MAX = 16
KEY_WAIT = 30
# How long the controller waits for the CPUs to exchange a write or a save before it takes it back
# and answers 4 (seconds of its clock), and how long a write or save waits for its answer.
CARRY_WAIT = 3
WRITE_WAIT = 30


def status_text(code):
    return STATUS.get(code, "status %d" % code)


def u32(b, at=0):
    return struct.unpack(">I", b[at:at + 4])[0]


def until(pred, seconds=15.0):
    """Polls pred (virtual time may run behind the wall clock) until it holds."""
    end = time.time() + seconds
    while True:
        if pred():
            return True
        if time.time() > end:
            return False
        time.sleep(0.1)


def reset_follows(s, wait=0.5):
    """After the end of the stream: whether a reset comes after it within `wait` seconds. The
    controller sends the reset at once after its orderly close; a listener that closes in order
    sends none. The reset shows as the socket's pending error, which a read after the end of the
    stream does not report."""
    end = time.monotonic() + wait
    while s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
        if time.monotonic() >= end:
            return False
        time.sleep(0.02)
    return True


class Session:
    """One service session on one CPU's address."""

    def __init__(self, host, port, connect=True, timeout=5):
        self.lock = threading.Lock()   # a request and its reply, whole, when a keep-alive pings
        self.timeout = timeout
        self.answered = 0   # data replies had
        try:
            self.s = socket.create_connection((host, port), timeout=timeout)
        except BrokenPipeError:
            # Closed and reset before this side saw its connect end (a slow or busy host): the
            # listener runs, and shuts a connection at once while it serves eight sessions.
            raise SessionsFull("all eight service sessions are in use")
        if connect:
            try:
                self.send(0, b"\x00")   # a body of length 0 would be a framing fault
                reply = self.recv_raw(7)
            except BrokenPipeError:
                self.s.close()
                raise SessionsFull("all eight service sessions are in use")
            except Closed:
                full = reset_follows(self.s)
                self.s.close()
                if full:
                    raise SessionsFull("all eight service sessions are in use")
                raise ClosedBeforeReply("the listener closed the connection before its connect reply")
            except socket.timeout:
                self.s.close()
                raise NoConnectReply("the connection was taken, but no connect reply came within %g s" % timeout)
            except OSError:
                self.s.close()
                raise
            if reply != bytes.fromhex("00000404001000"):
                self.s.close()
                raise ProtocolError("unexpected connect reply " + reply.hex())

    def send(self, kind, body):
        self.s.sendall(struct.pack(">BH", kind, len(body)) + body)

    def recv_raw(self, n):
        data = b""
        while len(data) < n:
            chunk = self.s.recv(n - len(data))
            if not chunk:
                raise Closed("closed by the controller")
            data += chunk
        return data

    def recv_frame(self):
        kind, length = struct.unpack(">BH", self.recv_raw(3))
        return kind, self.recv_raw(length)

    def req(self, body, timeout=None):
        """The reply to one request; timeout: seconds to wait for it, when not the session's.
        A reply not had whole (a time-out among others) ends the session: it might still come,
        and would then be read as the reply to the next request."""
        with self.lock:
            if self.s.fileno() < 0:
                raise Closed("the session has ended")
            try:
                if timeout is not None:
                    self.s.settimeout(timeout)
                try:
                    self.send(1, body)
                    kind, reply = self.recv_frame()
                except (Closed, ConnectionResetError, BrokenPipeError):
                    if self.answered == 0:
                        raise ClosedUnanswered(
                            "the controller closed the session before it answered its first request: all "
                            "eight of its service sessions are taken by sessions that keep talking (a key "
                            "takes the record of one without a key), or its module is stopping")
                    raise
                if kind != 1:
                    raise ProtocolError("reply of kind %d" % kind)
                self.answered += 1
                if timeout is not None:
                    self.s.settimeout(self.timeout)
            except OSError:
                self.s.close()
                raise
        return reply

    def silent_for(self, seconds):
        """True when nothing arrives for that long."""
        self.s.settimeout(seconds)
        try:
            return self.s.recv(1) == b"" and False
        except socket.timeout:
            return True
        finally:
            self.s.settimeout(self.timeout)

    def closed_by_peer(self, seconds):
        self.s.settimeout(seconds)
        try:
            return self.s.recv(1) == b""
        except (socket.timeout, ConnectionResetError) as e:
            return isinstance(e, ConnectionResetError)
        finally:
            self.s.settimeout(self.timeout)

    def close(self):
        self.s.close()


def read(sess, h):
    return sess.req(b"\x23" + struct.pack(">I", h))


def write(sess, h, wire_type, value):
    """WriteValue; the reply. Answered once the CPUs have exchanged the write (4 when they could
    not: nothing of it is carried out): it is awaited WRITE_WAIT."""
    return sess.req(b"\x25" + struct.pack(">IB", h, wire_type) + value, timeout=max(WRITE_WAIT, sess.timeout or 0))


def login(sess, level, key):
    """Raises the session's security level with a key of the controller's key table; the status.
    The answer to a wrong key may be held (up to KEY_HOLD_MAX): it is awaited KEY_WAIT."""
    return sess.req(b"\x60" + struct.pack(">BI", level, key), timeout=max(KEY_WAIT, sess.timeout or 0))[0]


KEY_LINE_MAX = 255   # characters of a line, its comment included
KEY_COUNT_MAX = 15   # keys of a file: the key table's entries but its end mark
_BLANK = b" \t\r"


def _key_number(text, at, hex_ok, top):
    """A whole number at text[at:] as the chassis reads one: decimal without a leading zero (but
    "0"), or 0x hex where hex_ok; (value, where it ends), or None."""
    digits = b"0123456789"
    base = 10
    if hex_ok and text[at:at + 2] in (b"0x", b"0X"):
        at, base, digits = at + 2, 16, b"0123456789abcdefABCDEF"
    elif text[at:at + 1] == b"0" and text[at + 1:at + 2].isdigit():
        return None   # 0777: octal to C, not decimal
    end = at
    while end < len(text) and text[end] in digits:
        end += 1
    if end == at or int(text[at:end], base) > top:
        return None
    return int(text[at:end], base), end


def _key_line(text):
    """(level, key) of one line whose comment is cut off, or the reason it is refused."""
    at = len(text) - len(text.lstrip(_BLANK))
    level = _key_number(text, at, False, 255)
    if level is None or level[0] < 1 or text[level[1]:level[1] + 1] not in (b" ", b"\t", b"\r"):
        return "LEVEL is not a number 1..255"
    at = len(text) - len(text[level[1]:].lstrip(_BLANK))
    key = _key_number(text, at, True, 0xFFFFFFFF)
    if key is None:
        return "KEY is not a 32-bit number in decimal or 0x hex"
    if text[key[1]:].strip(_BLANK):
        return "more than a pair LEVEL KEY"
    return level[0], key[0]


def read_service_keys(path):
    """The (level, key) pairs of a service_keys file, in file order, read by the chassis's rules
    (one LEVEL KEY pair a line: level 1..255 in decimal, key decimal without a leading zero or 0x
    hex, '#' starts a comment, blanks are spaces, tabs and carriage returns, at most KEY_COUNT_MAX
    keys, lines of at most KEY_LINE_MAX characters, no NUL byte). OSError when the file cannot be
    read; KeyFileError naming the line for a file the chassis would refuse."""
    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, "O_CLOEXEC", 0))
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            raise KeyFileError("%s: not a regular file" % path)
        with os.fdopen(fd, "rb", closefd=False) as f:
            text = f.read()
    finally:
        os.close(fd)
    keys = []
    for number, line in enumerate(text.split(b"\n"), 1):
        if b"\0" in line:
            why = "a NUL byte"
        elif len(line) > KEY_LINE_MAX:
            why = "longer than %d characters" % KEY_LINE_MAX
        else:
            line = line.split(b"#", 1)[0]
            if not line.strip(_BLANK):
                continue
            why = _key_line(line)
            if not isinstance(why, str) and len(keys) == KEY_COUNT_MAX:
                why = "more keys than the key table holds"
        if isinstance(why, str):
            raise KeyFileError("%s line %d: %s" % (path, number, why))
        keys.append(why)
    return keys


def save(sess):
    """SaveValues: the tunables rewritten to the EE file on every CPU; the status (awaited as a
    write's)."""
    return sess.req(b"\x26", timeout=max(WRITE_WAIT, sess.timeout or 0))[0]


def control_runs(sess):
    """The run-status request: True while the control runs (neither stopped with the I/O lock nor
    in a module that stops)."""
    r = sess.req(b"\x12")
    if len(r) != 2 or r[0] != 0:
        raise ProtocolError("run status reply " + r.hex())
    return r[1] == 0


def control_time(sess):
    """The controller's clock ("_CONTROL_TIME"), in seconds."""
    r = read(sess, CONTROL_TIME)
    if r[:1] != b"\x00" or len(r) != 9:
        raise ProtocolError("control time reply " + r.hex())
    return u32(r, 1) + u32(r, 5) / 1e6


def read_sid(sess):
    """The service interface definition's compressed bytes, paged by offset."""
    r = sess.req(b"\x2b" + struct.pack(">III", SID_HANDLE, 0, 0))
    if r[:1] != b"\x00" or len(r) != 9 or u32(r, 5) != 1:
        raise ProtocolError("definition size query answered " + r.hex())
    size = u32(r, 1)
    blob = b""
    while len(blob) < size:
        r = sess.req(b"\x2b" + struct.pack(">III", SID_HANDLE, len(blob), 4091))
        if r[:1] != b"\x00" or not 1 < len(r) <= 4092:
            raise ProtocolError("definition block at %d answered %s" % (len(blob), r[:1].hex()))
        blob += r[1:]
    return blob


def sid_xml(sess):
    return gzip.decompress(read_sid(sess)).decode("utf-8-sig")


_ITEM = re.compile(r'<Namespace Name="([^"]+)"(/?)>|</Namespace>|<DataItem Name="([^"]+)"[^>]*>(.*?)</DataItem>',
                   re.S)
_LEVEL = re.compile(r'<Security Operation="(Write|Read)" Level="(\d+)"')


class KeepAlive:
    """Pings the session from a thread while the caller works without it: a session silent for
    the controller's time-out (about 22 s of controller time, some 1.5 s of wall time in test
    pace) is closed."""

    def __init__(self, sess, every=0.1):
        self.sess, self.every = sess, every
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        while not self.stop.wait(self.every):
            try:
                self.sess.req(b"\x00")
            except OSError:
                return

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def sid_items(xml):
    """Every served item: dotted name -> (handle, type element, units, minimum, maximum, write level,
    read level)."""
    items = {}
    path = []   # Namespaces nest SHEET > BLOCK > DataItem FIELD in this application.
    for m in _ITEM.finditer(xml):
        if m.group(0) == "</Namespace>":
            path.pop()
        elif m.group(1):
            if not m.group(2):
                path.append(m.group(1))
        else:
            body = m.group(4)
            h = re.search(r"<Handle>(\d+)</Handle>", body)
            if h is None:
                continue
            kind = re.match(r"\s*<(\w+)", body)
            units = re.search(r"<Units>([^<]*)</Units>", body)
            lo = re.search(r"<Minimum><Constant>([^<]*)<", body)
            hi = re.search(r"<Maximum><Constant>([^<]*)<", body)
            levels = dict(_LEVEL.findall(body))
            items[".".join(path + [m.group(3)])] = (
                int(h.group(1)), kind.group(1) if kind else "", units.group(1) if units else "",
                lo.group(1) if lo else "", hi.group(1) if hi else "",
                int(levels.get("Write", 0)), int(levels.get("Read", 0)))
    return items


def sid_names(xml):
    """Every served item's dotted name -> its handle."""
    return {name: item[0] for name, item in sid_items(xml).items()}


def application_id(sess):
    """GetApplicationId: the application's name and build date, served at any level."""
    r = sess.req(b"\x54")
    if r[:1] != b"\x00":
        raise ProtocolError("application identifier answered " + r[:1].hex())
    return r[1:].split(b"\x00", 1)[0].decode("latin-1")


def definition_key(sess):
    """What identifies the definition the controller serves, in three short requests: the
    application identifier, the compressed size and the gzip trailer (the CRC-32 and the length
    of the whole document). Any change of the document changes the trailer."""
    app = application_id(sess)
    r = sess.req(b"\x2b" + struct.pack(">III", SID_HANDLE, 0, 0))
    if r[:1] != b"\x00" or len(r) != 9 or u32(r, 5) != 1 or u32(r, 1) < 18:
        raise ProtocolError("definition size query answered " + r.hex())
    size = u32(r, 1)
    r = sess.req(b"\x2b" + struct.pack(">III", SID_HANDLE, size - 8, 8))
    if r[:1] != b"\x00" or len(r) != 9:
        raise ProtocolError("definition trailer answered " + r.hex())
    return "%s|%d|%s" % (app, size, r[1:].hex())


def cache_dir():
    """Where the parsed definitions are kept: $XDG_CACHE_HOME/kzsvc, else ~/.cache/kzsvc."""
    base = os.environ.get("XDG_CACHE_HOME", "")
    if not os.path.isabs(base):
        base = os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "kzsvc")


CACHE_KEEP = 4     # definitions kept; older ones are removed
CACHE_HEAD = "kzsvc definition 3"   # the first line: this text, the rest's length and checksum, the key


def _cache_sum(key, body):
    """The checksum of the first line: SHA-256 over the key and the whole body, so that a file
    damaged anywhere (or holding another definition's body) is never used."""
    return hashlib.sha256(("%s\n%s" % (key, body)).encode("utf-8")).hexdigest()


class Definition:
    """The served items by name, kept as the text of the cache file: one line per item,
    NAME, handle, type element, units, minimum, maximum, write level, read level, tab-separated.
    A look-up searches the text for its line, so a read of a few names parses only theirs."""

    def __init__(self, text):
        self.text = text   # from the newline that ends the first line on
        self._all = None

    @staticmethod
    def from_items(items):
        def clean(v):
            return str(v).replace("\t", " ").replace("\n", " ")
        return Definition("\n" + "".join("\t".join(clean(v) for v in (name,) + tuple(item)) + "\n"
                                         for name, item in items.items()))

    @staticmethod
    def _item(fields):
        return (int(fields[1]), fields[2], fields[3], fields[4], fields[5], int(fields[6]), int(fields[7]))

    def get(self, name, default=None):
        if "\t" in name or "\n" in name:
            return default
        at = self.text.find("\n" + name + "\t")
        if at < 0:
            return default
        return self._item(self.text[at + 1:self.text.index("\n", at + 1)].split("\t"))

    def __getitem__(self, name):
        item = self.get(name)
        if item is None:
            raise KeyError(name)
        return item

    def __contains__(self, name):
        return self.get(name) is not None

    def all(self):
        """Every item: dotted name -> the tuple of sid_items."""
        if self._all is None:
            self._all = {line.split("\t", 1)[0]: self._item(line.split("\t"))
                         for line in self.text.split("\n") if line}
        return self._all


def _cache_load(path, key):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        head, _, body = text.partition("\n")
        if head != "%s\t%d\t%s\t%s" % (CACHE_HEAD, len(body), _cache_sum(key, body), key):
            return None   # another definition, another format, a file cut short or damaged
        os.utime(path)   # recently used: kept by the clean-up
        return Definition("\n" + body)
    except (OSError, ValueError):
        return None   # absent or unreadable: read from the controller again


def _cache_store(folder, path, key, definition):
    """Written whole or not at all: a temporary file in the same folder, renamed over the name."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".tmp-", suffix=".sid")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            body = definition.text[1:]
            f.write("%s\t%d\t%s\t%s\n" % (CACHE_HEAD, len(body), _cache_sum(key, body), key) + body)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise
    old = []
    for name in os.listdir(folder):
        if name.startswith("sid-") and name.endswith(".sid"):
            try:
                old.append((os.stat(os.path.join(folder, name)).st_mtime, name))
            except OSError:
                pass
    for _, name in sorted(old, reverse=True)[CACHE_KEEP:]:
        try:
            os.unlink(os.path.join(folder, name))
        except OSError:
            pass


def definition(sess, folder=None, warn=None):
    """The Definition the controller serves now: from the cache when it holds this definition,
    else read whole from the controller, parsed and stored. A cache that cannot be written costs
    speed only: warn(text) says so."""
    folder = folder or cache_dir()
    key = definition_key(sess)
    if "\n" in key:
        raise ProtocolError("application identifier with a line break")
    path = os.path.join(folder, "sid-%s.sid" % hashlib.sha256(key.encode("utf-8")).hexdigest()[:32])
    found = _cache_load(path, key)
    if found is not None:
        return found
    blob = read_sid(sess)
    with KeepAlive(sess):
        # The blob read must be the one the key names (the controller may restart in between).
        _, size, trailer = key.rsplit("|", 2)
        if len(blob) != int(size) or blob[-8:].hex() != trailer:
            raise ProtocolError("the definition changed while it was read")
        found = Definition.from_items(sid_items(gzip.decompress(blob).decode("utf-8-sig")))
        try:
            _cache_store(folder, path, key, found)
        except OSError as e:
            if warn:
                warn("the definition is not kept in %s: %s" % (folder, e.strerror or e))
    return found


def wire_type(handle):
    return WIRE.get((handle >> 24) & 0x1F, 255)


def decode(wire, data):
    """A value of a read reply (after its status byte) as text."""
    if wire in (1, 2):
        return "1" if data[:1] not in (b"", b"\x00") else "0"
    if wire in (4, 66):
        return str(struct.unpack(">i", data[:4])[0])
    if wire == 84:
        return str(u32(data))
    if wire == 32:
        return "%.7g" % struct.unpack(">f", data[:4])[0]
    if wire == 64:
        return "%d.%06d" % (u32(data), u32(data, 4))
    if wire == 80:
        return data.split(b"\x00", 1)[0].decode("latin-1")
    return data.hex()


def encode(wire, text):
    """The bytes of a value written as text; ValueError when the text is not of that type."""
    if wire in (1, 2):
        low = text.strip().lower()
        if low in ("1", "true", "on"):
            return b"\x01"
        if low in ("0", "false", "off"):
            return b"\x00"
        raise ValueError("a boolean is 0 or 1")
    if wire in (4, 66):
        v = int(text, 0)
        if not -2**31 <= v < 2**31:
            raise ValueError("outside the 32-bit integers")
        return struct.pack(">i", v)
    if wire == 32:
        v = float(text)
        if v != v or abs(v) > 3.4e38:
            raise ValueError("not a finite single-precision real")
        return struct.pack(">f", v)
    if wire == 64:
        sec, _, micro = text.partition(".")
        return struct.pack(">II", int(sec), int((micro + "000000")[:6]) if micro else 0)
    if wire == 80:
        raw = text.encode("latin-1")
        if len(raw) > 38:
            raise ValueError("a text of at most 38 characters")
        return raw + b"\x00"
    raise ValueError("an item of this type cannot be written")
