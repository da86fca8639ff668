// Serial line driver of the device table (rows of kind '1'), over the CPU module's serial
// device. Here the line is a host tty (a pseudo-terminal slave, see netcfg.h); the baud rate,
// character format and handshake go to its termios settings.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"

const int32_t BaudTable[13] = {0, 110, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const int32_t RtuTimeoutTable[13] = {0, 319, 117, 59, 30, 20, 15, 11, 11, 11, 11, 11, 11};
const uint8_t ProtocolTable[2] = {1, 2};
int32_t ttyWriteError = 0;
int32_t ttyOpenError = 0;

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr int kBaudDefault = 8;       // 9600
constexpr int kBaudFallback = 10;     // 38400
constexpr int kMaxPendingKept = 249;  // more pending bytes than this are discarded

XttyPram* record(DevTabEntry* row) { return static_cast<XttyPram*>(*row->dvram); }

bool own_row(const DevTabEntry* row) { return row->slot == CpuSlot; }

speed_t speed_of(int32_t rate) {
    switch (rate) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B115200;
    }
}

// The OS line calls, on termios.
int32_t set_baud(int fd, int32_t rate) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return KZIO_ERROR;
    cfsetispeed(&t, speed_of(rate));
    cfsetospeed(&t, speed_of(rate));
    return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : KZIO_ERROR;
}

// Every line option off: raw bytes both ways, no echo, no flow control.
int32_t set_raw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return KZIO_ERROR;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : KZIO_ERROR;
}

// Replaces the bits `mask` of the line options (c_iflag) by `bits`.
int32_t change_line_options(int fd, tcflag_t mask, tcflag_t bits) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return KZIO_ERROR;
    t.c_iflag = (t.c_iflag & ~mask) | bits;
    return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : KZIO_ERROR;
}

// Replaces the bits `mask` of the hardware options by `bits`, and hands them to the host tty
// as far as it takes them.
int32_t change_hw_options(XttyPram* p, tcflag_t mask, tcflag_t bits) {
    termios t{};
    if (tcgetattr(p->ctl_fd, &t) != 0) return KZIO_ERROR;
    p->hw_options = (p->hw_options & ~mask) | bits;
    t.c_cflag = (t.c_cflag & ~mask) | bits;
    tcsetattr(p->ctl_fd, TCSANOW, &t);
    return 0;
}

int bytes_waiting(int fd) {
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) return 0;
    return n;
}

// Writes every byte; false when the OS fails to take them all.
bool write_all(int fd, const char* data, int32_t length) {
    while (length > 0) {
        // a line that does not take the bytes waits for the other end (virtual time)
        if (!sim_wait_io_blocking(fd, POLLOUT)) return false;
        ssize_t w = ::write(fd, data, static_cast<size_t>(length));
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (w <= 0) return false;
        data += w;
        length -= static_cast<int32_t>(w);
    }
    return true;
}

int32_t read_some(int fd, char* to, int32_t count) {
    if (!sim_wait_io_blocking(fd, POLLIN)) return -1;   // the other end is silent: virtual wait
    ssize_t r = ::read(fd, to, static_cast<size_t>(count));
    return static_cast<int32_t>(r);
}

int32_t make_lock(const char* pattern, int n, SEM_ID* out) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    *out = KZOS_CreateSemaphore(name, 1, 1);
    return *out != 0 ? 0 : KZIO_ERROR;
}

// Board output before a serial write: the board register at 0xF0002038 takes 1 to turn the
// line driver to transmit. The simulated board has no such register (the pty needs none).
void board_line_driver_on(const DevTabEntry* row) { (void)row; }

