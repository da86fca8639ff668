// The slave's request handler on one CPU: each request of the table gets its reply bytes, and
// the TMR messages it queues (table writes, error counts) are exactly those listed; nothing is
// written where the request arrives. A write whose messages cannot be queued is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Index of each 0x2208 write message expected below; the view hands the same number to the
// handler.
constexpr int32_t kPort = 5;
constexpr int kErrCount = 1, kLastErr = 2;   // mr_i indexes of the port's words

// The arrays behind the handler's view. Their contents persist between requests, so a case can
// rely on known values only after reset_tables().
int32_t g_mr_i[8];
int32_t g_coils[16];
int32_t g_inputs[16];
int16_t g_in_regs[8];
int16_t g_hold[8];
int32_t g_coil_enable = 1, g_reg_enable = 1;

struct Msg {
    int32_t code, index, value, extra;
    // Compares all four fields, which lets a whole message vector be checked for content, count
    // and order in one EXPECT_EQ.
    bool operator==(const Msg& o) const {
        return code == o.code && index == o.index && value == o.value && extra == o.extra;
    }
};

void PrintTo(const Msg& m, std::ostream* os) {
    *os << std::hex << "{0x" << m.code << ", " << std::dec << m.index << ", 0x" << std::hex << m.value
        << ", " << std::dec << m.extra << "}";
}

// Copies the pending messages oldest first without moving head or tail, so the queue stays as the
// handler left it. The index wraps at kTmrQueueSlots, and equal head and tail give an empty
// vector.
std::vector<Msg> queued() {
    std::vector<Msg> v;
    for (int i = TMRMessTail; i != TMRMessHead; i = (i + 1) % kTmrQueueSlots) {
        const TMRMessage& m = TMRMessQueue[i];
        v.push_back({m.code, m.index, m.value, m.extra});
    }
    return v;
}

// Each refusal in the tables expects this message first and last_error() second; swapping them
// fails the comparison.
const Msg kErr1 = {0x2201, kErrCount, 0, 0};
Msg last_error(int32_t code) { return {0x9000, kLastErr, code, 0}; }
// The register value sits in the low 16 bits under 0x60000, so 0xFF9C is expected as 0x6FF9C. Pass
// it as 0..0xFFFF: a negative value would borrow from the upper half.
Msg reg_write(int32_t element, int32_t value) { return {0x2208, kPort, 0x60000 + value, element}; }
Msg coil_write(int32_t element, int32_t bit) { return {0x2208, kPort, 0x50000 + bit, element}; }

// Builds a view with all four tables starting at address 0. The last two numbers are the read
// limits in bits and registers: 1888 and 118 over TCP, both 236 data bytes, and half of each over
// ASCII. The view points at the globals, so later changes to the tables or enables show through
// it.
ModbusSlaveView view(bool ascii) {
    return {g_coils, 0, 16, g_inputs, 0, 16, g_in_regs, 0, 8, g_hold, 0, 8,
            &g_mr_i[kErrCount], &g_mr_i[kLastErr], kPort, &g_coil_enable, &g_reg_enable,
            ascii ? 944 : 1888, ascii ? 59 : 118};
}

// Fresh tables and an empty queue before every case.
void reset_tables() {
    initTMRMessageQueue();
    // Equal indexes make queued() start out empty.
    TMRMessHead = TMRMessTail = 0;
    // Bits are packed lowest address first: coils 0..7 give binary 11111101, or 0xFD, and coil 15
    // alone gives 0x80 in the second byte. Changing a value here changes the expected read
    // replies.
    const int32_t coils[16] = {1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(g_coils, coils, sizeof coils);
    // Inputs 0, 3 and 6 give 0x49; 9, 12 and 15 give 0x92. A read of ten inputs stops after input
    // 9, so its second byte is 0x02.
    for (int i = 0; i < 16; ++i) g_inputs[i] = (i % 3 == 0) ? 1 : 0;
    // Register i holds 0xFFFF - i, so registers 6 and 7 read as 0xFFF9 and 0xFFF8.
    for (int i = 0; i < 8; ++i) g_in_regs[i] = static_cast<int16_t>(-1 - i);
    // The 100 in register 2 and the 1 in register 0 are the held values that the unchanged-write
    // cases send back; 0x1234 shows the high byte going out first.
    const int16_t hold[8] = {1, 5, 100, 0, 0, 0, 0, 0x1234};
    std::memcpy(g_hold, hold, sizeof hold);
    g_coil_enable = 1;
    g_reg_enable = 1;
}

// The pool must be the array whose words the view points to, because the expected error messages
// name those words by index.
void bind_pool() {
    tmr_app.mr_i = g_mr_i;
    tmr_app.num_mr_i = 8;
}

// The defaults let a row leave out ascii and reg_enable. They are positional, so a row that sets
// reg_enable has to spell out ascii too.
struct Case {
    const char* name;
    Bytes request;
    Bytes reply;
    std::vector<Msg> messages;
    bool ascii = false;
    int32_t reg_enable = 1;
};

// Runs one case from fresh state and returns the reply. The handler overwrites the request in the
// same record, and rec.length then gives the reply's size. The request must fit in rec.frame, as
// the copy does not check.
Bytes serve(const Case& c) {
    reset_tables();
    // Has to follow reset_tables(), which sets the enable back to 1.
    g_reg_enable = c.reg_enable;
    ModbusFrameRecord rec{};
    std::memcpy(rec.frame, c.request.data(), c.request.size());
    rec.length = static_cast<int32_t>(c.request.size());
    modbus_serve_request(view(c.ascii), &rec);
    return Bytes(rec.frame, rec.frame + rec.length);
}

// A write-multiple of n coils, all 1, with its byte count.
Bytes write_coils(int n, int byte_count) {
    // The byte count is independent of n so that a row can make them disagree: 9 coils need 2
    // bytes, and write_coils(9, 1) announces and carries just one.
    Bytes b = {1, 15, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), static_cast<uint8_t>(byte_count)};
    for (int i = 0; i < byte_count; ++i) b.push_back(0xFF);
    return b;
}

