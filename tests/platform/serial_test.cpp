// Serial lines over a pseudo-terminal: the test holds the master end (the "wire"), the
// driver the slave end as CPU A's serial device (row 3).
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstring>
#include <string>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "tests/platform/devices_test_support.h"

using namespace devtest;

namespace {

int g_master = -1;
void (*g_body)();

XttyPram* line() { return static_cast<XttyPram*>(VXpram3); }

// Runs body as CPU A with row 3 on a fresh pty.
void with_line(void (*body)()) {
    g_body = body;
    SimLocalCpu cpu(0);
    cpu.run(+[](int) {
        int slave = -1;
        char name[128];
        if (openpty(&g_master, &slave, name, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty";
            return 0;
        }
        ::close(slave);
        netcfg_set_serial_path(0, name);
        CpuSlot = 1;
        ApplicationRunning = 1;
        EXPECT_EQ(KZIO_devInit(3), 0);
        if (line() != nullptr && line()->ctl_fd >= 0) g_body();
        release_all_rows();
        if (g_master >= 0) ::close(g_master);
        g_master = -1;
        ApplicationRunning = 0;
        return 0;
    });
    netcfg_reset();
}

void send_line(const std::string& bytes) {
    ASSERT_EQ(::write(g_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The bytes cross the pty asynchronously: wait until the driver's side holds them all.
    for (int i = 0; i < 2000; ++i) {
        int n = 0;
        ioctl(line()->ctl_fd, FIONREAD, &n);
        if (n >= static_cast<int>(bytes.size())) return;
        usleep(1000);
    }
    ADD_FAILURE() << "bytes did not arrive";
}

std::string from_line(size_t n) {
    std::string got;
    char buf[64];
    while (got.size() < n && wait_readable(g_master)) {
        ssize_t r = ::read(g_master, buf, std::min(sizeof buf, n - got.size()));
        if (r <= 0) break;
        got.append(buf, static_cast<size_t>(r));
    }
    return got;
}

int32_t ctl(int32_t code, intptr_t value, intptr_t value2 = 0) { return KZIO_devControl(3, code, value, value2); }

TEST(Serial, WritesConvertLineEndsInTheirOwnCopy) {
    with_line(+[] {
        EXPECT_EQ(line()->baud, 8);
        char data[3] = {'O', 'K', '\n'};
        EXPECT_EQ(KZIO_devWrite(3, data, 3), 0);            // line-end mode 3 after init
        EXPECT_EQ(from_line(4), "OK\r\n");
        EXPECT_EQ(std::string(data, 3), "OK\n");             // the caller's data unchanged
        ctl(7, 2);
        KZIO_devWrite(3, data, 3);
        EXPECT_EQ(from_line(3), "OK\r");
        ctl(7, 1);
        KZIO_devWrite(3, data, 3);
        EXPECT_EQ(from_line(3), "OK\n");
        ctl(7, 3);
        ctl(15, 2);                                          // binary frames: never converted
        KZIO_devWrite(3, data, 3);
        EXPECT_EQ(from_line(3), "OK\n");
        EXPECT_EQ(KZIO_devPutc(3, 0x1FF), 0);
        EXPECT_EQ(from_line(1), "\xFF");
        // Display codes are bytes on the line.
        ctl(12, 0);
        ctl(13, 2);
        ctl(11, 3, 1);
        ctl(19, 5, 10);
        ctl(19, 3, 60);
        EXPECT_EQ(from_line(7), std::string("\x01\x0D\xC3\x8A\x85\xCA\xC3", 7));
    });
}

TEST(Serial, TextReads) {
    with_line(+[] {
        char buf[16];
        ctl(4, 1);                                           // a read ends at a line feed
        send_line("AB\r");
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), 3);
        EXPECT_STREQ(buf, "AB\n");

        // Two lines in one burst: the second comes from the pending bytes, at once.
        ctl(20, 50);
        send_line("L1\nL2\n");
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), 3);
        EXPECT_STREQ(buf, "L1\n");
        uint32_t t0 = tickGet();
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), 3);
        EXPECT_STREQ(buf, "L2\n");
        EXPECT_EQ(tickGet() - t0, 0u);

