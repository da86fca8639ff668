// Bring-up of the chassis I/O modules of this CPU. init_io resets the modules and marks them
// not initialised at start; the initialisation functions (init_a3 .. init_a17) are called by
// "io_retry" through this CPU's module table whenever a module's flag is -1. Each waits for its
// module to report ready, checks its identity and writes its configuration from the
// application's configuration values, found by name once per call.
#include "app/framework/io_bringup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/framework/appdata.h"
#include "app/framework/io_support.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dp_diag.h"
#include "runtime/tmr/dualport.h"

// A3 to A5 are set by init_io on CPU 0, A9 to A11 on CPU 1 and A15 to A17 on CPU 2, while A6 and
// A12 are set on whichever CPU runs it.
int32_t _A3_fail_flag = -1, _A4_fail_flag = -1, _A5_fail_flag = -1, _A6_fail_flag = -1,
        _A9_fail_flag = -1, _A10_fail_flag = -1, _A11_fail_flag = -1, _A12_fail_flag = -1,
        _A15_fail_flag = -1, _A16_fail_flag = -1, _A17_fail_flag = -1;
int32_t chassisNumber = 0, has_expansion = 0, system_has_slave = 0;

namespace {

// Module positions, 0x80000 apart. The same addresses serve each CPU: position 0 holds the speed
// and analog module, 1 the discrete, 2 the analog and 3 the actuator module.
constexpr uint32_t kPos0 = 0x80000000u, kPos1 = 0x80080000u, kPos2 = 0x80100000u,
                   kPos3 = 0x80180000u;

void wr(uint32_t addr, uint16_t v) { KZIO_vmeWrUint16(addr, v); }
uint16_t rd(uint32_t addr) { return KZIO_vmeRdUint16(addr); }
// A nonzero probe result counts as no module. The callers test this before their first register
// access at that base.
bool absent(uint32_t base) { return ioprobe(base) != 0; }

// Polls until ready() holds, at most `tries` reads with a 10 ms sleep after each miss.
template <class Ready>
bool wait_ready(int tries, Ready ready) {
    // The first read comes without a delay, so a module that is already ready costs no wait. With
    // 1002 tries a silent module is given up after about 10 s, with 502 after about 5 s.
    for (int i = 0; i < tries; ++i) {
        if (ready()) return true;
        KZOS_SleepMillisec(10);
    }
    return false;
}

// Register value of a real, truncated toward zero to 16 bits.
uint16_t trunc16(float x) {
    // Written as a negated comparison so that NaN also ends here and gives 0; the cast to int32_t
    // below would be undefined for it.
    if (!(x > -2147483648.0f)) return 0;
    if (x >= 2147483648.0f) return 0xFFFF;
    // Going through int32_t keeps negative values in two's complement: -8192.0 becomes 0xE000.
    return static_cast<uint16_t>(static_cast<int32_t>(x));
}

// Sends a 40-byte text to every CPU as the five string-part messages and copies it into this
// CPU's slot at once.
void publish_text(KzText* slot, const char* text) {
    KzText t{};
    kz_text_store(t, text);
    const int32_t index = io_pool_index(slot, 'C');
    // A negative index means that the slot has no place in the pool. No messages go out then, but
    // the local copy below is still made.
    if (index >= 0) {
        // Built by shifts so that the first character lands in the top byte whatever the byte
        // order of the CPU: "ABCD" gives 0x41424344.
        auto be32 = [&](int at) {
            return static_cast<int32_t>((uint32_t(uint8_t(t.c[at])) << 24) |
                                        (uint32_t(uint8_t(t.c[at + 1])) << 16) |
                                        (uint32_t(uint8_t(t.c[at + 2])) << 8) |
                                        uint32_t(uint8_t(t.c[at + 3])));
        };
        // Each message carries eight characters: k = 0 sends bytes 0 to 7 as 0x9007, k = 4 sends
        // bytes 32 to 39 as 0x900B.
        for (int k = 0; k < 5; ++k) {
            int32_t extra = be32(8 * k + 4);
            if (k == 4) extra &= static_cast<int32_t>(0xFFFF0000u);   // bytes 38, 39 stay 0
            SendSysMessage(0x9007 + k, index, be32(8 * k), extra);
        }
    }
    std::memcpy(slot->c, t.c, KZ_TEXT_BYTES);
}

// The three identity texts of a kind 505 or 502 module.
struct Identity {
    uint32_t hw_part, hw_rev, sw_part, sw_rev, serial;
};

// The sheet completes the slot names, for example "CHASSIS.A1_A03_AIO.SERIAL_NUM". One buffer
// serves all three texts because publish_text has finished with it when it returns.
void publish_identity(const char* sheet, const Identity& id) {
    char text[40];
    std::string base = std::string("CHASSIS.") + sheet + ".";
    io_part_number_text(text, id.hw_part, id.hw_rev);
    publish_text(io_text_slot((base + "HW_PARTNUM").c_str()), text);
    std::snprintf(text, sizeof text, "%u", id.serial);
    publish_text(io_text_slot((base + "SERIAL_NUM").c_str()), text);
    io_part_number_text(text, id.sw_part, id.sw_rev);
    publish_text(io_text_slot((base + "SW_PARTNUM").c_str()), text);
}

// Two 16-bit reads, high half at the lower address: 0x0001 and 0x86A0 give 0x000186A0. The speed
// module's identity is read this way, the discrete module's with 32-bit reads.
uint32_t rd32_halves(uint32_t addr) { return (uint32_t(rd(addr)) << 16) | rd(addr + 2); }

const char* const kCpuPrefix[3] = {"A1_", "B1_", "C1_"};

// ---- kind 505: speed-sensor and analog module ----
int32_t init_speed_analog(int cpu) {
    // Returning -1 before any register is touched leaves the module to a later call, once this
    // variable is nonzero.
    if (AllRgExecutedwMMM == 0) return -1;
    const uint32_t b = kPos0;
    if (absent(b)) return -1;
    wr(b + 0x1000, 0);
    // Overwrites the status, so that the 4 awaited below cannot be a value left from before this
    // reset.
    wr(b + 0x1008, 0xFFFF);
    wr(b + 0x40000, 0);
    // Status and both identity words must match in the same poll. On a timeout no configuration
    // has been written.
    if (!wait_ready(1002, [&] {
            return rd(b + 0x1008) == 4 && rd(b + 0x1080) == 0x28A7 && rd(b + 0x1082) == 0x28A7;
        }))
        return -1;
    wr(b + 0x1006, 3);
    // A sensor without a maximum frequency (0, or not a number) would divide by zero: it keeps
    // the module's own setting, and one event names every such sensor.
    char skipped[16] = "";
    for (int s = 0; s < 4; ++s) {
        const uint32_t r = b + 0xC0 + 12 * uint32_t(s);
        const float f = io_speed_max_frequency(s);
        uint16_t code = 0, period = 0;
        // Both conversions must succeed before the first register of this sensor is written, so a
        // skipped sensor is left whole. For 300 they give code 13 and period word 1667.
        if (!io_speed_range_code(f, &code) || !io_speed_period_word(f, &period)) {
            const size_t n = std::strlen(skipped);
            // Appends behind the earlier numbers. Even with all four sensors listed, " 1 2 3 4"
            // takes 8 characters and fits the buffer.
            std::snprintf(skipped + n, sizeof skipped - n, " %d", s + 1);
            continue;
        }
        // The range code is at most 20 and stays in the low byte, the type bits start at 0x100, so
        // the two cannot overlap: code 13 with type 1 gives 0x30D.
        wr(r + 0x00, uint16_t(code | io_speed_type_bits(io_speed_type(s))));
        wr(r + 0x0A, period);
        wr(r + 0x02, 7);
        wr(r + 0x04, 10);
        wr(r + 0x06, 10);
        wr(r + 0x08, 100);
    }
    if (skipped[0] != '\0') {
        char text[80];
        std::snprintf(text, sizeof text,
                      "%sA03_AIO speed sensor%s not configured: no maximum frequency",
                      kCpuPrefix[cpu], skipped);
        SendAppEvent(3, text);
    }
    for (uint32_t c = 0; c < 12; ++c) {
        wr(b + 0x40 + 4 * c, 0);
        wr(b + 0x42 + 4 * c, 5);
        wr(b + 0x100 + 8 * c, 0xFFFF);
        wr(b + 0x102 + 8 * c, 0);
        wr(b + 0x104 + 8 * c, 0xFFFF);
        wr(b + 0x106 + 8 * c, 0);
    }
    for (uint32_t j = 0; j < 4; ++j) {
        wr(b + 0xA0 + 4 * j, 7);
        wr(b + 0x3E0 + 2 * j, 1);
    }
    // This register was set to 0 at the start of the sequence; it gets its final value after all
    // configuration words are in place.
    wr(b + 0x1000, 0x1111);
    // The values follow the field order of Identity, not the addresses: the serial number at
    // 0x1020 lies between the hardware and software pairs but comes last.
    Identity id{rd32_halves(b + 0x1010), rd32_halves(b + 0x1018), rd32_halves(b + 0x1030),
                rd32_halves(b + 0x1038), rd32_halves(b + 0x1020)};
    publish_identity((std::string(kCpuPrefix[cpu]) + "A03_AIO").c_str(), id);
    KZOS_SleepMillisec(160);
    return 0;
}

// ---- kind 502: discrete module ----
int32_t init_discrete(int cpu) {
    const uint32_t b = kPos1;
    if (absent(b)) return -1;
    wr(b + 0x1000, 0);
    wr(b + 0x1008, 0xFFFF);
    wr(b + 0x40000, 0);
    if (!wait_ready(1002, [&] { return rd(b + 0x1008) == 4 && rd(b + 0x1080) == 0x2877; }))
        return -1;
    wr(b + 0x1006, 3);
    wr(b + 0x48, 7);
    wr(b + 0x4A, 6);
    wr(b + 0x4C, 5);
    wr(b + 0x16, 7);
    wr(b + 0x18, 4);
    wr(b + 0x1000, 0x1111);
    Identity id{KZIO_vmeRdUint32(b + 0x1010), KZIO_vmeRdUint32(b + 0x1018),
                KZIO_vmeRdUint32(b + 0x1030), KZIO_vmeRdUint32(b + 0x1038),
                KZIO_vmeRdUint32(b + 0x1020)};
    publish_identity((std::string(kCpuPrefix[cpu]) + "A04_DIO").c_str(), id);
    KZOS_SleepMillisec(160);
    return 0;
}

// ---- kind 501: analog module ----
int32_t init_analog(int cpu) {
    const uint32_t b = kPos2;
    if (absent(b)) return -1;
    // This function does not reset the module itself; reset_io_modules writes 0xFFFF to this
    // register at start. The ready word is also the one check made on the module before it is
    // configured.
    if (!wait_ready(1002, [&] { return rd(b + 0x0004) == 0x4F4B; })) return -1;
    wr(b + 0x10, 3);
    for (uint32_t c = 0; c < 24; ++c) {
        char name[40];
        std::snprintf(name, sizeof name, "%sA05_AIO.AI_%02u.CONF", kCpuPrefix[cpu], c + 1);
        // The name is built per channel, for example "A1_A05_AIO.AI_01.CONF". A value of 1 sets
        // the register to 1, any other value to 0.
        wr(b + 0x40 + 4 * c, io_int_value(name, 0) == 1 ? 1 : 0);
        wr(b + 0x42 + 4 * c, 5);
        wr(b + 0x100 + 8 * c, 0xFFFF);
        wr(b + 0x104 + 8 * c, 0xFFFF);
    }
    for (uint32_t j = 0; j < 8; ++j) {
        wr(b + 0xA0 + 4 * j, 6);
        wr(b + 0x3E0 + 2 * j, 1);
    }
    wr(b + 0x0000, 1);
    KZOS_SleepMillisec(160);
    return 0;
}

// ---- kind 104: actuator module ----
int32_t init_actuator(const char* sheet) {
    const uint32_t b = kPos3;
    if (absent(b)) return -1;
    wr(b + 0x0008, 0xFFFF);
    wr(b + 0x40000, 0);
    KZOS_SleepMillisec(50);
    if (!wait_ready(502, [&] { return rd(b + 0x0008) == 0xC2; })) return -1;
    // Read once, after the module has reported ready; a wrong identity fails at once instead of
    // being polled.
    if (rd(b + 0x000E) != 0x1426) return -1;
    for (int ch = 0; ch < 2; ++ch) {
        // The second channel's registers repeat the first's 0x180 higher, so 0x102 becomes 0x282.
        // Registers addressed from b instead of o belong to the module as a whole.
        const uint32_t o = b + (ch == 0 ? 0u : 0x180u);
        const std::string cfg = ch == 0 ? "CNFGIACT1." : "CNFGIACT2.";
        auto v = [&](const char* block) { return io_config_value((cfg + block).c_str()); };
        char name[48];
        wr(b + 0x0006, 0x1000);
        wr(o + 0x102, 6);
        wr(o + 0x17C, 4);
        wr(o + 0x106, 5);
        // The factor 163.84 maps 100 to 16384; a tolerance of 2.5 gives 409.6 and is written as
        // 409.
        wr(o + 0x120, trunc16(v("FB_POS_TOL") * 163.84f));
        wr(o + 0x11E, trunc16(v("FB_V_TOL") * 4096.0f));
        wr(o + 0x122, trunc16(v("FB_DIF_TOL") * 163.84f));
        wr(o + 0x124, trunc16(v("FB_DIF_DLY")));
        wr(o + 0x11A, trunc16(v("PE_THRSH") * 163.84f));
        wr(o + 0x11C, trunc16(v("PE_DLY")));
        // These two go through io_act_ma_word because it limits values beyond 250 either way,
        // which trunc16 does not.
        wr(o + 0x116, io_act_ma_word(v("MA_AT_0")));
        wr(o + 0x118, io_act_ma_word(v("MA_AT_100")));
        const float ctrl = v("CTRL_TYPE");
        const int32_t ctrl_type = static_cast<int32_t>(ctrl);
        // Types above 2 are one higher in the module's numbering, so 3 is written as 4. The
        // message below carries the application's own number, 3.
        wr(o + 0x104, trunc16(ctrl_type <= 2 ? ctrl : ctrl + 1.0f));
        const int32_t index = io_pool_index(io_actuator_ctrl_type(sheet, ch), 'I');
        if (index >= 0) SendSysMessage(0x9000, index, ctrl_type, 0);
        wr(o + 0x108, trunc16(v("EXC_VOLTS") * 2048.0f));
        // The configuration counts from 1 and the register from 0, so type 1 is written as 0. The
        // second feedback type and FB_FAILSEL are shifted the same way.
        wr(o + 0x10A, trunc16(v("FB_TYPE") - 1.0f));
        std::snprintf(name, sizeof name, "%s.ACT_0%d.FB_2_TYPE", sheet, ch + 1);
        wr(o + 0x10C, uint16_t(io_int_value(name, 1) - 1));
        wr(o + 0x10E, trunc16(v("FB_CHK_OPN")));
        // Full scale is 250 for 16384: a limit of 20 gives 1310.72 and is written as 1310.
        wr(o + 0x110, trunc16(v("MIN_I") / 250.0f * 16384.0f));
        wr(o + 0x112, trunc16(v("MAX_I") / 250.0f * 16384.0f));
        wr(o + 0x170, v("FWD_REV") == 1.0f ? 0 : 1);
        wr(o + 0x126, trunc16(v("FB_FAILSEL") - 1.0f));
        wr(o + 0x17A, 1);
    }
    // The pool words are written directly, on this CPU only.
    int32_t* slots[2][12];
    int32_t rec[2][12];
    for (int ch = 0; ch < 2; ++ch) {
        // Yields a pointer for each of the 12 words, so the record need not be contiguous in the
        // pool. It is gathered into rec, exchanged with the module and scattered back.
        io_calibration_record(sheet, ch, slots[ch]);
        for (int i = 0; i < 12; ++i) rec[ch][i] = *slots[ch][i];
    }
    io_act_calibration_exchange(b, rec[0], rec[1]);
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 12; ++i) *slots[ch][i] = rec[ch][i];
    }
    // Must stay after the calibration exchange, which writes 0 to this same register when neither
    // side has a usable record.
    wr(b + 0x0000, 1);
    KZOS_SleepMillisec(160);
    return 0;
}

}  // namespace