int32_t text_read(DevTabEntry* row, XttyPram* p, char* buf, int32_t size) {
    int32_t n = 0;   // bytes in the line buffer
    if (p->pending > kMaxPendingKept) {
        p->pending = 0;
    } else if (p->pending > 0) {
        std::memmove(p->line, p->line + p->pending_start, static_cast<size_t>(p->pending));
        n = p->pending;
    }
    p->pending = 0;
    p->pending_start = 0;
    if (size <= 0) return 0;
    int32_t pos = 0;      // next byte of the line buffer to deliver
    int32_t i = 0;        // bytes delivered
    int32_t counter = p->timeout;
    // Keeps the undelivered bytes for the next read and ends the text.
    auto finish = [&](int32_t result) {
        buf[i] = '\0';
        p->pending = n - pos;
        p->pending_start = pos;
        return result;
    };
    if (size == 1) return finish(0);
    for (;;) {
        if (p->timeout != 0 && counter <= 0) return KZIO_TIMEOUT;
        int waiting = bytes_waiting(p->ctl_fd);
        if (waiting <= 0 && pos >= n) {
            KZOS_SleepMillisec(10);
            if (p->abort_read == 1) {
                p->abort_read = 0;
                return 0;
            }
            if (p->timeout != 0) --counter;
            continue;
        }
        if (waiting > 0 && n < KZIO_LINE_BUFFER) {
            int32_t want = KZIO_LINE_BUFFER - n;
            if (waiting < want) want = waiting;
            int32_t r = read_some(p->ctl_fd, p->line + n, want);
            if (r > 0) n += r;
        }
        while (pos < n) {
            char c = p->line[pos++];
            if (c == CR) {
                if (p->cr_mode == 2) continue;
                c = LF;
            }
            buf[i++] = c;
            if (p->echo == 2) row->putch(row, static_cast<uint8_t>(c));
            if (p->line_mode == 2 || c == LF) {
                bool late = p->timeout != 0 && counter <= 0;
                return finish(late ? KZIO_TIMEOUT : i);
            }
            // The caller's buffer is full (room left for the zero byte only): the text so
            // far is delivered and the rest stays for the next read.
            if (i >= size - 1) return finish(i);
        }
        n = 0;
        pos = 0;
    }
}

int32_t binary_read(XttyPram* p, char* buf, int32_t size) {
    p->frame_pause = RtuTimeoutTable[p->baud];
    int32_t count = 0;
    int32_t counter = p->timeout;
    if (size <= 0) return 0;
    for (;;) {
        if (p->timeout != 0 && counter <= 0) return KZIO_TIMEOUT;
        KZOS_WaitSemaphore(p->read_lock, -1);
        int waiting = bytes_waiting(p->ctl_fd);
        if (waiting > 0) {
            if (count >= size) {
                KZOS_SignalSemaphore(p->read_lock);
                return count;
            }
            int32_t want = size - count;
            if (waiting < want) want = waiting;
            int32_t r = read_some(p->ctl_fd, buf + count, want);
            KZOS_SignalSemaphore(p->read_lock);
            if (r < 0) return KZIO_ERROR;
            count += r;
            continue;
        }
        KZOS_SignalSemaphore(p->read_lock);
        if (count > 0) {
            // A silence of the frame pause ends the frame.
            KZOS_SleepMillisec(static_cast<uint32_t>(p->frame_pause));
            KZOS_WaitSemaphore(p->read_lock, -1);
            waiting = bytes_waiting(p->ctl_fd);
            KZOS_SignalSemaphore(p->read_lock);
            if (waiting <= 0) return count;
            continue;
        }
        KZOS_SleepMillisec(5);
        if (p->abort_read == 1) {
            p->abort_read = 0;
            return 0;
        }
        if (p->timeout != 0) --counter;
    }
}

}  // namespace