        // CR mode 2 drops the CR, so the line never ends.
        ctl(8, 2);
        ctl(20, 100);                                        // 10 units of 10 ms
        send_line("AB\r");
        t0 = tickGet();
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), KZIO_TIMEOUT);
        EXPECT_GE(tickGet() - t0, 20u);
        EXPECT_LE(tickGet() - t0, 24u);
        ctl(8, 1);
        ctl(20, 0);

        // The caller's size holds the zero byte: the rest waits for the next read.
        char small[8];
        std::memset(small, 'Z', sizeof small);
        send_line("ABCDEFG\n");
        EXPECT_EQ(KZIO_devRead(3, small, 4), 3);
        EXPECT_STREQ(small, "ABC");
        EXPECT_EQ(small[4], 'Z');
        EXPECT_EQ(KZIO_devRead(3, small, 4), 3);
        EXPECT_STREQ(small, "DEF");
        EXPECT_EQ(KZIO_devRead(3, small, 4), 2);
        EXPECT_STREQ(small, "G\n");

        // Line mode 2: every byte completes a read. Echo writes delivered bytes back.
        ctl(4, 2);
        ctl(6, 2);
        send_line("xy");
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), 1);
        EXPECT_STREQ(buf, "x");
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), 1);
        EXPECT_STREQ(buf, "y");
        EXPECT_EQ(from_line(2), "xy");
    });
}

TEST(Serial, BinaryFramesSingleBytesAndTimeOuts) {
    with_line(+[] {
        char buf[64];
        ctl(15, 2);
        ctl(0, 4);                                           // 1200 baud: 30 ms of silence
        const std::string frame("\x01\x03\x00\x00\x00\x02\xC4\x0B", 8);
        send_line(frame);
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), 8);
        EXPECT_EQ(std::string(buf, 8), frame);
        EXPECT_EQ(line()->frame_pause, 30);
        ctl(0, 8);
        send_line("12345");
        EXPECT_EQ(KZIO_devRead(3, buf, 3), 3);               // never more than the size
        EXPECT_EQ(KZIO_devRead(3, buf, 3), 2);
        EXPECT_EQ(line()->frame_pause, 11);

        ctl(20, 5);
        EXPECT_EQ(line()->timeout, 1);
        ctl(20, 250);
        EXPECT_EQ(line()->timeout, 25);
        uint32_t t0 = tickGet();
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), KZIO_TIMEOUT);   // 25 units of 5 ms
        uint32_t binary_ticks = tickGet() - t0;
        ctl(15, 1);
        t0 = tickGet();
        EXPECT_EQ(KZIO_devRead(3, buf, sizeof buf), KZIO_TIMEOUT);   // 25 units of 10 ms
        uint32_t text_ticks = tickGet() - t0;
        EXPECT_GE(binary_ticks, 25u);
        EXPECT_LE(binary_ticks, 28u);
        EXPECT_GE(text_ticks, 50u);
        EXPECT_LE(text_ticks, 54u);

        send_line("Q");
        EXPECT_EQ(KZIO_devGetc(3), 'Q');
        EXPECT_EQ(KZIO_devGetc(3), KZIO_TIMEOUT);
        send_line("abc");
        int32_t waiting = -1;
        EXPECT_EQ(ctl(23, reinterpret_cast<intptr_t>(&waiting)), 0);
        EXPECT_EQ(waiting, 3);
    });
}

speed_t line_speed() {
    termios t{};
    tcgetattr(line()->ctl_fd, &t);
    return cfgetospeed(&t);
}

// Hardware options as the serial controller holds them; line options from the tty.
tcflag_t line_flags(bool hardware) {
    if (hardware) return line()->hw_options;
    termios t{};
    tcgetattr(line()->ctl_fd, &t);
    return t.c_iflag;
}

