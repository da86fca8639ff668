// Bring-up of the chassis I/O modules against the simulated modules: what each initialisation
// writes, when it refuses, the identity texts and the actuator calibration exchange. The
// application's variables are a small name table of this test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/io_bringup.h"
#include "app/framework/io_support.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/io_modules.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/tmr_msg.h"

using namespace hw;

// ---- the application's side, as the generator would give it ----
int32_t AllRgExecutedwMMM = 0;
int32_t num_chassis = 0;
// Only the id for CPU A is checked here: the last test expects init_io to have left something
// other than 0 in it.
TASK_ID _M7400ChassisPidA = 0, _M7400ChassisPidB = 0, _M7400ChassisPidC = 0;

namespace {
// Index 0 is sensor 1. The names for sensor 1 are spelled differently from those for sensors 2 to
// 4 in the table below, but all lead to the same four slots.
float g_maxspd[4], g_gear[4];
int32_t g_teeth[4], g_type[4];
// Slots 0 to 2 belong to A3 and 3 to 5 to A4, each time in the order hardware part, serial number,
// software part.
KzText g_text[6];
// Only the first three are given names in the table below. The other channels are undeclared to
// the module set-up, which has to work without them.
int32_t g_conf[24];
// In order: FB_POS_TOL, MA_AT_0, MA_AT_100, FWD_REV, MAX_I. Channel 2 has names for the first
// three only.
float g_act[2][12];     // FB_POS_TOL .. (see kActNames)
int32_t g_ctrl[2];
// The pool's copy of the two calibration records, one row per channel and twelve words each; the
// layout is the one pool_record builds.
int32_t g_temp[2][12];
}  // namespace