// ---- shared pieces ----

void io_part_number_text(char out[40], uint32_t part, uint32_t revision) {
    // The revision value indexes the table as an unsigned number; beyond it: "xxx".
    const char* rev = revision < static_cast<uint32_t>(INT_TO_REV_ENTRIES) ? IntToRev[revision]
                                                                            : IntToRev[0];
    static_assert(sizeof IntToRev / sizeof IntToRev[0] == INT_TO_REV_ENTRIES);
    // The last four digits form the second group: 12345678 with a known revision prints as
    // "1234-5678 rev" and the table's text.
    std::snprintf(out, 40, "%u-%u rev %s", part / 10000u, part % 10000u, rev);
}

bool io_speed_range_code(float f, uint16_t* code) {
    // Zero, negative values and NaN all fail this comparison; the caller's variable is then left
    // unwritten.
    if (!(f > 0.0f)) return false;
    static constexpr float kLimits[20] = {5,    10,   20,   50,   100,  200,  250,
                                          400,  500,  800,  1000, 1600, 2000, 2500,
                                          4000, 5000, 8000, 10000, 15000, 20000};
    *code = 0;
    // Picks the smallest limit that is not below f, and the code falls as the range grows: up to 5
    // gives 20, 300 falls under 400 and gives 13, 20000 gives 1. Above 20000 the code stays 0,
    // which still counts as success.
    for (int i = 0; i < 20; ++i) {
        if (f <= kLimits[i]) {
            *code = static_cast<uint16_t>(20 - i);
            break;
        }
    }
    return true;
}

