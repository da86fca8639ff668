// A tunable with a dependent value, written through the message executor by any sender, gets
// the value recomputed on the spot; the unit delays travel with the resynchronisation copy.
#include <gtest/gtest.h>

#include <cstring>

#include "app/framework/appdata.h"
#include "appgen/sheets/TUNE_FX.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/tune.h"
#include "runtime/blocks/tuning_events.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/rtn_buffers.h"
#include "runtime/tmr/tmr_msg.h"

// Drives the message executor directly and checks what one write does to other values. The fixture
// initialises the blocks and binds the application before each test. Each case then plants
// recognisable values in dependent state, sends a single write addressed by pool index, and reads
// the state back through the generated handles. The last test only compares the byte count of the
// resynchronisation region.
void tmr_bind_app();

namespace {

namespace fx = app::TUNE_FX;

// The message carries its value as int32_t, so a real travels as its raw bit pattern. Comparing
// through this also makes equality exact, telling 0.0f from -0.0f.
int32_t bits(float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

void execute(int32_t code, int32_t index, int32_t value, int32_t extra) {
    TMRMessage m{kMsgQueued, code, index, value, extra};
    ExecuteTMRRecord(m);
}

// Pointer subtraction counts elements, not bytes, so p must point into mr_r itself.
int32_t r_index(const float* p) { return static_cast<int32_t>(p - mr_r); }
int32_t b_index(const int32_t* p) { return static_cast<int32_t>(p - mr_b); }

class TmrTune : public ::testing::Test {
protected:
    void SetUp() override {
        init_blk_ram();
        init_blks();
        tmr_bind_app();
    }
};

TEST_F(TmrTune, LagTimeConstantWrittenByAnySenderGetsItsCoefficient) {
    ASSERT_EQ(special_case_count(), 3);
    // The marker needs its cast: 0xE8000000 exceeds the int32_t maximum, and brace initialisation
    // rejects that narrowing.
    struct Case {
        float tau;
        int32_t extra;   // 0: Modbus, CAN, bring-up; marker: the service protocol
    } cases[] = {{5.0f, 0}, {0.5f, static_cast<int32_t>(0xE8000000u)}, {0.0f, 0}, {100.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tau);
        // Planted anew for each row, so a coefficient left by the previous row cannot pass for a
        // recomputed one.
        fx::EXT_LAG::st::K.set(-7.0f);
        execute(tmrcmd::kWriteReal, r_index(fx::EXT_LAG::LAG_TAU.addr()), bits(c.tau), c.extra);
        float want = 0.0f;
        tune_lag(&want, c.tau, 0.01f);
        EXPECT_EQ(fx::EXT_LAG::LAG_TAU.get(), c.tau);
        EXPECT_EQ(bits(fx::EXT_LAG::st::K.get()), bits(want)) << "recomputed without a system command";
    }
}

TEST_F(TmrTune, CommandInputWriteRestartsOrEndsItsHoldTime) {
    fx::CMD::st::TMR[0].set(3.0f);
    fx::CMD::st::TMR[1].set(3.0f);
    execute(tmrcmd::kWriteBool, b_index(fx::CMD::IN_1.addr()), 1, 0);
    EXPECT_EQ(fx::CMD::st::TMR[0].get(), 0.0f) << "held for the hold time from now";
    EXPECT_EQ(fx::CMD::st::TMR[1].get(), 3.0f) << "the other input's held time is untouched";
    execute(tmrcmd::kWriteBool, b_index(fx::CMD::IN_2.addr()), 0, 0);
    EXPECT_EQ(fx::CMD::st::TMR[1].get(), 5.0f) << "ended on the next pass";
    execute(tmrcmd::kWriteBool, b_index(fx::CMD::IN_1.addr()), 0, 0);
    EXPECT_EQ(fx::CMD::st::TMR[0].get(), 5.0f);
}

TEST_F(TmrTune, WritesWithoutACaseOrRejectedChangeNoDependent) {
    fx::EXT_LAG::st::K.set(-7.0f);
    fx::CMD::st::TMR[0].set(3.0f);
    execute(tmrcmd::kWriteBool, b_index(fx::CMD::OUT_1.addr()), 1, 0);
    execute(tmrcmd::kWriteReal, r_index(fx::EXT_LAG::LAG.addr()), bits(9.0f), 0);
    // NUM_mr_r is one past the last valid index, the smallest that must be refused.
    execute(tmrcmd::kWriteReal, NUM_mr_r, bits(9.0f), 0);   // outside the pool: ignored
    EXPECT_EQ(fx::EXT_LAG::st::K.get(), -7.0f);
    EXPECT_EQ(fx::CMD::st::TMR[0].get(), 3.0f);
}

TEST_F(TmrTune, UnitDelaysAreCopiedToARejoiningCpu) {
    // Three arrays of 4 bytes each give the 12 added below; resizing one stops compilation here.
    static_assert(sizeof _zblock == 4 && sizeof _zblockb == 4 && sizeof _zblocki == 4);
    const int32_t other = static_cast<int32_t>(sizeof AllRgExecuted + sizeof AllRgExecutedwMMM + sizeof RmtChassis +
                                               sizeof RTNMessageID + sizeof TMR_RmtChassis +
                                               sizeof ee_ControlID + sizeof ee_ConfigID);
    EXPECT_EQ(resync_region_bytes(), other + 12);
}

}  // namespace
