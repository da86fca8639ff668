// The master's reply checks and its retry queue, on their own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <arpa/inet.h>

#include "runtime/comms/modbus/modbus_master.h"

namespace {

// The bytes must fit into the record's frame array, as the copy has no bound of its own. A status
// other than 0 plays a failure reported by the transport.
ModbusFrameRecord frame(std::vector<uint8_t> b, int32_t status = 0) {
    ModbusFrameRecord r{};
    std::memcpy(r.frame, b.data(), b.size());
    r.length = static_cast<int32_t>(b.size());
    r.status = status;
    return r;
}

TEST(ModbusMaster, RepliesAreCheckedAgainstTheirRequest) {
    // Unit id 3, function 4, start address C350 hex (50000) and a quantity of 2; the replies below
    // are measured against these.
    const ModbusFrameRecord req = frame({3, 4, 0xC3, 0x50, 0, 2});
    struct Case {
        const char* name;
        ModbusFrameRecord reply;
        int32_t result;
    };
    // An exception reply carries the function with its top bit set, 4 becoming 84 hex. Codes 0 to
    // 15 come back as they are and 16 becomes 23. The last row is wrong in unit id and function
    // too, so its 23 shows that the record's status is looked at before either.
    const Case cases[] = {
        {"good", frame({3, 4, 4, 0, 1, 0, 2}), 0},
        {"exception 2", frame({3, 0x84, 2}), 2},
        {"exception 16 counts as a time-out", frame({3, 0x84, 16}), 23},
        {"exception 0 is taken as code 0: answered", frame({3, 0x84, 0}), 0},
        {"exception 15, the highest code kept", frame({3, 0x84, 15}), 15},
        {"exception without its code", frame({3, 0x84}), mbstat::kBadReply},
        {"another unit id", frame({7, 4, 4, 0, 1, 0, 2}), 22},
        {"another function", frame({3, 3, 4, 0, 1, 0, 2}), 21},
        {"the transport's status first", frame({7, 3}, 23), 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ckmoderr(c.reply, req), c.result);
    }
}

// A short reply stores the elements it carries; a byte count larger than the frame stores only
// what the frame holds.
TEST(ModbusMaster, AReadReplyStoresWhatItCarries) {
    struct Case {
        const char* name;
        ModbusFrameRecord reply;
        int32_t function, quantity, carried;
    };
    // The result is the smallest of what the byte count announces, what the frame holds and what
    // was asked. A byte count of 3 gives one whole register; two coil bytes hold 16 coils but only
    // 10 were asked. A missing byte count gives -1, which keeps it apart from a reply that carries
    // nothing.
    const Case cases[] = {
        {"two registers", frame({3, 4, 4, 0, 1, 0, 2}), 4, 2, 2},
        {"one register short", frame({3, 4, 2, 0, 1}), 4, 2, 1},
        {"no register", frame({3, 4, 0}), 4, 2, 0},
        {"an odd byte count", frame({3, 4, 3, 0, 1, 0}), 4, 2, 1},
        {"more than asked", frame({3, 4, 6, 0, 1, 0, 2, 0, 3}), 4, 2, 2},
        {"byte count larger than the frame", frame({3, 4, 4, 0, 1}), 4, 2, 1},
        {"ten coils in two bytes", frame({3, 1, 2, 0xFF, 0x03}), 1, 10, 10},
        {"ten coils asked, one byte sent", frame({3, 1, 1, 0xFF}), 1, 10, 8},
        {"exception 0", frame({3, 0x84, 0}), 4, 2, 0},
        {"no byte count", frame({3, 4}), 4, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modbus_read_reply_count(c.reply, c.function, c.quantity), c.carried);
    }
}

TEST(ModbusMaster, RetryQueueKeepsRelativeDelaysAndDropsWhenFull) {
    ModbusRetryQueue q{};
    EXPECT_EQ(modqrmv(&q), -1);
    EXPECT_EQ(modqput(&q, 20000, 11), 0);
    EXPECT_EQ(modqput(&q, 25000, 12), 0);
    EXPECT_EQ(q.delay[q.head], 20000);
    // The entry due at 25000 is stored as 25000 - 20000 = 5000.
    EXPECT_EQ(q.delay[q.head + 1], 5000);   // counted from the slot before it
    EXPECT_EQ(modqon(&q, 12), 1);
    EXPECT_EQ(modqon(&q, 13), 0);
    // Removal takes the entry at the head, command 11, and returns 0; command 12 stays queued and
    // counts towards the limit below.
    EXPECT_EQ(modqrmv(&q), 0);
    EXPECT_EQ(modqon(&q, 11), 0);
    // 15 usable slots: the 16th entry is dropped.
    for (int k = 0; k < 14; ++k) EXPECT_EQ(modqput(&q, 0, 100 + k), 0);
    // Command 12 and the 14 entries just added fill the 15 slots, so this put must return -1 and
    // leave no trace of 999 in the queue.
    EXPECT_EQ(modqput(&q, 0, 999), -1);
    EXPECT_EQ(modqon(&q, 999), 0);
}

TEST(ModbusMaster, TheRequestAddressComesFromTheAddressAndPortVariables) {
    int32_t b[4] = {192, 168, 7, 40};
    int32_t* pb[4] = {&b[0], &b[1], &b[2], &b[3]};
    // 65536 + 1502 is 67038; only the remainder 1502 may reach sin_port.
    int32_t port = 0x10000 + 1502;   // the low 16 bits count
    int32_t* pport = &port;
    ModbusMasterCommand c{};
    // The command holds pointers to pointers, so pb and pport, like the values behind them, must
    // stay alive until ModMstr_SetIp has read through them.
    for (int k = 0; k < 4; ++k) c.ip_vars[k] = &pb[k];
    c.port_var = &pport;
    ModbusFrameRecord r{};
    ModMstr_SetIp(&c, &r);
    EXPECT_EQ(r.from.sin_family, AF_INET);
    EXPECT_EQ(ntohs(r.from.sin_port), 1502);
    // The first variable is the highest byte: 192, 168, 7, 40 are C0, A8, 07, 28 in hex.
    EXPECT_EQ(ntohl(r.from.sin_addr.s_addr), 0xC0A80728u);
}

}  // namespace