// Header plus zeroed data; the caller fills in the bytes that are not 0. n_bytes must fit the
// single count byte, which 236 does.
Bytes read_reply_bits(uint8_t function, int n_bytes) {
    Bytes b = {1, function, static_cast<uint8_t>(n_bytes)};
    b.resize(3 + static_cast<size_t>(n_bytes), 0);
    return b;
}

std::vector<Case> cases() {
    const std::vector<Msg> none;
    // Coils 0..15 read as 0xFD 0x80; 1888 bits past the 16 of the table read as 0.
    Bytes all_coils = read_reply_bits(1, 236);
    all_coils[3] = 0xFD;
    all_coils[4] = 0x80;
    Bytes ascii_coils = read_reply_bits(1, 118);
    ascii_coils[3] = 0xFD;
    ascii_coils[4] = 0x80;
    // An exception reply is the function code plus 0x80, then the reason: 5 becomes 0x85 and 16
    // becomes 0x90. Reads need only their first address inside the table and pad the rest with 0,
    // while the FC16 row starting at 7 with 2 registers is refused for its end. Quantity 0 is
    // accepted for reads and refused for multiple writes. Registers already holding the value
    // queue nothing, but coils queue a message even when unchanged.
    return {
        {"FC5 value 0x1234: exception 3, no write", {1, 5, 0, 2, 0x12, 0x34}, {1, 0x85, 3},
         {kErr1, last_error(3)}},
        {"FC5 0xFF00 on a coil at 0: one message even so", {1, 5, 0, 1, 0xFF, 0}, {1, 5, 0, 1, 0xFF, 0},
         {coil_write(1, 1)}},
        {"FC5 0x0000 on a coil at 0: still one message", {1, 5, 0, 1, 0, 0}, {1, 5, 0, 1, 0, 0},
         {coil_write(1, 0)}},
        {"FC5 outside the coils", {1, 5, 0, 16, 0xFF, 0}, {1, 0x85, 2}, {kErr1, last_error(2)}},
        {"FC3 from the last register, quantity 3", {1, 3, 0, 7, 0, 3},
         {1, 3, 6, 0x12, 0x34, 0, 0, 0, 0}, none},
        {"FC3 past the table", {1, 3, 0, 8, 0, 1}, {1, 0x83, 2}, {kErr1, last_error(2)}},
        {"FC3 119 registers", {1, 3, 0, 0, 0, 119}, {1, 0x83, 3}, {kErr1, last_error(3)}},
        {"FC4 input registers", {1, 4, 0, 6, 0, 2}, {1, 4, 4, 0xFF, 0xF9, 0xFF, 0xF8}, none},
        {"FC1 three coils: bits 3..7 are 0", {1, 1, 0, 0, 0, 3}, {1, 1, 1, 0x05}, none},
        {"FC2 ten inputs", {1, 2, 0, 0, 0, 10}, {1, 2, 2, 0x49, 0x02}, none},
        {"FC1 quantity 0: byte count 0", {1, 1, 0, 0, 0, 0}, {1, 1, 0}, none},
        {"FC3 quantity 0: byte count 0", {1, 3, 0, 0, 0, 0}, {1, 3, 0}, none},
        {"FC1 1888 coils over TCP", {1, 1, 0, 0, 0x07, 0x60}, all_coils, none},
        {"FC1 1889 coils over TCP", {1, 1, 0, 0, 0x07, 0x61}, {1, 0x81, 3}, {kErr1, last_error(3)}},
        {"FC1 944 coils over ASCII", {1, 1, 0, 0, 0x03, 0xB0}, ascii_coils, none, true},
        {"FC1 945 coils over ASCII", {1, 1, 0, 0, 0x03, 0xB1}, {1, 0x81, 3}, {kErr1, last_error(3)}, true},
        {"FC3 60 registers over ASCII", {1, 3, 0, 0, 0, 60}, {1, 0x83, 3}, {kErr1, last_error(3)}, true},
        {"FC6 with the value held: echo, no message", {1, 6, 0, 2, 0, 100}, {1, 6, 0, 2, 0, 100}, none},
        {"FC6 with a new value", {1, 6, 0, 2, 0xFF, 0x9C}, {1, 6, 0, 2, 0xFF, 0x9C}, {reg_write(2, 0xFF9C)}},
        {"FC6 with the enable 0: echo, no message", {1, 6, 0, 2, 0, 7}, {1, 6, 0, 2, 0, 7}, none, false, 0},
        {"FC16 with the enable 0: 6 bytes, nothing written", {1, 16, 0, 0, 0, 2, 4, 0, 9, 0, 9},
         {1, 16, 0, 0, 0, 2}, none, false, 0},
        {"FC16 writes only the changed register", {1, 16, 0, 0, 0, 2, 4, 0, 1, 0, 2},
         {1, 16, 0, 0, 0, 2}, {reg_write(1, 2)}},
        {"FC16 past the table", {1, 16, 0, 7, 0, 2, 4, 0, 1, 0, 2}, {1, 0x90, 2}, {kErr1, last_error(2)}},
        {"FC16 byte count disagrees", {1, 16, 0, 0, 0, 2, 2, 0, 1}, {1, 0x90, 3}, {kErr1, last_error(3)}},
        {"FC16 frame shorter than its byte count", {1, 16, 0, 0, 0, 2, 4, 0, 1}, {1, 0x90, 3},
         {kErr1, last_error(3)}},
        {"FC16 quantity 0", {1, 16, 0, 0, 0, 0, 0}, {1, 0x90, 3}, {kErr1, last_error(3)}},
        {"FC15 three coils", {1, 15, 0, 0, 0, 3, 1, 0x02}, {1, 15, 0, 0, 0, 3},
         {coil_write(0, 0), coil_write(1, 1), coil_write(2, 0)}},
        {"FC15 byte count disagrees", write_coils(9, 1), {1, 0x8F, 3}, {kErr1, last_error(3)}},
        {"FC15 quantity 0", write_coils(0, 0), {1, 0x8F, 3}, {kErr1, last_error(3)}},
        {"FC8 sub-function 0: echo", {1, 8, 0, 0, 0xA5, 0x37}, {1, 8, 0, 0, 0xA5, 0x37}, none},
        {"FC8 sub-function 1: exception 1", {1, 8, 0, 1, 0, 0}, {1, 0x88, 1}, {kErr1, last_error(1)}},
        {"FC7: exception 1", {1, 7}, {1, 0x87, 1}, {kErr1, last_error(1)}},
        {"FC3 without its quantity", {1, 3, 0, 0}, {1, 0x83, 3}, {kErr1, last_error(3)}},
    };
}

