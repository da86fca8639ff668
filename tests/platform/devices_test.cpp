// The device table and its dispatch: number checks, the null device and terminal stub,
// start and stop of one CPU's rows, firewall requests, and the text writers on a device.
#include <gtest/gtest.h>

#include <pty.h>

#include <cstring>
#include <string>

#include "runtime/platform/chassis.h"
#include "runtime/platform/format.h"
#include "runtime/platform/kernel.h"
#include "tests/platform/devices_test_support.h"

using namespace devtest;

namespace {

// Runs one test body as a task of simulated CPU 0. The entry given to cpu.run captures nothing, so
// the body reaches it through the static g_body. A failed ASSERT inside a body returns from that
// body only, so the rows are still released and the globals still put back for the next test.
void run_on_cpu(void (*body)()) {
    static void (*g_body)();
    g_body = body;
    SimLocalCpu cpu(0);
    cpu.run(+[](int) {
        g_body();
        release_all_rows();
        ApplicationRunning = 0;
        CpuSlot = 1;
        return 0;
    });
    netcfg_reset();
}

TEST(Devices, TableRowsPerCpu) {
    // Indexed directly by slot number, so 14 entries are needed for the highest slot, 13.
    int rows[14] = {};
    for (int n = 0; n < ndevs; ++n) {
        EXPECT_EQ(devtab[n].index, n);
        rows[devtab[n].slot]++;
    }
    EXPECT_EQ(rows[1], 12);   // CPU A's eleven rows and the stub row 1
    EXPECT_EQ(rows[7], 9);
    EXPECT_EQ(rows[13], 8);
    EXPECT_EQ(devtab[1].hw_address, 0xE0080000u);
    // The two lists run in parallel: row 4 has port 5001, row 11 has 5005. The last group, 24 to
    // 26, has three rows and no 5005.
    const int udp[] = {4, 5, 6, 11, 15, 16, 17, 22, 24, 25, 26};
    const int ports[] = {5001, 5002, 5003, 5005, 5001, 5002, 5003, 5005, 5001, 5002, 5003};
    for (size_t i = 0; i < std::size(udp); ++i) {
        EXPECT_EQ(devtab[udp[i]].kind, 'c');
        EXPECT_EQ(devtab[udp[i]].port, ports[i]);
        EXPECT_NE(devtab[udp[i]].fault, nullptr);
    }
    // These rows carry no status word, so code that walks the table has to check the pointer
    // before it reads through it.
    for (int q : {8, 19, 28}) {
        EXPECT_EQ(devtab[q].kind, 'q');
        EXPECT_EQ(devtab[q].status, nullptr);
    }
    for (int s : {3, 14, 23}) EXPECT_EQ(devtab[s].kind, '1');
}

TEST(Devices, DispatchChecksNumbersAndRefusesWritesWhileStopped) {
    run_on_cpu(+[] {
        char buf[8] = {};
        ApplicationRunning = 0;
        // 31 and -1 are the nearest numbers outside the table on either side.
        EXPECT_EQ(KZIO_devWrite(31, "x", 1), KZIO_ERROR);
        EXPECT_EQ(KZIO_devWrite(-1, "x", 1), KZIO_ERROR);
        EXPECT_EQ(KZIO_devWrite(1, "x", 1), KZIO_ERROR);        // not running: dropped
        EXPECT_EQ(KZIO_devSendto(1, "x", 1, 0, nullptr, 0), KZIO_ERROR);
        ApplicationRunning = 1;
        EXPECT_EQ(KZIO_devWrite(1, "x", 1), 0);
        EXPECT_EQ(KZIO_devSendto(2, "x", 1, 0, nullptr, 0), 0);
        EXPECT_EQ(KZIO_devRead(31, buf, 4), KZIO_ERROR);         // an error, not "0 bytes"
        // ApplicationRunning is 1 by now, so these calls fail for the number alone and not because
        // the application is stopped.
        for (int n : {-1, 31}) {
            EXPECT_EQ(KZIO_devInit(n), KZIO_ERROR);
            EXPECT_EQ(KZIO_devOpen(n), KZIO_ERROR);
            EXPECT_EQ(KZIO_devClose(n), KZIO_ERROR);
            EXPECT_EQ(KZIO_devGetc(n), KZIO_ERROR);
            EXPECT_EQ(KZIO_devPutc(n, 'a'), KZIO_ERROR);
            EXPECT_EQ(KZIO_devRecvfrom(n, buf, 4, 0, nullptr, nullptr), KZIO_ERROR);
            EXPECT_EQ(KZIO_devControl(n, 12, 0, 0), KZIO_ERROR);
        }
        // The null device answers every call with the time-out code after 100 ms.
        uint32_t t0 = tickGet();
        EXPECT_EQ(KZIO_devPutc(0, 'a'), KZIO_TIMEOUT);
        // Twenty ticks for 100 ms makes a tick 5 ms. The check is a lower bound, and the unsigned
        // difference stays right when the tick counter wraps.
        EXPECT_GE(tickGet() - t0, 20u);
        t0 = tickGet();
        EXPECT_EQ(KZIO_devPutc(1, 'a'), 0);
        EXPECT_EQ(KZIO_devPutc(2, 'a'), 0);
        EXPECT_EQ(KZIO_devControl(1, 12, 0, 0), 0);
        // Unlike row 0, rows 1 and 2 answer at once: the three calls together may not use up one
        // tick.
        EXPECT_EQ(tickGet() - t0, 0u);
    });
}

// At file scope because the task's entry function captures nothing. It turns 1 only if the receive
// call comes back.
int g_recv_returned = 0;

TEST(Devices, RecvfromOnASerialRowSuspendsTheCaller) {
    run_on_cpu(+[] {
        g_recv_returned = 0;
        TASK_ID t = taskSpawn("tRecvSerial", 50, VX_FP_TASK, 0, +[](intptr_t) {
            char buf[4];
            KZIO_devRecvfrom(14, buf, 4, 0, nullptr, nullptr);
            g_recv_returned = 1;
            return 0;
        }, 0);
        ASSERT_NE(t, 0);
        // Gives the spawned task time to run into the receive call. The suspended state and the
        // untouched flag together show that the call neither failed nor returned.
        taskDelay(4);
        EXPECT_TRUE(taskIsSuspended(t));
        EXPECT_EQ(g_recv_returned, 0);
        // A suspended task does not end by itself, so the test removes it before the CPU is wound
        // up.
        taskDelete(t);
    });
}

int g_master = -1;

TEST(Devices, InitAndDeleteActOnlyOnTheRowsOfThisCpu) {
    run_on_cpu(+[] {
        int slave = -1;
        char name[128];
        // The pseudo-terminal stands in for the serial line. The driver gets it by path, so the
        // slave descriptor is closed here, while the master stays open to keep the terminal alive.
        ASSERT_EQ(openpty(&g_master, &slave, name, nullptr, nullptr), 0);
        ::close(slave);
        netcfg_set_serial_path(1, name);
        // The sockets go to CPU index 1, whose slot number is 7: netcfg counts CPUs from 0, the
        // device table uses slots 1, 7 and 13. The hand-over comes before init_devs, which has to
        // find the ports already mapped.
        for (int port : {5001, 5002, 5003, 5005}) ASSERT_NE(hand_over_port(SOCK_DGRAM, port, {1}), 0);
        CpuSlot = 7;
        EXPECT_EQ(init_devs(), 0);
        for (int n = 14; n <= 22; ++n) EXPECT_NE(*devtab[n].dvram, nullptr) << n;
        // Row 7 is left out of this list on purpose: it does hold a record, as the last check of
        // the test shows.
        for (int n : {3, 4, 5, 6, 11, 23, 24, 25, 26}) EXPECT_EQ(*devtab[n].dvram, nullptr) << n;
        for (int n : {15, 16, 17, 22}) {
            auto* p = static_cast<SockPram*>(*devtab[n].dvram);
            ASSERT_NE(p->socket, -1) << n;
            EXPECT_EQ(*devtab[n].fault, 0);
            sockaddr_in a{};
            socklen_t len = sizeof a;
            getsockname(p->socket, reinterpret_cast<sockaddr*>(&a), &len);
            EXPECT_EQ(ntohl(a.sin_addr.s_addr), netcfg_cpu_addr(1)) << n;   // CPU B's own address
            // Compared through netcfg_port because the socket is bound to a host port the kernel
            // picked, not to the port number in the table.
            EXPECT_EQ(ntohs(a.sin_port), netcfg_port(devtab[n].port));
        }
        // No peer has connected yet, and the rows must say so from the start.
        for (int n : {18, 20, 21}) EXPECT_EQ(*devtab[n].status, KZIO_TCP_NO_CONNECTION);
        auto* serial = static_cast<XttyPram*>(VXpram14);
        EXPECT_GE(serial->ctl_fd, 0);

        EXPECT_EQ(DeleteDevs(), 0);
        for (int n = 14; n <= 22; ++n) EXPECT_EQ(*devtab[n].dvram, nullptr) << n;
        EXPECT_NE(*devtab[7].dvram, nullptr);    // CPU A's TCP slot record is not this CPU's
        ::close(g_master);
    });
}

int g_rules[4];   // add TCP, remove TCP, add UDP, remove UDP: last port asked
int g_rule_answer = 0;

TEST(Devices, FirewallRulesOfTheModbusAndUdpRows) {
    run_on_cpu(+[] {
        // The driver finds the firewall services by name in the symbol table, so entries added
        // here take their place. Each notes the port it was asked for in its own element of
        // g_rules.
        symAdd("KZFirewallAddTCPPortRule", reinterpret_cast<void*>(+[](int p) { g_rules[0] = p; return g_rule_answer; }));
        symAdd("KZFirewallRemoveTCPPortRule", reinterpret_cast<void*>(+[](int p) { g_rules[1] = p; return g_rule_answer; }));
        symAdd("KZFirewallAddUDPPortRule", reinterpret_cast<void*>(+[](int p) { g_rules[2] = p; return g_rule_answer; }));
        symAdd("KZFirewallRemoveUDPPortRule", reinterpret_cast<void*>(+[](int p) { g_rules[3] = p; return g_rule_answer; }));
        ASSERT_NE(hand_over_port(SOCK_DGRAM, 5002, {1}), 0);
        CpuSlot = 7;
        EXPECT_EQ(KZIO_devInit(19), 0);
        EXPECT_EQ(g_rules[0], 502);
        EXPECT_EQ(KZIO_devInit(16), 0);
        EXPECT_EQ(g_rules[2], 5002);
        // Stopping a row takes back the rule its start asked for, on the same port. For row 16 it
        // also gives up the private record.
        EXPECT_EQ(vxtcpKill_WSock(&devtab[19]), 0);
        EXPECT_EQ(g_rules[1], 502);
        EXPECT_EQ(vxudpKill_WSock(&devtab[16]), 0);
        EXPECT_EQ(g_rules[3], 5002);
        EXPECT_EQ(*devtab[16].dvram, nullptr);
        // A refusal is reported as an event and does not stop the driver.
        g_rule_answer = -1;
        // Row 16 was stopped above, so its port is handed over afresh before it starts a second
        // time.
        ASSERT_NE(hand_over_port(SOCK_DGRAM, 5002, {1}), 0);
        EXPECT_EQ(KZIO_devInit(16), 0);
        // Asked for directly, the refusal comes back to the caller, whereas the start of the row
        // just above returned 0 in spite of it.
        EXPECT_EQ(KZIO_devControl(16, 24, 5002, 0), KZIO_ERROR);
        EXPECT_EQ(KZIO_devControl(19, 24, 502, 0), KZIO_ERROR);  // other CPU's row: refused
        for (const char* s : {"KZFirewallAddTCPPortRule", "KZFirewallRemoveTCPPortRule",
                              "KZFirewallAddUDPPortRule", "KZFirewallRemoveUDPPortRule"})
            symRemove(s);
        // g_rule_answer is still -1, so the 0 can only come from the request not being made.
        EXPECT_EQ(KZIO_devControl(16, 25, 5002, 0), 0);           // absent service: skipped
    });
}

int g_sink = -1;

// Takes one datagram per call, so a writer that split its text over two sends would fail the
// comparison. A wait that runs out gives "<nothing>", which tells silence from an empty datagram.
std::string sink_read() {
    char buf[300];
    if (!wait_readable(g_sink)) return "<nothing>";
    ssize_t n = ::recv(g_sink, buf, sizeof buf, 0);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

TEST(Devices, TextWritersGoThroughTheDevice) {
    run_on_cpu(+[] {
        g_sink = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Port 0 lets the kernel choose; getsockname then reads the choice back so that row 4 can
        // be aimed at it.
        sockaddr_in a = addr_of(0x7F000001u, 0);
        ASSERT_EQ(::bind(g_sink, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(g_sink, reinterpret_cast<sockaddr*>(&a), &len);
        // Row 4's peer is the sink.
        PentEthPortIP[4] = 0x7F000001;
        PentEthPortNum[4] = ntohs(a.sin_port);
        ASSERT_NE(hand_over_port(SOCK_DGRAM, 5001, {0}), 0);
        CpuSlot = 1;
        ASSERT_EQ(KZIO_devInit(4), 0);
        // Without this every writer below would be refused, as the last check of the test shows.
        ApplicationRunning = 1;
        EXPECT_EQ(KZIO_devPuts(4, "hello"), 0);
        EXPECT_EQ(sink_read(), "hello");
        // Precision 1 cuts "ON" to "O", and width 3 then puts two spaces in front.
        KZIO_devPrintf(4, "%B/%3.1K", 1, 1);
        EXPECT_EQ(sink_read(), "TRUE/  O");
        // A number too wide for its field keeps its last digits behind an asterisk, so a reader
        // cannot take 45 for the value.
        KZIO_devPut_int(4, 12345, 3);
        EXPECT_EQ(sink_read(), "*45");
        KZIO_devPut_int(4, -7, 4);
        EXPECT_EQ(sink_read(), "  -7");
        KZIO_devPut_bool(4, 0, 7);
        EXPECT_EQ(sink_read(), "  FALSE");
        // Width 0 still gives a field of three here, so "ON" gets one space.
        KZIO_devPut_dig(4, 1, 0);
        EXPECT_EQ(sink_read(), " ON");
        KZIO_devPut_strn(4, "abcdef", 3);
        EXPECT_EQ(sink_read(), "abc");
        KZIO_devPut_char(4, 'x', 3);
        EXPECT_EQ(sink_read(), "  x");
        // The three-decimal text 123.457 is cut to six characters, not rounded to two decimals.
        KZIO_devPut_real(4, 6, 3, 123.4567f);
        EXPECT_EQ(sink_read(), "123.45");
        // The value is over the largest one written, so the text is the fixed 1.0E38 and not
        // 2.0E38.
        KZIO_devPut_real(4, 8, 2, 2e38f);
        EXPECT_EQ(sink_read(), "  1.0E38");
        KZIO_devPut_real(4, 10, 1, -250000.0f);
        EXPECT_EQ(sink_read(), "   -2.5E+5");
        // 3661 s is 1 h, 1 min and 1 s. The nine leading blanks fill the place of a date and its
        // space.
        KZIO_devPut_wtimer(4, 3661, 500000, 0);
        EXPECT_EQ(sink_read(), "         1:01:01.5000");
        ApplicationRunning = 0;
        EXPECT_EQ(KZIO_devPuts(4, "dropped"), KZIO_ERROR);
        ::close(g_sink);
    });
}

}  // namespace