int32_t xttyinit_VxCpu(DevTabEntry* row) {
    if (!own_row(row)) return KZIO_ERROR;
    auto* p = static_cast<XttyPram*>(KZOS_GetMem(sizeof(XttyPram)));
    if (p == nullptr) return KZIO_ERROR;
    std::memset(p, 0, sizeof *p);
    p->ctl_fd = -1;
    p->write_fd = -1;
    p->baud = kBaudDefault;
    p->protocol = 1;
    p->line_mode = 2;
    p->echo = 1;
    p->line_end = 3;
    p->cr_mode = 1;
    p->hw_options = CS8 | CREAD | CLOCAL;
    *row->dvram = p;
    if (make_lock("devMutex%d", row->index, &p->dev_lock) != 0) return KZIO_ERROR;
    if (make_lock("devWrMutex%d", row->index, &p->write_lock) != 0) return KZIO_ERROR;
    if (make_lock("devRdMutex%d", row->index, &p->read_lock) != 0) return KZIO_ERROR;
    // The CPU's serial device: the host tty configured for this CPU.
    const char* path = netcfg_serial_path(netcfg_cpu_of_slot(row->slot));
    int fd = path[0] != '\0' ? ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) {
        ++ttyOpenError;
        std::printf("xttyinit_VxCpu: cannot open %s for device %d\n", KZIO_SERIAL_DEVICE, row->index);
        return KZIO_ERROR;
    }
    p->ctl_fd = fd;
    p->write_fd = fd;
    set_baud(fd, BaudTable[kBaudDefault]);
    return set_raw(fd);
}

int32_t xttyopen_VxCpu(DevTabEntry* row) {
    XttyPram* p = record(row);
    if (p == nullptr || p->dev_lock == 0) return KZIO_ERROR;
    KZOS_WaitSemaphore(p->dev_lock, -1);
    return 0;
}

int32_t xttyclose_VxCpu(DevTabEntry* row) {
    XttyPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->dev_lock == 0) return KZIO_ERROR;
    KZOS_SignalSemaphore(p->dev_lock);
    return 0;
}

int32_t xttyread_VxCpu(DevTabEntry* row, char* buffer, int32_t size) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_ERROR;
    }
    XttyPram* p = record(row);
    if (p == nullptr || p->ctl_fd < 0 || buffer == nullptr) return KZIO_ERROR;
    if (p->protocol == 2) {
        if (p->read_lock == 0) return KZIO_ERROR;
        return binary_read(p, buffer, size);
    }
    return text_read(row, p, buffer, size);
}

int32_t xttywrite_VxCpu(DevTabEntry* row, const char* data, int32_t length) {
    XttyPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->write_lock == 0) return KZIO_ERROR;
    if (length > 0 && data == nullptr) return KZIO_ERROR;
    KZOS_WaitSemaphore(p->write_lock, -1);
    // Line-end conversion of a text write, in the driver's own copy of the last byte.
    int32_t body = length;
    char tail[2];
    int32_t tail_length = 0;
    if (p->protocol == 1 && length >= 1) {
        if (p->line_end == 3) {
            body = length - 1;
            tail[0] = CR;
            tail[1] = LF;
            tail_length = 2;
        } else if (p->line_end == 2) {
            body = length - 1;
            tail[0] = CR;
            tail_length = 1;
        }
    }
    int32_t result = 0;
    if (length > 0) {
        if (row->port == 0) board_line_driver_on(row);
        bool ok = p->write_fd >= 0 && write_all(p->write_fd, data, body) &&
                  write_all(p->write_fd, tail, tail_length);
        if (!ok) {
            ++ttyWriteError;
            result = KZIO_ERROR;
        }
    }
    KZOS_SignalSemaphore(p->write_lock);
    return result;
}

int32_t xttygetc_VxCpu(DevTabEntry* row) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    XttyPram* p = record(row);
    if (p == nullptr || p->ctl_fd < 0) return KZIO_ERROR;
    int32_t counter = p->timeout;
    for (;;) {
        if (p->timeout != 0 && counter <= 0) return KZIO_TIMEOUT;
        if (bytes_waiting(p->ctl_fd) <= 0) {
            KZOS_SleepMillisec(10);
            if (p->timeout != 0) --counter;
            continue;
        }
        unsigned char c = 0;
        if (read_some(p->ctl_fd, reinterpret_cast<char*>(&c), 1) != 1) return KZIO_ERROR;
        return c;
    }
}