bool io_speed_period_word(float f, uint16_t* word) {
    if (!(f > 0.0f)) return false;
    const float n = std::trunc(500000.0f / f + 0.5f);
    uint32_t w = static_cast<uint32_t>(n);
    // Values above 25000 are stored in tenths with the top bit as the mark: for f = 10, 50000
    // becomes 5000 + 0x8000 = 0x9388. For f = 20, 25000 is stored as it is.
    if (w > 25000) w = w / 10 + 0x8000;
    *word = static_cast<uint16_t>(w);
    return true;
}

uint16_t io_speed_type_bits(int32_t type) {
    switch (type) {
    case 1: return 0x300;
    case 3: return 0x400;
    case 0: return 0x200;
    default: return 0x100;
    }
}

uint16_t io_act_ma_word(float ma) {
    // The limits equal +16384 and -16384 in 16 bits, the same scale as the conversion below, where
    // 20 gives 1310. NaN passes both tests and becomes 0 in trunc16.
    if (ma > 250.0f) return 0x4000;
    if (ma < -250.0f) return 0xC000;
    return trunc16(ma / 250.0f * 16384.0f);
}

uint16_t io_cal_check(const uint16_t data[16]) {
    // The nonzero start value makes the check of all-zero data 0x1234, so a cleared channel, whose
    // check word is 0, can never pass as valid. Sixteen 16-bit words cannot overflow the 32-bit
    // sum.
    uint32_t sum = 0x1234;
    for (int i = 0; i < 16; ++i) sum += data[i];
    return static_cast<uint16_t>(sum);
}