// The program is a plain function pointer, so the lambdas passed in cannot capture; their leading
// + forces the conversion. They return int, which rules out ASSERT macros inside them, as those
// need a void function.
void run_local(int (*program)(int)) {
    SimLocalCpu cpu(0);
    EXPECT_EQ(cpu.run(program), 0);
}

TEST(ModbusSlave, EveryRequestGetsItsReplyAndOnlyItsMessages) {
    run_local(+[](int) {
        bind_pool();
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(serve(c), c.reply);
            // Must come after serve(), which empties the queue before handling the request.
            EXPECT_EQ(queued(), c.messages);
            // Nothing is stored where the request arrives.
            EXPECT_EQ(g_hold[2], 100);
            // The FC5 row with 0xFF00 and the FC15 row would set this coil if the handler stored
            // directly instead of queueing.
            EXPECT_EQ(g_coils[1], 0);
        }
        return 0;
    });
}

// Each read function reads its own table from that table's own first address, and holds its
// own quantity limit: the four tables start at 100, 200, 300 and 400 here.
TEST(ModbusSlave, EachReadFunctionServesItsOwnTableFromItsOwnStart) {
    run_local(+[](int) {
        bind_pool();
        const std::vector<Msg> none;
        const std::vector<Msg> exc2 = {kErr1, last_error(2)}, exc3 = {kErr1, last_error(3)};
        Bytes all_inputs = read_reply_bits(2, 236);   // inputs 0, 3, .. 15 set
        all_inputs[3] = 0x49;
        all_inputs[4] = 0x92;
        Bytes all_in_regs = {1, 4, 236};
        // Only 8 registers exist, so the remaining 110 of the 118 are expected as 0. The low byte
        // falls by one per register, from 0xFF to 0xF8.
        for (int i = 0; i < 118; ++i) {
            all_in_regs.push_back(i < 8 ? 0xFF : 0);
            all_in_regs.push_back(i < 8 ? static_cast<uint8_t>(0xFF - i) : 0);
        }
        // Addresses are high byte first: 0x012C is 300, 0x0132 is 306, 0x0190 is 400, and 0x0197
        // is 407, the last of the 8 holding registers.
        const std::vector<Case> rows = {
            {"FC1 at the coils' first address", {1, 1, 0, 100, 0, 3}, {1, 1, 1, 0x05}, none},
            {"FC1 below the coils", {1, 1, 0, 99, 0, 1}, {1, 0x81, 2}, exc2},
            {"FC1 at the inputs' address", {1, 1, 0, 200, 0, 1}, {1, 0x81, 2}, exc2},
            {"FC2 at the inputs' first address", {1, 2, 0, 200, 0, 10}, {1, 2, 2, 0x49, 0x02}, none},
            {"FC2 at the coils' address", {1, 2, 0, 100, 0, 1}, {1, 0x82, 2}, exc2},
            {"FC2 1888 inputs", {1, 2, 0, 200, 0x07, 0x60}, all_inputs, none},
            {"FC2 1889 inputs", {1, 2, 0, 200, 0x07, 0x61}, {1, 0x82, 3}, exc3},
            {"FC3 the last holding register", {1, 3, 0x01, 0x97, 0, 1}, {1, 3, 2, 0x12, 0x34}, none},
            {"FC3 at the input registers' address", {1, 3, 0x01, 0x2C, 0, 1}, {1, 0x83, 2}, exc2},
            {"FC4 input registers 6 and 7", {1, 4, 0x01, 0x32, 0, 2}, {1, 4, 4, 0xFF, 0xF9, 0xFF, 0xF8}, none},
            {"FC4 at the holding registers' address", {1, 4, 0x01, 0x90, 0, 1}, {1, 0x84, 2}, exc2},
            {"FC4 118 registers", {1, 4, 0x01, 0x2C, 0, 118}, all_in_regs, none},
            {"FC4 119 registers", {1, 4, 0x01, 0x2C, 0, 119}, {1, 0x84, 3}, exc3},
        };
        // Only the start addresses move; sizes and contents stay, so address 306 is still input
        // register 6. serve() cannot be used here because it builds its own view starting at 0.
        ModbusSlaveView v = view(false);
        v.coil_start = 100;
        v.input_start = 200;
        v.in_reg_start = 300;
        v.hold_reg_start = 400;
        for (const Case& c : rows) {
            SCOPED_TRACE(c.name);
            // The view stays valid across rows, since this rewrites the arrays it points to and
            // does not replace them.
            reset_tables();
            ModbusFrameRecord rec{};
            std::memcpy(rec.frame, c.request.data(), c.request.size());
            rec.length = static_cast<int32_t>(c.request.size());
            modbus_serve_request(v, &rec);
            EXPECT_EQ(Bytes(rec.frame, rec.frame + rec.length), c.reply);
            EXPECT_EQ(queued(), c.messages);
        }
        return 0;
    });
}