#define N(name, type, addr) {name, type, 0, 0, addr}
// The order is by character code, not by number: TEMP__10 stands before TEMP__2, and MAX_I before
// MA_AT_0 because X sorts below the underscore. A new entry has to go in at its place by that
// rule.
const appgen_name_entry appgen_names[] = {
    // sorted by name, as the generated table is
    N("A1_A05_AIO.AI_01.CONF", 'I', &g_conf[0]),
    N("A1_A05_AIO.AI_02.CONF", 'I', &g_conf[1]),
    N("A1_A05_AIO.AI_03.CONF", 'I', &g_conf[2]),
    N("CHASSIS.A1_A03_AIO.HW_PARTNUM", 'C', &g_text[0]),
    N("CHASSIS.A1_A03_AIO.SERIAL_NUM", 'C', &g_text[1]),
    N("CHASSIS.A1_A03_AIO.SW_PARTNUM", 'C', &g_text[2]),
    N("CHASSIS.A1_A04_DIO.HW_PARTNUM", 'C', &g_text[3]),
    N("CHASSIS.A1_A04_DIO.SERIAL_NUM", 'C', &g_text[4]),
    N("CHASSIS.A1_A04_DIO.SW_PARTNUM", 'C', &g_text[5]),
    N("CNFGIACT1.CTRL_TYPE.I_NAME", 'I', &g_ctrl[0]),
    N("CNFGIACT1.FB_POS_TOL.A_NAME", 'A', &g_act[0][0]),
    N("CNFGIACT1.FWD_REV.A_NAME", 'A', &g_act[0][3]),
    N("CNFGIACT1.MAX_I.A_NAME", 'A', &g_act[0][4]),
    N("CNFGIACT1.MA_AT_0.A_NAME", 'A', &g_act[0][1]),
    N("CNFGIACT1.MA_AT_100.A_NAME", 'A', &g_act[0][2]),
    N("CNFGIACT2.CTRL_TYPE.I_NAME", 'I', &g_ctrl[1]),
    N("CNFGIACT2.FB_POS_TOL.A_NAME", 'A', &g_act[1][0]),
    N("CNFGIACT2.MA_AT_0.A_NAME", 'A', &g_act[1][1]),
    N("CNFGIACT2.MA_AT_100.A_NAME", 'A', &g_act[1][2]),
    N("CNFG_SPEED.GEAR2_SW.A_SW", 'A', &g_gear[1]),
    N("CNFG_SPEED.GEAR3_SW.A_SW", 'A', &g_gear[2]),
    N("CNFG_SPEED.GEAR4_SW.A_SW", 'A', &g_gear[3]),
    N("CNFG_SPEED.MAXSPD2_SW.A_SW", 'A', &g_maxspd[1]),
    N("CNFG_SPEED.MAXSPD3_SW.A_SW", 'A', &g_maxspd[2]),
    N("CNFG_SPEED.MAXSPD4_SW.A_SW", 'A', &g_maxspd[3]),
    N("CNFG_SPEED.SPD1_GEAR.A_NAME", 'A', &g_gear[0]),
    N("CNFG_SPEED.SPD1_MAXSPD.A_NAME", 'A', &g_maxspd[0]),
    N("CNFG_SPEED.SPD1_TEETH.I_NAME", 'I', &g_teeth[0]),
    N("CNFG_SPEED.SPD1_TYPE.I_SW", 'I', &g_type[0]),
    N("CNFG_SPEED.TEETH2_SW.I_SW", 'I', &g_teeth[1]),
    N("CNFG_SPEED.TEETH3_SW.I_SW", 'I', &g_teeth[2]),
    N("CNFG_SPEED.TEETH4_SW.I_SW", 'I', &g_teeth[3]),
    N("CNFG_SPEED.TYPESPD2_SW.I_SW", 'I', &g_type[1]),
    N("CNFG_SPEED.TYPESPD3_SW.I_SW", 'I', &g_type[2]),
    N("CNFG_SPEED.TYPESPD4_SW.I_SW", 'I', &g_type[3]),
    N("KA_A6_ACT.ACT_01.TEMP__1", 'I', &g_temp[0][0]),
    N("KA_A6_ACT.ACT_01.TEMP__10", 'I', &g_temp[0][9]),
    N("KA_A6_ACT.ACT_01.TEMP__11", 'I', &g_temp[0][10]),
    N("KA_A6_ACT.ACT_01.TEMP__12", 'I', &g_temp[0][11]),
    N("KA_A6_ACT.ACT_01.TEMP__2", 'I', &g_temp[0][1]),
    N("KA_A6_ACT.ACT_01.TEMP__3", 'I', &g_temp[0][2]),
    N("KA_A6_ACT.ACT_01.TEMP__4", 'I', &g_temp[0][3]),
    N("KA_A6_ACT.ACT_01.TEMP__5", 'I', &g_temp[0][4]),
    N("KA_A6_ACT.ACT_01.TEMP__6", 'I', &g_temp[0][5]),
    N("KA_A6_ACT.ACT_01.TEMP__7", 'I', &g_temp[0][6]),
    N("KA_A6_ACT.ACT_01.TEMP__8", 'I', &g_temp[0][7]),
    N("KA_A6_ACT.ACT_01.TEMP__9", 'I', &g_temp[0][8]),
    N("KA_A6_ACT.ACT_02.TEMP__1", 'I', &g_temp[1][0]),
    N("KA_A6_ACT.ACT_02.TEMP__10", 'I', &g_temp[1][9]),
    N("KA_A6_ACT.ACT_02.TEMP__11", 'I', &g_temp[1][10]),
    N("KA_A6_ACT.ACT_02.TEMP__12", 'I', &g_temp[1][11]),
    N("KA_A6_ACT.ACT_02.TEMP__2", 'I', &g_temp[1][1]),
    N("KA_A6_ACT.ACT_02.TEMP__3", 'I', &g_temp[1][2]),
    N("KA_A6_ACT.ACT_02.TEMP__4", 'I', &g_temp[1][3]),
    N("KA_A6_ACT.ACT_02.TEMP__5", 'I', &g_temp[1][4]),
    N("KA_A6_ACT.ACT_02.TEMP__6", 'I', &g_temp[1][5]),
    N("KA_A6_ACT.ACT_02.TEMP__7", 'I', &g_temp[1][6]),
    N("KA_A6_ACT.ACT_02.TEMP__8", 'I', &g_temp[1][7]),
    N("KA_A6_ACT.ACT_02.TEMP__9", 'I', &g_temp[1][8]),
};
#undef N
const int32_t appgen_names_count = sizeof appgen_names / sizeof appgen_names[0];