namespace {

// The same marker as the three pool words in pool_marker, split into halves with the high half
// first; the two forms must be changed together.
constexpr uint16_t kMarker[6] = {0x5000, 0x2CAC, 0x1234, 0x5678, 0x0316, 0x1995};
constexpr uint32_t kMarkerReg = 0x60;
// The blocks lie close together: 16 data words from 0x6C end just before the check at 0x8C, and
// the second channel's from 0x8E just before 0xAE. The trailers follow both channels.
constexpr uint32_t kDataReg[2] = {0x6C, 0x8E};
constexpr uint32_t kCheckReg[2] = {0x8C, 0xAE};
constexpr uint32_t kTrailerReg[2] = {0xB0, 0xB2};
constexpr uint32_t kStatusReg[2] = {0x100, 0x280};

bool pool_marker(const int32_t* p) {
    return p[0] == 0x50002CAC && p[1] == 0x12345678 && p[2] == 0x03161995;
}

// A pool record has 12 words: 0 to 2 the marker, 3 to 10 the data, 11 the trailer 0x8018 in the
// high half and the check in the low half. The data words are split high half first, matching the
// module's register order.
void pool_data(const int32_t* p, uint16_t data[16]) {
    for (int i = 0; i < 8; ++i) {
        data[2 * i] = static_cast<uint16_t>(static_cast<uint32_t>(p[3 + i]) >> 16);
        data[2 * i + 1] = static_cast<uint16_t>(p[3 + i]);
    }
}

bool pool_valid(const int32_t* p) {
    uint16_t data[16];
    pool_data(p, data);
    const uint32_t last = static_cast<uint32_t>(p[11]);
    // An all-zero record fails here because its high half is not 0x8018.
    return (last >> 16) == 0x8018 && (last & 0xFFFF) == io_cal_check(data);
}

void module_write_marker(uint32_t b) {
    for (int i = 0; i < 6; ++i) wr(b + kMarkerReg + 2 * uint32_t(i), kMarker[i]);
}

void module_write_channel(uint32_t b, int ch, const int32_t* p) {
    uint16_t data[16];
    pool_data(p, data);
    for (int i = 0; i < 16; ++i) wr(b + kDataReg[ch] + 2 * uint32_t(i), data[i]);
    wr(b + kCheckReg[ch], static_cast<uint16_t>(p[11]));
    wr(b + kTrailerReg[ch], 0x8018);
    // Status 1 reports a usable record and is written after the data, check and trailer; channels
    // without one get 3 from the exchange.
    wr(b + kStatusReg[ch], 1);
}

void module_clear_channel(uint32_t b, int ch) {
    for (int i = 0; i < 16; ++i) wr(b + kDataReg[ch] + 2 * uint32_t(i), 0);
    wr(b + kCheckReg[ch], 0);
}

// Takes a channel's record from the module into the pool when it is valid.
bool module_to_pool(uint32_t b, int ch, int32_t* p) {
    uint16_t data[16];
    for (int i = 0; i < 16; ++i) data[i] = rd(b + kDataReg[ch] + 2 * uint32_t(i));
    const uint16_t check = rd(b + kCheckReg[ch]);
    // Tested before the first write to p, so a rejected module record leaves the pool record as it
    // was.
    if (check != io_cal_check(data) || rd(b + kTrailerReg[ch]) != 0x8018) return false;
    p[0] = 0x50002CAC;
    p[1] = 0x12345678;
    p[2] = 0x03161995;
    for (int i = 0; i < 8; ++i) {
        p[3 + i] = static_cast<int32_t>((uint32_t(data[2 * i]) << 16) | data[2 * i + 1]);
    }
    p[11] = static_cast<int32_t>(0x80180000u | check);
    return true;
}

}  // namespace

