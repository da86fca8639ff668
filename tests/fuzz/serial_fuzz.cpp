// The serial line driver's readers on bytes from the line: text reads (line buffer, CR and LF
// handling, echo, the bytes kept for the next read), binary frame reads and getc. Input: the
// line options (1 byte: protocol, line mode, echo, CR mode, getc), the baud index (1 byte), the
// caller's buffer size (2 bytes, 1 .. 1024; the buffer is exactly that long), the time-out in
// units (1 byte, 1 .. 4), then the bytes that arrive on the line.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/platform/devices.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int32_t echo_sink(DevTabEntry*, int32_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Cursor in{data, size};
    const uint8_t options = in.u8();
    const uint8_t baud = static_cast<uint8_t>(1 + in.u8() % 12);
    const int32_t high = in.u8();
    const int32_t buffer_size = 1 + (high << 8 | in.u8()) % 1024;
    const int32_t timeout = 1 + in.u8() % 4;

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) __builtin_trap();
    if (in.n > 0 && ::write(fds[1], in.p, in.n) != static_cast<ssize_t>(in.n)) __builtin_trap();

    // The record as xttyinit_VxCpu leaves it, with the options a control call would set. The
    // locks are placeholders: outside the simulated kernel a semaphore call does nothing.
    XttyPram p;
    std::memset(&p, 0, sizeof p);
    p.dev_lock = p.write_lock = p.read_lock = 1;
    p.ctl_fd = p.write_fd = fds[0];
    p.baud = baud;
    p.protocol = (options & 1) != 0 ? 2 : 1;
    p.line_mode = (options & 2) != 0 ? 2 : 1;
    p.echo = (options & 4) != 0 ? 2 : 1;
    p.cr_mode = (options & 8) != 0 ? 2 : 1;
    p.line_end = 3;
    p.timeout = timeout;
    void* record = &p;
    DevTabEntry row{};
    row.index = 1;
    row.kind = '1';
    row.slot = static_cast<uint8_t>(CpuSlot);
    row.dvram = &record;
    row.putch = echo_sink;

    std::vector<char> buffer(static_cast<size_t>(buffer_size));
    for (int calls = 0; calls < 300; ++calls) {
        const int32_t r = (options & 16) != 0 ? xttygetc_VxCpu(&row) : xttyread_VxCpu(&row, buffer.data(), buffer_size);
        if (r <= 0) break;   // nothing more, a time-out or a failure (all negative)
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return 0;
}