// The pool index of the test's text slots.
int32_t io_pool_index(const void* slot, char type) {
    // Text slots are numbered from 100, so that the queued messages can be told apart by index:
    // 100 is the hardware text of A3 and 101 its serial number. Whatever is not one of the six
    // slots gets -1.
    for (int i = 0; i < 6; ++i) {
        if (type == 'C' && slot == &g_text[i]) return 100 + i;
    }
    return -1;
}

namespace {

// The four module positions, 0x80000 apart: A3, A4, A5 and A6.
constexpr uint32_t B0 = 0x80000000u, B1 = 0x80080000u, B2 = 0x80100000u, B3 = 0x80180000u;

// Puts the globals back to a state in which every module can be brought up. They outlive a single
// test, so run_on_cpu_a calls this before each body, and a body then changes only what it is
// about.
void reset_app() {
    // With both ends at 0 the next message goes into entry 0, which lets a test read the queue
    // from its start.
    TMRMessHead = TMRMessTail = 0;
    who_i_am = 0;
    VmeMasterController = 1;
    // init_a3 refuses while this is 0, so a test of that refusal has to clear it again.
    AllRgExecutedwMMM = 1;
    // 3600 rpm with 60 teeth and gear 1 make 3600 Hz for every sensor.
    for (int s = 0; s < 4; ++s) {
        g_maxspd[s] = 3600.0f;
        g_teeth[s] = 60;
        g_gear[s] = 1.0f;
        g_type[s] = 1;
    }
    std::memset(g_text, 0, sizeof g_text);
    std::memset(g_conf, 0, sizeof g_conf);
    std::memset(g_act, 0, sizeof g_act);
    std::memset(g_temp, 0, sizeof g_temp);
    g_ctrl[0] = g_ctrl[1] = 0;
    // Old events go too, so event_seen cannot find a text left by an earlier run.
    AppEventCleanup();
}

// Looks for the text anywhere within any record. It says nothing about the order of events or how
// often one occurred.
bool event_seen(const char* part) {
    for (const AppEventRecord& r : EventSharedMem) {
        if (std::strstr(r.text, part) != nullptr) return true;
    }
    return false;
}

using Body = void (*)(HwImage& hw);
// The function handed to run captures nothing, so the body and the image reach it through these
// two globals.
Body g_body = nullptr;
HwImage* g_hw = nullptr;
// Every call builds its own simulated CPU and resets the application before the body runs. The
// calibration test relies on this to go through four starting states one after the other.
void run_on_cpu_a(Body body) {
    SimLocalCpu local(0);
    g_body = body;
    g_hw = &local.hw();
    local.run([](int) {
        reset_app();
        g_body(*g_hw);
        return 0;
    });
}

uint16_t reg(HwImage& hw, uint32_t addr) { return hw_io_peek16(hw, 0, addr); }

}  // namespace

TEST(IoBringup, SpeedSensorRangeAndPeriodWords) {
    struct Case { float f; uint16_t code, period; };
    // The period word is 500000 / f, rounded: 3600 Hz gives 139. What does not fit below bit 15 is
    // given in units of ten with bit 15 set, so 10 Hz is 50000, written as 0x8000 + 5000. The
    // range code falls as the frequency rises and reaches 0 just above 20000 Hz.
    const Case cases[] = {
        {5.0f, 20, 0x8000 + 10000}, {10.0f, 19, 0x8000 + 5000}, {20.0f, 18, 25000},
        {3600.0f, 6, 139},          {20000.0f, 1, 25},          {20001.0f, 0, 25},
        {25000.0f, 0, 20},
    };
    for (const Case& c : cases) {
        uint16_t code = 0xFFFF, period = 0xFFFF;
        EXPECT_TRUE(io_speed_range_code(c.f, &code));
        EXPECT_TRUE(io_speed_period_word(c.f, &period));
        EXPECT_EQ(code, c.code) << c.f;
        EXPECT_EQ(period, c.period) << c.f;
    }
    // No frequency: nothing to divide by, nothing configured.
    for (float f : {0.0f, -1.0f, std::nanf("")}) {
        // The 7 has to survive both calls: a refused frequency leaves the output word untouched.
        // The NaN matters because it compares false with everything, so a plain test for f <= 0
        // would let it through.
        uint16_t w = 7;
        EXPECT_FALSE(io_speed_range_code(f, &w));
        EXPECT_FALSE(io_speed_period_word(f, &w));
        EXPECT_EQ(w, 7);
    }
    // The bits are not in the order of the type numbers. They are combined with the range code in
    // one register, as in 6 | 0x300 for sensor 1 in the module test.
    EXPECT_EQ(io_speed_type_bits(1), 0x300);
    EXPECT_EQ(io_speed_type_bits(3), 0x400);
    EXPECT_EQ(io_speed_type_bits(0), 0x200);
    EXPECT_EQ(io_speed_type_bits(2), 0x100);
}