void io_act_calibration_exchange(uint32_t b, int32_t* p1, int32_t* p2) {
    // A marker in either record is enough for both, whereas validity is judged for each channel by
    // itself.
    const bool m = pool_marker(p1) || pool_marker(p2);
    const bool v1 = pool_valid(p1), v2 = pool_valid(p2);
    // The pool has priority: with one valid record there, the module's contents are overwritten
    // and not read. A channel whose pool record is invalid is cleared in the module, not filled
    // from it.
    if (m && (v1 || v2)) {
        module_write_marker(b);
        if (v1) {
            module_write_channel(b, 0, p1);
        } else {
            module_clear_channel(b, 0);
            wr(b + kStatusReg[0], 3);
        }
        if (v2) {
            module_write_channel(b, 1, p2);
        } else {
            module_clear_channel(b, 1);
            wr(b + kStatusReg[1], 3);
        }
        return;
    }
    bool marker = true;
    // The reads stop at the first word that differs, since marker is tested before rd.
    for (int i = 0; i < 6; ++i) marker = marker && rd(b + kMarkerReg + 2 * uint32_t(i)) == kMarker[i];
    if (marker) {
        wr(b + kStatusReg[0], module_to_pool(b, 0, p1) ? 1 : 3);
        if (module_to_pool(b, 1, p2)) {
            wr(b + kStatusReg[1], 1);
        } else {
            module_clear_channel(b, 1);
            wr(b + kStatusReg[1], 3);
        }
        return;
    }
    // Neither side has a marked record. Wiping the marker keeps a later exchange from taking the
    // module's data as a record; the pool records are not changed.
    for (int i = 0; i < 6; ++i) wr(b + kMarkerReg + 2 * uint32_t(i), 0);
    module_clear_channel(b, 0);
    module_clear_channel(b, 1);
    wr(b + 0x0000, 0);
    wr(b + kStatusReg[0], 3);
    wr(b + kStatusReg[1], 3);
}

