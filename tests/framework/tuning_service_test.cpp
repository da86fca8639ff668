// The case table the generator emits for special-case pins, its registration by init_blks, and
// the diagnostic name lookup over the debug tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/tune.h"
#include "runtime/blocks/tuning_events.h"

namespace {

// Checks the generated table itself, before any registration: entry 0 is the command case, entry 1
// the lag case. Each entry ties a tuned pin to the state word that has to follow it.
TEST(TuningService, OneCasePerSpecialPinInDebugOrder) {
    ASSERT_EQ(appgen_special_case_count, 2);
    const TuneCase& cmd = appgen_special_cases[0];   // ALM_MASTR sorts first
    EXPECT_EQ(cmd.tuned, app::ALM_MASTR::LED_TEST::IN_1.addr());
    EXPECT_EQ(cmd.dependent, app::ALM_MASTR::LED_TEST::st::HOLD.addr());
    EXPECT_EQ(cmd.kind, TuneCaseKind::command);
    EXPECT_EQ(cmd.param, 60.0f) << "hold time from the state word's start value";
    const TuneCase& lag = appgen_special_cases[1];
    EXPECT_EQ(lag.tuned, app::AUX_CTRL::LAG::TAU.addr());
    EXPECT_EQ(lag.dependent, app::AUX_CTRL::LAG::st::r[0].addr()) << "the block's first real state word";
    EXPECT_EQ(lag.kind, TuneCaseKind::lag);
    EXPECT_EQ(lag.param, 0.02f) << "R20 period";
}

TEST(TuningService, InitBlksRegistersTheCases) {
    // Registers an empty table first, so that the count of 2 below has to come from init_blks and
    // not from an earlier registration.
    special_case_register(nullptr, 0);
    init_blk_ram();
    init_blks();
    EXPECT_EQ(special_case_count(), 2);

    app::AUX_CTRL::LAG::TAU.set(5.0f);
    // The new value is already in the pin: the call gets only the pin's address, and the dependent
    // word has to follow from what the pin holds now.
    special_case_tune(app::AUX_CTRL::LAG::TAU.addr(), 0);
    float want = 0.0f;
    // The expected word comes from tune_lag with the same 5.0 and the case's 0.02, so this checks
    // that the right helper runs with the right arguments, not the formula.
    tune_lag(&want, 5.0f, 0.02f);
    EXPECT_EQ(app::AUX_CTRL::LAG::st::r[0].get(), want);

    // A command case works both ways: true puts the hold word to 0, and false puts it back to the
    // case's param, 60.
    app::ALM_MASTR::LED_TEST::IN_1.set(true);
    special_case_tune(app::ALM_MASTR::LED_TEST::IN_1.addr(), 0);
    EXPECT_EQ(app::ALM_MASTR::LED_TEST::st::HOLD.get(), 0.0f);
    app::ALM_MASTR::LED_TEST::IN_1.set(false);
    special_case_tune(app::ALM_MASTR::LED_TEST::IN_1.addr(), 0);
    EXPECT_EQ(app::ALM_MASTR::LED_TEST::st::HOLD.get(), 60.0f);
}

TEST(TuningService, BlockNameOfADebugAddress) {
    char buf[KZ_BLOCK_NAME_BUF];
    struct Case {
        const void* address;
        int32_t result;
        const char* name;
    } cases[] = {
        {app::ALM_MASTR::LED_TEST::OUT_1.addr(), 0, "ALM_MASTR.LED_TEST.OUT_1"},
        {&_an_tune[0], 0, "AUX_CTRL.D_GAIN.TUNE"},   // a tunable's entry is its tune-table entry
        {&_an_tune[1], 0, "AUX_CTRL.LAG.TAU"},
        {app::AUX_CTRL::D_GAIN::TUNE.addr(), -1, ""},  // the live slot of a tunable is not listed
        {nullptr, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with 'x' so that a failed lookup has to write the empty string itself; a buffer
        // left alone would not compare equal to "".
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(get_block_name_n(c.address, buf, sizeof buf), c.result);
        EXPECT_STREQ(buf, c.name);
        // Unlike get_block_name_n, this form returns 0 for the unlisted and null addresses too, so
        // its result can't tell a found name from a missing one.
        EXPECT_EQ(get_block_name(c.address, buf), 0);
    }
    // Eight bytes hold seven characters and the terminator; a cut name still counts as found, with
    // result 0.
    char small[8];
    EXPECT_EQ(get_block_name_n(app::ALM_MASTR::LED_TEST::OUT_1.addr(), small, sizeof small), 0);
    EXPECT_STREQ(small, "ALM_MAS") << "cut to the buffer, terminated";
}

TEST(TuningService, ServicePrintFlagIsCleared) {
    tunable_print = 3;
    _check_service_print();
    EXPECT_EQ(tunable_print, 0);
}

}  // namespace