TEST(ModbusSlave, AWriteThatCannotBeQueuedIsRefusedWithException4) {
    run_local(+[](int) {
        bind_pool();
        reset_tables();
        while (IsTMRQueueFull() == 0) SendTMRMessage(0x9004, 0, 0, 0);
        ModbusFrameRecord rec{};
        // Register 2 holds 100 and the enable is 1, so writing 9 really needs a message. Sending
        // 100 would be echoed without one and would not reach the full queue.
        const uint8_t req[] = {1, 6, 0, 2, 0, 9};
        std::memcpy(rec.frame, req, sizeof req);
        rec.length = 6;
        EXPECT_EQ(modbus_serve_request(view(false), &rec), ModbusServed::Exception);
        // Only the reply is compared; the queue still holds the filler messages.
        EXPECT_EQ(Bytes(rec.frame, rec.frame + rec.length), (Bytes{1, 0x86, 4}));
        return 0;
    });
}

TEST(ModbusSlave, APortVariableOutsideTheDeviceTableSelectsDevice0) {
    // Pairs of port variable and expected device. The edges are 30, which is kept, and 31 and -1,
    // which fall back to 0.
    const int32_t rows[][2] = {{31, 0}, {-1, 0}, {0, 0}, {30, 30}, {11, 11}, {1000, 0}};
    for (const auto& r : rows) EXPECT_EQ(modbus_slave_device(r[0]), r[1]) << r[0];
}

}  // namespace