// ---- start-up ----

void putModInitedStatus(int32_t chassis) {
    // The event goes out when the chassis number changes, the dot on each call. chassisNumber
    // starts at 0, so the first call for chassis 1 sends it.
    if (chassis != chassisNumber) {
        chassisNumber = chassis;
        char text[64];
        std::snprintf(text, sizeof text, "Initializing Chassis %d Modules...", chassis);
        SendAppEvent(3, text);
    }
    KZIO_devWrite(0, ".", 1);
}

void reset_io_modules() {
    has_expansion = 0;
    // Absent modules are skipped without any write. The actuator position is not reset here;
    // init_actuator does that itself.
    if (!absent(kPos0)) {
        wr(kPos0 + 0x1000, 0);
        wr(kPos0 + 0x1008, 0xFFFF);
        wr(kPos0 + 0x40000, 0);
    }
    if (!absent(kPos1)) {
        wr(kPos1 + 0x1000, 0);
        wr(kPos1 + 0x1008, 0xFFFF);
        wr(kPos1 + 0x40000, 0);
    }
    if (!absent(kPos2)) {
        wr(kPos2 + 0x0004, 0xFFFF);
        wr(kPos2 + 0x40000, 0);
    }
}

namespace {
void progress() {
    putModInitedStatus(1);
    KZIO_devWrite(2, ".", 1);
    KZIO_devWrite(3, ".", 1);
}
}  // namespace