int32_t xttyputc_VxCpu(DevTabEntry* row, int32_t byte) {
    XttyPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->write_lock == 0) return KZIO_ERROR;
    char c = static_cast<char>(byte & 0xFF);
    KZOS_WaitSemaphore(p->write_lock, -1);
    if (row->port == 0) board_line_driver_on(row);
    bool ok = p->write_fd >= 0 && write_all(p->write_fd, &c, 1);
    if (!ok) ++ttyWriteError;
    KZOS_SignalSemaphore(p->write_lock);
    return ok ? 0 : KZIO_ERROR;
}

int32_t xttycntl_VxCpu(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2) {
    XttyPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->dev_lock == 0) return KZIO_ERROR;
    KZOS_WaitSemaphore(p->dev_lock, -1);
    const int fd = p->ctl_fd;
    int32_t r = 0;
    auto in = [&](intptr_t lo, intptr_t hi) { return value >= lo && value <= hi; };
    auto put = [&](intptr_t byte) { KZIO_devPutc(row->index, static_cast<int32_t>(byte)); };
    switch (code) {
    case 0:   // baud rate
        if (in(1, 12)) {
            p->baud = static_cast<uint8_t>(value);
            r = set_baud(fd, BaudTable[value]);
        } else {
            p->baud = kBaudFallback;
            set_baud(fd, BaudTable[kBaudFallback]);
            r = KZIO_ERROR;
        }
        break;
    case 1:   // data bits
        if (in(1, 2)) r = change_hw_options(p, CSIZE, value == 1 ? CS7 : CS8);
        else r = KZIO_ERROR;
        break;
    case 2:   // stop bits
        if (in(1, 3)) r = change_hw_options(p, CSTOPB, value == 1 ? 0 : CSTOPB);
        else r = KZIO_ERROR;
        break;
    case 3:   // parity
        if (in(1, 5))
            r = change_hw_options(p, PARENB | PARODD,
                                  value == 1 ? 0 : value == 2 ? (PARENB | PARODD) : PARENB);
        else r = KZIO_ERROR;
        break;
    case 4:
        if (in(1, 2)) p->line_mode = static_cast<uint8_t>(value);
        else r = KZIO_ERROR;
        break;
    case 5:   // handshake: XON/XOFF
        if (in(1, 3)) r = change_line_options(fd, IXON | IXOFF, value == 2 ? (IXON | IXOFF) : 0);
        else r = KZIO_ERROR;
        break;
    case 6:
        if (in(1, 2)) p->echo = static_cast<uint8_t>(value);
        else r = KZIO_ERROR;
        break;
    case 7:
        if (in(1, 3)) p->line_end = static_cast<uint8_t>(value);
        else r = KZIO_ERROR;
        break;
    case 8:
        if (in(1, 2)) p->cr_mode = static_cast<uint8_t>(value);
        else r = KZIO_ERROR;
        break;
    case 11:  // display: cursor
        put(128 + value + 64 * value2);
        break;
    case 12:  // display: clear
        put(1);
        break;
    case 13:  // display: command
        put(11 + value);
        break;
    case 14: {   // line driver: board support
        using SetDriverFn = int (*)(int, int);
        auto fn = reinterpret_cast<SetDriverFn>(KZOS_FindSymbol("KZSetSerialDriver"));
        if (fn != nullptr) fn(static_cast<int>(value), row->port);
        break;
    }
    case 15:
        if (in(1, 2)) p->protocol = ProtocolTable[value - 1];
        else r = KZIO_ERROR;
        break;
    case 16:  // raw mode, and abort a waiting read
        p->abort_read = 1;
        set_raw(fd);
        break;
    case 19:  // display: position
        if (value2 < 50) {
            put(value2 + 128);
            put(value + 128);
        } else {
            put(value2 + 142);
            put(value + 192);
        }
        break;
    case 20:  // read time-out in ms
        p->timeout = value <= 0 ? 0 : value <= 10 ? 1 : static_cast<int32_t>(value / 10);
        break;
    case 23: {   // bytes waiting
        auto* out = reinterpret_cast<int32_t*>(value);
        if (out == nullptr) r = KZIO_ERROR;
        else *out = bytes_waiting(fd);
        break;
    }
    default:
        break;
    }
    KZOS_SignalSemaphore(p->dev_lock);
    return r;
}