TEST(Serial, BaudAndLineOptionsReachTheTty) {
    with_line(+[] {
        EXPECT_EQ(line_speed(), B9600);
        EXPECT_EQ(ctl(0, 13), KZIO_ERROR);                   // falls back to 38400
        EXPECT_EQ(line()->baud, 10);
        EXPECT_EQ(line_speed(), B38400);
        EXPECT_EQ(ctl(0, 12), 0);
        EXPECT_EQ(line_speed(), B115200);
        EXPECT_EQ(ctl(1, 1), 0);
        EXPECT_EQ(line_flags(true) & CSIZE, static_cast<tcflag_t>(CS7));
        EXPECT_EQ(ctl(1, 2), 0);
        EXPECT_EQ(line_flags(true) & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(ctl(2, 3), 0);
        EXPECT_NE(line_flags(true) & CSTOPB, 0u);
        EXPECT_EQ(ctl(2, 1), 0);
        EXPECT_EQ(line_flags(true) & CSTOPB, 0u);
        termios t{};
        tcgetattr(line()->ctl_fd, &t);
        EXPECT_EQ(t.c_cflag & CSTOPB, 0u);                   // the tty follows where it can
        EXPECT_EQ(ctl(3, 2), 0);
        EXPECT_EQ(line_flags(true) & (PARENB | PARODD), static_cast<tcflag_t>(PARENB | PARODD));
        EXPECT_EQ(ctl(3, 5), 0);
        EXPECT_EQ(line_flags(true) & (PARENB | PARODD), static_cast<tcflag_t>(PARENB));
        EXPECT_EQ(ctl(3, 1), 0);
        EXPECT_EQ(line_flags(true) & PARENB, 0u);
        EXPECT_EQ(ctl(5, 2), 0);
        EXPECT_NE(line_flags(false) & IXON, 0u);
        EXPECT_EQ(ctl(16, 0), 0);                            // raw: every option off
        EXPECT_EQ(line_flags(false) & IXON, 0u);
        EXPECT_EQ(line()->abort_read, 1);
        line()->abort_read = 0;
        // Values out of range change nothing.
        const int32_t bad[][2] = {{1, 3}, {2, 0}, {3, 6}, {4, 3}, {5, 4}, {6, 0}, {7, 4}, {8, 3}, {15, 3}};
        for (const auto& b : bad) EXPECT_EQ(ctl(b[0], b[1]), KZIO_ERROR) << b[0];
        EXPECT_EQ(line_flags(true) & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(line()->line_mode, 2);
        EXPECT_EQ(ctl(9, 1), 0);                             // no such setting
        // The bytes still cross at the new settings.
        char data[2] = {'h', 'i'};
        ctl(7, 1);
        KZIO_devWrite(3, data, 2);
        EXPECT_EQ(from_line(2), "hi");
    });
}

int32_t g_read_result = 12345;

TEST(Serial, AbortEndsAWaitingRead) {
    with_line(+[] {
        g_read_result = 12345;
        TASK_ID t = taskSpawn("tSerialReader", 50, VX_FP_TASK, 0, +[](intptr_t) {
            char buf[16];
            g_read_result = KZIO_devRead(3, buf, sizeof buf);
            return 0;
        }, 0);
        taskDelay(5);
        EXPECT_EQ(g_read_result, 12345);                     // still waiting
        EXPECT_EQ(ctl(16, 0), 0);
        taskDelay(5);
        EXPECT_EQ(g_read_result, 0);
        EXPECT_EQ(line()->abort_read, 0);
        taskDelete(t);
    });
}

TEST(Serial, OtherCpusRowsAndFailuresAreReported) {
    with_line(+[] {
        char buf[8];
        uint32_t t0 = tickGet();
        EXPECT_EQ(KZIO_devGetc(14), KZIO_OTHER_CPU);         // CPU B's row seen from CPU A
        EXPECT_GE(tickGet() - t0, 200u);
        EXPECT_EQ(KZIO_devRead(14, buf, sizeof buf), KZIO_ERROR);
        EXPECT_EQ(KZIO_devInit(14), KZIO_ERROR);
        EXPECT_EQ(VXpram14, nullptr);
        // CPU B has no line configured: the failed open is reported and counted.
        int32_t opens = ttyOpenError;
        CpuSlot = 7;
        EXPECT_EQ(KZIO_devInit(14), KZIO_ERROR);
        EXPECT_EQ(ttyOpenError, opens + 1);
        CpuSlot = 1;
        // The far end hangs up: the write fails, is counted and reported.
        ::close(g_master);
        g_master = -1;
        int32_t errors = ttyWriteError;
        char data[3] = {'O', 'K', '\n'};
        EXPECT_EQ(KZIO_devWrite(3, data, 3), KZIO_ERROR);
        EXPECT_EQ(ttyWriteError, errors + 1);
    });
}

}  // namespace