void init_io() {
    KZIO_devPutc(0, 0x0B);
    KZIO_devWrite(0, "Initializing IO Modules ", 24);
    KZIO_devPutc(0, 0x0C);
    reset_io_modules();
    // Selects which interrupts are connected, which flags are set and which chassis task is
    // started, so the same code can run on all three CPUs.
    const int me = who_i_am;
    if (me == 0) {
        MSCANAConnect(MSCANAInterrupt);
        _A3_fail_flag = -1;
        _A4_fail_flag = -1;
    }
    progress();
    if (me == 0) _A5_fail_flag = -1;
    progress();
    _A6_fail_flag = -1;
    if (me == 1) {
        MSCANCConnect(MSCANCInterrupt);
        _A9_fail_flag = -1;
        _A10_fail_flag = -1;
    }
    progress();
    if (me == 1) _A11_fail_flag = -1;
    progress();
    _A12_fail_flag = -1;
    if (me == 2) {
        MSCANFConnect(MSCANFInterrupt);
        _A15_fail_flag = -1;
        _A16_fail_flag = -1;
    }
    progress();
    if (me == 2) _A17_fail_flag = -1;
    progress();

    struct ChassisTask {
        const char* name;
        TASK_ENTRY entry;
        TASK_ID* pid;
    };
    const ChassisTask tasks[3] = {{"_M7400ChassisA", M7400ChassisA, &_M7400ChassisPidA},
                                  {"_M7400ChassisB", M7400ChassisB, &_M7400ChassisPidB},
                                  {"_M7400ChassisC", M7400ChassisC, &_M7400ChassisPidC}};
    // The number indexes the table, so a value outside 0 to 2 starts no task.
    if (me >= 0 && me <= 2) {
        const ChassisTask& t = tasks[me];
        *t.pid = KZOS_CreateProcess(t.entry, 8192, 39, t.name, 0);
        // A process id of 0 means that creation failed, and there is nothing to resume.
        if (*t.pid != 0) KZOS_ResumeProcess(*t.pid);
    }
    system_has_slave = 0;
    num_chassis = 0;
}

// The wrappers give the shared functions one signature for the module table and ignore their
// argument. They return 0 once the module is configured and -1 when it has to be tried again.
int32_t init_a3(int32_t) { return init_speed_analog(0); }
int32_t init_a9(int32_t) { return init_speed_analog(1); }
int32_t init_a15(int32_t) { return init_speed_analog(2); }
int32_t init_a4(int32_t) { return init_discrete(0); }
int32_t init_a10(int32_t) { return init_discrete(1); }
int32_t init_a16(int32_t) { return init_discrete(2); }
int32_t init_a5(int32_t) { return init_analog(0); }
int32_t init_a11(int32_t) { return init_analog(1); }
int32_t init_a17(int32_t) { return init_analog(2); }
// Both actuator modules use position 3 and the same CNFGIACT1 and CNFGIACT2 settings; the sheet
// name selects the control-type words, second feedback types and calibration records.
int32_t init_a6(int32_t) { return init_actuator("KA_A6_ACT"); }
int32_t init_a12(int32_t) { return init_actuator("KB_A6_ACT"); }