TEST(IoBringup, PartNumberTexts) {
    struct Case { uint32_t part, rev; const char* text; };
    // The last four digits follow the dash and nothing is padded: 12345678 is 1234-5678 and 9999
    // is 0-9999. Revision 1 is NEW, 3 is B and 53 is AZ, the last with a letter; from 54 on the
    // text is xxx.
    const Case cases[] = {
        {12345678, 3, "1234-5678 rev B"}, {12345678, 60, "1234-5678 rev xxx"},
        {67302214, 1, "6730-2214 rev NEW"}, {0, 53, "0-0 rev AZ"}, {9999, 54, "0-9999 rev xxx"},
        {4294967295u, 0xFFFFFFFFu, "429496-7295 rev xxx"},   // a revision of -1 is far beyond
    };
    for (const Case& c : cases) {
        char text[40];
        io_part_number_text(text, c.part, c.rev);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(IoBringup, SpeedAnalogModuleWaitsForTheSecondPassThenConfiguresAndPublishes) {
    run_on_cpu_a([](HwImage& hw) {
        // Before the second pass the call has to refuse without any bus cycle, which is why the
        // cycle count is checked as well as the resets.
        AllRgExecutedwMMM = 0;
        EXPECT_EQ(init_a3(1), -1);
        EXPECT_EQ(io_module_resets(hw, 0, 0), 0) << "the module is not touched";
        EXPECT_EQ(hw.cpu[0].vme_cycles.load(), 0);

        AllRgExecutedwMMM = 1;
        // A maximum speed of 0 gives a frequency of 0. Only this sensor may be skipped; the module
        // still comes up and the others are configured.
        g_maxspd[1] = 0.0f;   // sensor 2: no maximum frequency
        g_type[2] = 3;
        // The identity the module reports: hardware part and revision, software part and revision,
        // and the serial number. Revision 60 is past the last letter and so must come out as xxx.
        hw_io_poke32(hw, 0, B0 + 0x1010, 12345678);
        hw_io_poke32(hw, 0, B0 + 0x1018, 3);
        hw_io_poke32(hw, 0, B0 + 0x1030, 67302214);
        hw_io_poke32(hw, 0, B0 + 0x1038, 60);
        hw_io_poke32(hw, 0, B0 + 0x1020, 4711);
        EXPECT_EQ(init_a3(1), 0);
        EXPECT_TRUE(io_module_running(hw, 0, 0));
        EXPECT_EQ(io_module_resets(hw, 0, 0), 1);
        EXPECT_EQ(reg(hw, B0 + 0x1006), 3);
        // Sensor 1: 60 teeth, gear 1, 3600 rpm: 3600 Hz, range code 6, type 1.
        EXPECT_EQ(reg(hw, B0 + 0xC0), 6 | 0x300);
        // 500000 / 3600 = 138.9, rounded to 139.
        EXPECT_EQ(reg(hw, B0 + 0xCA), 139);
        EXPECT_EQ(reg(hw, B0 + 0xC2), 7);
        EXPECT_EQ(reg(hw, B0 + 0xC4), 10);
        EXPECT_EQ(reg(hw, B0 + 0xC8), 100);
        // Sensor 2 keeps the module's own setting, and an event says why.
        EXPECT_EQ(reg(hw, B0 + 0xCC), 0);
        // The sensors lie 12 bytes apart, so 0xCC and 0xD6 are for sensor 2 what 0xC0 and 0xCA are
        // for sensor 1.
        EXPECT_EQ(reg(hw, B0 + 0xD6), 0);
        EXPECT_TRUE(event_seen("A1_A03_AIO speed sensor 2 not configured: no maximum frequency"));
        EXPECT_EQ(reg(hw, B0 + 0xD8), 6 | 0x400);   // sensor 3, type 3
        // The first and the last of twelve channels, which checks the stride of both register
        // groups: 4 bytes for one, 8 for the other.
        for (uint32_t c : {0u, 11u}) {
            EXPECT_EQ(reg(hw, B0 + 0x42 + 4 * c), 5);
            EXPECT_EQ(reg(hw, B0 + 0x100 + 8 * c), 0xFFFF);
            EXPECT_EQ(reg(hw, B0 + 0x104 + 8 * c), 0xFFFF);
        }
        // Again the ends of a group, here of four, with strides of 4 and 2 bytes.
        for (uint32_t j : {0u, 3u}) {
            EXPECT_EQ(reg(hw, B0 + 0xA0 + 4 * j), 7);
            EXPECT_EQ(reg(hw, B0 + 0x3E0 + 2 * j), 1);
        }
        EXPECT_STREQ(g_text[0].c, "1234-5678 rev B");
        // Every CPU gets the texts as five string parts of 8 bytes, big-endian.
        const TMRMessage* m = &TMRMessQueue[0];
        // Three texts of five parts each. The count is asserted because the entries read below
        // mean nothing if it differs.
        ASSERT_EQ(TMRMessHead, 15);
        // The code carries the part number: 0x9007 is the first part of a text and 0x900B, four
        // higher, the fifth. Entry 5 is therefore the start of the second text.
        EXPECT_EQ(m[0].code, 0x9007);
        EXPECT_EQ(m[0].index, 100);
        EXPECT_EQ(static_cast<uint32_t>(m[0].value), 0x31323334u);   // "1234"
        EXPECT_EQ(static_cast<uint32_t>(m[0].extra), 0x2D353637u);   // "-567"
        EXPECT_EQ(m[4].code, 0x900B);
        EXPECT_EQ(m[5].index, 101);
        EXPECT_STREQ(g_text[1].c, "4711");
        EXPECT_STREQ(g_text[2].c, "6730-2214 rev xxx");
    });
}

TEST(IoBringup, DiscreteAndAnalogModules) {
    run_on_cpu_a([](HwImage& hw) {
        hw_io_poke32(hw, 0, B1 + 0x1010, 67302215);
        hw_io_poke32(hw, 0, B1 + 0x1018, 2);
        hw_io_poke32(hw, 0, B1 + 0x1020, 1000001);
        EXPECT_EQ(init_a4(1), 0);
        EXPECT_TRUE(io_module_running(hw, 0, 1));
        // Pairs of register offset and expected value. The last one, 0x1111 at 0x1000, is the word
        // that the refusal test overwrites with 0 to stop a module.
        const uint32_t regs[][2] = {{0x1006, 3}, {0x48, 7}, {0x4A, 6}, {0x4C, 5},
                                    {0x16, 7},   {0x18, 4}, {0x1000, 0x1111}};
        for (const auto& r : regs) EXPECT_EQ(reg(hw, B1 + r[0]), r[1]) << std::hex << r[0];
        EXPECT_STREQ(g_text[3].c, "6730-2215 rev A");
        EXPECT_STREQ(g_text[4].c, "1000001");

        // Only a CONF of exactly 1 is passed on as 1. The 2 is there to show that other values are
        // written as 0 and not copied.
        g_conf[0] = 1;
        g_conf[1] = 2;
        g_conf[2] = 0;
        EXPECT_EQ(init_a5(1), 0);
        EXPECT_TRUE(io_module_running(hw, 0, 2));
        EXPECT_EQ(reg(hw, B2 + 0x10), 3);
        EXPECT_EQ(reg(hw, B2 + 0x40), 1);
        EXPECT_EQ(reg(hw, B2 + 0x44), 0);
        EXPECT_EQ(reg(hw, B2 + 0x48), 0);
        // Channel 23 is the last one and has no CONF in the name table, yet it still gets its
        // other settings.
        EXPECT_EQ(reg(hw, B2 + 0x42 + 4 * 23), 5);
        EXPECT_EQ(reg(hw, B2 + 0x104 + 8 * 23), 0xFFFF);
        EXPECT_EQ(reg(hw, B2 + 0xA0 + 4 * 7), 6);
        EXPECT_EQ(reg(hw, B2 + 0x3E0 + 2 * 7), 1);
    });
}

TEST(IoBringup, RefusesAbsentNotReadyAndWrongModules) {
    run_on_cpu_a([](HwImage& hw) {
        struct Case { int position; uint16_t switches; bool absent; int32_t (*init)(int32_t); };
        // Each row is refused under its condition and then accepted once the condition is lifted.
        // This shows that the condition caused the refusal and that a refusal leaves nothing
        // behind that blocks a later start.
        const Case cases[] = {
            {0, 0, true, init_a3},          {1, 0, true, init_a4},
            {2, 0, true, init_a5},          {3, 0, true, init_a6},
            {0, kModNotReady, false, init_a3}, {1, kModNotReady, false, init_a4},
            {2, kModNotReady, false, init_a5}, {3, kModNotReady, false, init_a6},
            {0, kModWrongId, false, init_a3},  {1, kModWrongId, false, init_a4},
            {3, kModWrongId, false, init_a6},
        };
        for (const Case& c : cases) {
            // The row before ended with a successful start. If that module were left running, the
            // check that a refused one is not running would fail for the wrong reason.
            hw_io_poke16(hw, 0, B0 + 0x1000 + uint32_t(c.position) * 0x80000u,
                         0);   // stop the module (505, 502)
            hw_io_poke16(hw, 0, B0 + uint32_t(c.position) * 0x80000u, 0);   // (501, 104)
            hw_set_module_absent(hw, 0, c.position, c.absent);
            io_module_set_switches(hw, 0, c.position, c.switches);
            EXPECT_EQ(c.init(1), -1) << c.position << " " << c.switches << " " << c.absent;
            EXPECT_FALSE(io_module_running(hw, 0, c.position));
            // Both conditions are lifted whichever one the row used, so the next row starts from a
            // sound module.
            hw_set_module_absent(hw, 0, c.position, false);
            io_module_set_switches(hw, 0, c.position, 0);
            EXPECT_EQ(c.init(1), 0) << "the same module once it is right";
        }
    });
}

TEST(IoBringup, ActuatorConfigurationWords) {
    run_on_cpu_a([](HwImage& hw) {
        g_act[0][0] = 2.0f;      // FB_POS_TOL
        // Currents are limited to 250 either way and scaled by 65.536: 300 becomes 250 and then
        // 0x4000, 125 becomes 8192. Channel 2 has the same figures with a minus sign, so its words
        // are the two's complements 0xC000 and 0xE000.
        g_act[0][1] = 300.0f;    // MA_AT_0 above 250
        g_act[0][2] = 125.0f;    // MA_AT_100
        g_act[0][3] = 1.0f;      // FWD_REV
        // 100 x 65.536 = 6553.6, which is cut to 6553 and not rounded up.
        g_act[0][4] = 100.0f;    // MAX_I
        g_ctrl[0] = 3;
        g_act[1][0] = 1.0f;
        g_act[1][1] = -300.0f;
        g_act[1][2] = -125.0f;
        g_ctrl[1] = 2;
        EXPECT_EQ(init_a6(1), 0);
        EXPECT_TRUE(io_module_running(hw, 0, 3));
        struct Case { uint32_t r; uint16_t v; };
        // Channel 2 repeats the registers of channel 1 at an offset of 0x180. Tolerances are
        // scaled by 163.84, so 2.0 gives 327 and 1.0 gives 163. The word at 0x104 is not simply
        // CTRL_TYPE: 3 becomes 4, while 2 stays 2.
        const Case cases[] = {
            {0x102, 6},     {0x17C, 4},     {0x106, 5},     {0x120, 327},   {0x116, 0x4000},
            {0x118, 8192},  {0x104, 4},     {0x170, 0},     {0x112, 6553},  {0x17A, 1},
            {0x10C, 0},     // FB_2_TYPE not declared: reads as 1
            {0x180 + 0x120, 163}, {0x180 + 0x116, 0xC000}, {0x180 + 0x118, 0xE000},
            {0x180 + 0x104, 2},   {0x180 + 0x170, 1},
        };
        for (const Case& c : cases) EXPECT_EQ(reg(hw, B3 + c.r), c.v) << std::hex << c.r;
    });
}

namespace {
// The six words that precede the data in the module. The pool holds the same values, two words to
// an entry, in the first three entries of a record.
constexpr uint16_t kMarker[6] = {0x5000, 0x2CAC, 0x1234, 0x5678, 0x0316, 0x1995};

// A valid pool record whose data halves are base, base + 1, ...
void pool_record(int32_t* p, uint16_t base, bool valid = true) {
    p[0] = 0x50002CAC;
    p[1] = 0x12345678;
    p[2] = 0x03161995;
    uint16_t data[16];
    for (int i = 0; i < 16; ++i) data[i] = static_cast<uint16_t>(base + i);
    // The first half goes on top: with base 0x100 the first data entry is 0x01000101.
    for (int i = 0; i < 8; ++i) p[3 + i] = static_cast<int32_t>((uint32_t(data[2 * i]) << 16) | data[2 * i + 1]);
    // The check word sits in the lower half below 0x8018. An invalid record is off by one there
    // and right everywhere else, so only a comparison of the check can reject it.
    p[11] = static_cast<int32_t>(0x80180000u | io_cal_check(data)) + (valid ? 0 : 1);
}
// Writes the same record as the module keeps it. The marker at 0x60 is shared by both channels;
// each channel then has 16 data words, its check word right behind them, and its own 0x8018 word
// further on.
void module_record(HwImage& hw, int ch, uint16_t base) {
    uint16_t data[16];
    for (int i = 0; i < 6; ++i) hw_io_poke16(hw, 0, B3 + 0x60 + 2 * i, kMarker[i]);
    for (int i = 0; i < 16; ++i) {
        data[i] = static_cast<uint16_t>(base + i);
        hw_io_poke16(hw, 0, B3 + (ch == 0 ? 0x6C : 0x8E) + 2 * i, data[i]);
    }
    hw_io_poke16(hw, 0, B3 + (ch == 0 ? 0x8C : 0xAE), io_cal_check(data));
    hw_io_poke16(hw, 0, B3 + (ch == 0 ? 0xB0 : 0xB2), 0x8018);
}
}  // namespace

TEST(IoBringup, ActuatorCalibrationRecordExchange) {
    // Pool records valid: both go to the module.
    run_on_cpu_a([](HwImage& hw) {
        // Different bases let a register tell which record it came from. 0x8A is the sixteenth
        // word of channel 1, 0x100 + 15 = 0x10F.
        pool_record(g_temp[0], 0x100);
        pool_record(g_temp[1], 0x200);
        EXPECT_EQ(init_a6(1), 0);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(reg(hw, B3 + 0x60 + 2 * i), kMarker[i]);
        EXPECT_EQ(reg(hw, B3 + 0x6C), 0x100);
        EXPECT_EQ(reg(hw, B3 + 0x8A), 0x10F);
        EXPECT_EQ(reg(hw, B3 + 0x8E), 0x200);
        EXPECT_EQ(reg(hw, B3 + 0xB0), 0x8018);
        EXPECT_EQ(reg(hw, B3 + 0xB2), 0x8018);
        // 0x100 and 0x280 hold the outcome for channels 1 and 2: 1 for a valid record, 3 for none.
        EXPECT_EQ(reg(hw, B3 + 0x100), 1);
        EXPECT_EQ(reg(hw, B3 + 0x280), 1);
    });
    // Pool channel 1 invalid, channel 2 valid: channel 1 cleared and marked 3.
    run_on_cpu_a([](HwImage& hw) {
        // The module has a valid record for channel 1, but it is not used: as long as the pool has
        // one valid record the pool decides for both channels, and the channel it cannot supply is
        // cleared.
        module_record(hw, 0, 0x300);
        pool_record(g_temp[0], 0x100, false);
        pool_record(g_temp[1], 0x200);
        EXPECT_EQ(init_a6(1), 0);
        EXPECT_EQ(reg(hw, B3 + 0x6C), 0);
        EXPECT_EQ(reg(hw, B3 + 0x100), 3);
        EXPECT_EQ(reg(hw, B3 + 0x8E), 0x200);
        EXPECT_EQ(reg(hw, B3 + 0x280), 1);
    });
    // Nothing in the pool, valid records in the module: the pool takes them.
    run_on_cpu_a([](HwImage& hw) {
        // reset_app has zeroed the pool, so neither channel has a valid record there, and the
        // exchange goes the other way.
        module_record(hw, 0, 0x300);
        module_record(hw, 1, 0x400);
        EXPECT_EQ(init_a6(1), 0);
        // The expected rows are built with the pool's own layout, so this also checks that the
        // words are paired and the marker and check are placed as the pool needs them.
        int32_t want[12];
        pool_record(want, 0x300);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(g_temp[0][i], want[i]) << i;
        pool_record(want, 0x400);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(g_temp[1][i], want[i]) << i;
        EXPECT_EQ(reg(hw, B3 + 0x100), 1);
        EXPECT_EQ(reg(hw, B3 + 0x280), 1);
    });
    // Nothing valid anywhere: both channels marked 3, the module told to stop.
    run_on_cpu_a([](HwImage& hw) {
        // A lone data word without marker or check. It must be cleared in the module and must not
        // reach the pool.
        hw_io_poke16(hw, 0, B3 + 0x6C, 0x1234);
        EXPECT_EQ(init_a6(1), 0);
        EXPECT_EQ(reg(hw, B3 + 0x6C), 0);
        EXPECT_EQ(reg(hw, B3 + 0x100), 3);
        EXPECT_EQ(reg(hw, B3 + 0x280), 3);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(g_temp[0][i], 0);
    });
}

TEST(IoBringup, InitIoResetsTheModulesAndMarksEveryFlagOfThisCpu) {
    run_on_cpu_a([](HwImage& hw) {
        // Set to 0 first so that each -1 afterwards is known to come from init_io. A9 is cleared
        // for the opposite check, that it is left alone.
        _A3_fail_flag = _A4_fail_flag = _A5_fail_flag = _A6_fail_flag = 0;
        _A9_fail_flag = 0;
        // The run word of a started module. The reset has to take it back to 0, which is read
        // again below.
        hw_io_poke16(hw, 0, B0 + 0x1000, 0x1111);
        hw_set_module_absent(hw, 0, 2, true);
        init_io();
        EXPECT_EQ(_A3_fail_flag, -1);
        EXPECT_EQ(_A4_fail_flag, -1);
        EXPECT_EQ(_A5_fail_flag, -1);
        EXPECT_EQ(_A6_fail_flag, -1);
        EXPECT_EQ(_A9_fail_flag, 0) << "CPU B's module flags are not CPU A's to set";
        EXPECT_EQ(io_module_resets(hw, 0, 0), 1);
        EXPECT_EQ(io_module_resets(hw, 0, 1), 1);
        // The absent module is not reset, but its flag was still set to -1 above: marking does not
        // depend on finding the module.
        EXPECT_EQ(io_module_resets(hw, 0, 2), 0) << "absent";
        EXPECT_EQ(io_module_resets(hw, 0, 3), 0) << "position 3 is not reset here";
        EXPECT_EQ(reg(hw, B0 + 0x1000), 0);
        EXPECT_EQ(chassisNumber, 1);
        EXPECT_TRUE(event_seen("Initializing Chassis 1 Modules..."));
        EXPECT_NE(_M7400ChassisPidA, 0);
    });
}
