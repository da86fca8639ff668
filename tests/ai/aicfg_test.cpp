// Configuration side of the analog input channels (function number, range, Modbus multiplier,
// decimals, masks, texts, taken over only while configuration is permitted) and the
// configuration half of the analog function multiplexer (per-function data gathered from the
// channels, the auxiliary and cascade selections), on the real program's sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Task group number that the run_passes calls here pass on. One pass stands for 160 ms, going by
// the two passes to 320 ms stated in the remote channel test, so the pass counts below are also
// times.
constexpr int R160 = 5;

// The power-up pulse permits configuration for the first 13 R160 passes.
constexpr int kPowerUpPasses = 13;

// Turns a local channel number into the prefix of its instance: 5 gives the parent
// "CNFG_AI.AI_05", which user_block_prefix resolves. Callers append a pin such as "FUNCT.IN"
// directly, so the prefix has to bring its own separator.
std::string local(int n) {
    char parent[32];
    std::snprintf(parent, sizeof parent, "CNFG_AI.AI_%02d", n);
    return user_block_prefix(parent);
}
// Remote channel r (1 .. 16): node 1's channels 1 .. 8, then node 2's.
std::string remote(int r) {
    char parent[32];
    // r = 8 gives "JV1_AIO.CNFG_AI_8" and r = 9 gives "JV2_AIO.CNFG_AI_1". The channel number is
    // not zero padded here, unlike in the local names.
    std::snprintf(parent, sizeof parent, "JV%d_AIO.CNFG_AI_%d", r <= 8 ? 1 : 2, r <= 8 ? r : r - 8);
    return user_block_prefix(parent);
}
// The order matters: the 36 local channels come first, then the 16 remote ones. The defaults test
// tells the two kinds apart by position alone.
std::vector<std::string> all_channels() {
    std::vector<std::string> v;
    for (int n = 1; n <= 36; ++n) v.push_back(local(n));
    for (int r = 1; r <= 16; ++r) v.push_back(remote(r));
    return v;
}
std::string mux(const std::string& field) { return "AI_MUX." + field; }

// Past the power-up period: configuration is no longer permitted by the pulse.
void after_power_up(LogicHarness& h) { h.run_passes(R160, kPowerUpPasses + 2); }

// The I/O locked: the local channels may take over entered values.
void lock_io(LogicHarness& h, bool on) { h.hold("MASTER.IO_LOCK.B_NAME", on ? 1 : 0); }

// Writes only the entered number. The working number and the effective one follow on a sample
// pulse while configuration is permitted, so a caller still has to lock the I/O and run passes
// before it can expect an effect.
void configure_local(LogicHarness& h, int n, int funct) { h.set_int(local(n) + "FUNCT.IN", funct); }

// Passes until the channel's effective function number is `funct` (at most `limit`); returns
// the passes run. Once configuration is permitted a change takes two passes, or three when the
// last permitted pass before was a pulse pass (the sample edge memory still holds it: the
// power-up period ends on one).
int passes_until(LogicHarness& h, const std::string& u, int funct, int limit = 3) {
    int p = 0;
    // The number is compared before a pass is run, so a channel that already has it returns 0 and
    // time does not move. A return equal to the limit can mean either that the last pass brought
    // the number or that it never came, which is why callers compare the number again afterwards.
    while (p < limit && h.integer(u + "FORCE_NOT_CONFIG.I_SW") != funct) {
        h.run_passes(R160, 1);
        ++p;
    }
    return p;
}

// ---- channel configuration ----

TEST(AiCfgChannels, DefaultsGiveEveryChannelNotUsedWithItsTexts) {
    LogicHarness h;
    h.run_passes(R160, 3);
    int k = 0;
    for (const std::string& u : all_channels()) {
        ++k;
        SCOPED_TRACE(u);
        // k has already been counted up, so local channels are 1 to 36 and the first remote one is
        // 37. The kind matters only for the default unit text further down.
        const bool is_remote = k > 36;
        EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 1);
        EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), 1);
        EXPECT_EQ(h.boolean(u + "CH_ENABL.B_NAME"), 0);
        EXPECT_EQ(h.text(u + "FUN_STRG_S_SW.S_SW"), "--- Not Used ---");
        EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 100.0f);
        EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), 0.0f);
        EXPECT_FLOAT_EQ(h.real(u + "MOD_MULT.A_NAME"), 1.0f);
        EXPECT_EQ(h.integer(u + "JX_DECIMALS.I_NAME"), 1);
        // The mask is on even though nobody requested it, because function 1 lies in the range up
        // to 22 that counts as control inputs; the spike mask test walks through that rule.
        EXPECT_EQ(h.boolean(u + "MASK_ON.OR"), 1);
        EXPECT_EQ(h.integer(u + "TYPE_SEL.I_NAME"), 1);
        EXPECT_EQ(h.boolean(u + "CNTRL_AI_CHK.ALM"), 0);
        EXPECT_EQ(h.text(u + "ENG_UNIT.S_NAME"), is_remote ? "ENG Units" : "EU");
    }
    EXPECT_EQ(h.text(local(1) + "TAG.S_NAME"), "AI_01");
    EXPECT_EQ(h.text(local(36) + "USAGE.S_NAME"), "AI_36 Description");
    EXPECT_EQ(h.text(remote(3) + "TAG.S_NAME"), "JV1_AI_03");
    // Tag numbers restart on the second node: remote channel 16 is channel 8 of node 2, hence
    // "JV2_AI_08".
    EXPECT_EQ(h.text(remote(16) + "TAG.S_NAME"), "JV2_AI_08");
    EXPECT_EQ(h.text(remote(16) + "USAGE.S_NAME"), "Generic Input");
}

TEST(AiCfgChannels, LocalFunctionWaitsForTheIoLockThenTakesEffectWithinTwoPasses) {
    LogicHarness h;
    // Without this the power-up pulse would still permit configuration, and the entered number
    // would be taken over before the I/O lock is set.
    after_power_up(h);
    const std::string u = local(5);
    configure_local(h, 5, 14);
    h.set_real(u + "RANGE_HI.IN", 1500.0f);
    // Four passes are more than the three a permitted change can need, so an unchanged number here
    // shows that permission is lacking and not just that the pulse has yet to come.
    h.run_passes(R160, 4);
    EXPECT_EQ(h.integer(u + "I_SW.I_SW"), 14);   // entered, not taken over
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 1);
    EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 100.0f);
    EXPECT_EQ(h.boolean(mux("INLET_PRES1_USED.B_NAME")), 0);

    lock_io(h, true);
    EXPECT_LE(passes_until(h, u, 14), 3);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 14);
    EXPECT_EQ(h.integer(u + "FUN_NUM.TUNE"), 14);   // the working tunable, saved with the next save
    EXPECT_EQ(h.boolean(u + "CH_ENABL.B_NAME"), 1);
    EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), 0);
    EXPECT_EQ(h.text(u + "FUN_STRG_S_SW.S_SW"), "Inlet Pressure Input #1");
    // The range was entered before the lock and waited along with the function number. Both have
    // been taken over by the time the number arrives, without being entered again.
    EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 1500.0f);
}

TEST(AiCfgChannels, WizardNumberWinsWhileTheWizardIsEnabled) {
    LogicHarness h;
    after_power_up(h);
    const std::string u = local(7);
    h.set_int(u + "FUNCT.IN", 5);
    h.set_int(u + "WIZ_FUNCT.IN", 33);
    // Both numbers are entered before the lock, so the result depends on the enable alone: 33
    // while it is set, then 5 once it is cleared. The lock stays on throughout, because the switch
    // back to 5 is a change that must be sampled too.
    h.set_bool(u + "WIZ_ENA.IN", true);
    lock_io(h, true);
    passes_until(h, u, 33);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 33);
    h.set_bool(u + "WIZ_ENA.IN", false);
    passes_until(h, u, 5);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 5);
}

TEST(AiCfgChannels, GenericInputIsFunctionOneAtOnceAndAlwaysInUse) {
    LogicHarness h;
    after_power_up(h);
    const std::string u = local(9);
    h.set_text(u + "USAGE.IN", "Bearing temperature");
    // The flag acts behind the sampling: it forces the effective number to 1 and leaves the
    // working number alone. Function 1 normally means a disabled channel, so the enable has to
    // look at the flag as well as the number.
    h.set_bool(u + "GENERIC_INPUT.IN", true);
    h.run_passes(R160, 1);   // no permission, no pulse needed
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 1);
    EXPECT_EQ(h.boolean(u + "CH_ENABL.B_NAME"), 1);
    EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), 0);
    EXPECT_EQ(h.text(u + "FUN_STRG_S_SW.S_SW"), "Bearing temperature");
    EXPECT_EQ(h.boolean(u + "MASK_ON.OR"), 1);
    EXPECT_EQ(h.boolean(mux("AI_09_USED.B_NAME")), 1);

    // A function taken over meanwhile is kept but not used while the flag is set.
    configure_local(h, 9, 17);
    lock_io(h, true);
    h.run_passes(R160, 2);
    // The working number and the effective number part here: 17 is loaded and kept, while the flag
    // still forces 1. The multiplexer goes by the effective number, so function 17 must not yet
    // show as used.
    EXPECT_EQ(h.integer(u + "FUN_NUM.SAMP_ITUNE"), 17);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 1);
    EXPECT_EQ(h.boolean(mux("EXH_PRES1_USED.B_NAME")), 0);
    h.set_bool(u + "GENERIC_INPUT.IN", false);
    // One pass is enough because 17 is already loaded. Only the selection behind it switches back,
    // and that needs no sample pulse.
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 17);
    EXPECT_EQ(h.boolean(mux("EXH_PRES1_USED.B_NAME")), 1);
}

TEST(AiCfgChannels, SpikeMaskIsPermittedForControlInputsOrWhenRequested) {
    struct Case {
        int funct;
        bool requested;
        int mask;
    };
    const Case cases[] = {
        {22, false, 1}, {23, false, 0}, {23, true, 1}, {39, false, 1},
        {40, false, 0}, {40, true, 1},  {2, false, 1},  {50, false, 0},
    };
    LogicHarness h;
    // The eight cases run 16 passes on one controller, more than the 13 that the power-up pulse
    // permits. Without the lock the last cases could no longer load their function.
    lock_io(h, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.funct);
        const std::string u = local(12);
        configure_local(h, 12, c.funct);
        h.set_bool(u + "HW_FLTR_MASK.IN", c.requested);
        h.run_passes(R160, 2);
        // An assertion and not an expectation: if the number was not loaded, the flags below would
        // still belong to the previous case and their failures would mislead.
        ASSERT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), c.funct);
        EXPECT_EQ(h.boolean(u + "MASK_ON.OR"), c.mask);
        // The conditional operator binds more loosely than ||, so this reads as (39 or at most 22)
        // ? 1 : 0. The request does not enter into it: function 40 with a request has its mask on,
        // yet this check stays 0.
        EXPECT_EQ(h.boolean(u + "CNTRL_AI_CHK.B_OUT_1"), c.funct == 39 || c.funct <= 22 ? 1 : 0);
    }
}

TEST(AiCfgChannels, ModbusMultiplierLoopPowerAndDecimalsFollowEveryPass) {
    LogicHarness h;
    after_power_up(h);
    const std::string u = remote(2);   // no permission needed, local or remote
    // Indexed by selector minus 1, each step being a factor of ten: selector 1 gives 0.01, 3 gives
    // 1.0 and 5 gives 100.
    const float scale[5] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f};
    for (int x = 1; x <= 5; ++x) {
        h.set_int(u + "AI_MOD_X.IN", x);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real(u + "MOD_MULT.A_NAME"), scale[x - 1]) << x;
    }
    // A selector outside 1 .. 5 (only from a tunables file) keeps the last multiplier.
    for (int x : {0, 6, -1}) {
        h.set_int(u + "AI_MOD_X.IN", x);
        h.run_passes(R160, 1);
        // The held value is 100 because the loop above ended on selector 5. Changing the order or
        // the end of that loop changes what is expected here.
        EXPECT_FLOAT_EQ(h.real(u + "MOD_MULT.A_NAME"), 100.0f) << x;
    }
    h.set_bool(u + "LOOP_PWR.IN", true);
    h.set_int(u + "JX_DECIMALS.IN", 3);
    h.set_real(u + "CH_FILTR.IN", 2.5f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + "TYPE_SEL.I_NAME"), 2);
    EXPECT_EQ(h.integer(u + "JX_DECIMALS.I_NAME"), 3);
    EXPECT_FLOAT_EQ(h.real(u + "CH_FILTR.A_NAME"), 2.5f);
    h.set_bool(u + "LOOP_PWR.IN", false);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + "TYPE_SEL.I_NAME"), 1);
}

TEST(AiCfgChannels, RemoteChannelTakesItsSettingsOnlyWhileLive) {
    LogicHarness h;
    h.hold("CNFG_VTRX.IOLOCK.B_NAME", 0);   // the remote network's copy of the I/O lock off
    after_power_up(h);
    h.run_passes(R160, 4);   // the I/O lock's copy through the slower groups has ended too
    const std::string u = remote(3);
    h.set_int(u + "FUNCT.IN", 20);
    h.set_real(u + "RANGE_HI.IN", 250.0f);
    h.set_real(u + "RANGE_LO.IN", -50.0f);
    h.set_bool(u + "WIZ_ENA.IN", true);   // no wizard on a remote channel
    h.set_int(u + "WIZ_FUNCT.IN", 33);
    // The wait is twice the three passes that suffice once the channel is live. The three entries
    // that could show up wrongly differ from the defaults: function 20, wizard number 33 and the
    // range of -50 to 250.
    h.run_passes(R160, 6);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 1);
    EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 100.0f);
    EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), 0.0f);

    h.set_bool("CNFG_VTRX.CNFG_LIVE.IN", true);
    h.run_passes(R160, 3);
    // 20 and not 33 also shows that the wizard number entered above is ignored, although its
    // enable input is set.
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 20);
    EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 250.0f);
    EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), -50.0f);
    EXPECT_EQ(h.boolean(u + "CH_ENABL.B_NAME"), 1);
    EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), 0);
    EXPECT_EQ(h.text(u + "FUN_STRG_S_SW.S_SW"), "Extraction/Admission Input #1");

    // Live: a later change is taken over within two passes (every 320 ms).
    h.set_int(u + "FUNCT.IN", 21);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 21);
}

TEST(AiCfgChannels, PermissionLostOnAPulsePassDelaysTheNextLoadByOnePulse) {
    LogicHarness h;
    after_power_up(h);
    const std::string u = local(5);
    // Holds the permission signal itself and not the I/O lock, so that it can be switched between
    // two chosen passes without waiting for a lock to work its way through.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    configure_local(h, 5, 7);
    int guard = 0;
    // Stops right after a pass that had the pulse and shows 7 as loaded, since the sequence below
    // counts from exactly such a pass. The guard goes up once for each unsuccessful pass and ends
    // the search after six.
    do {
        h.run_passes(R160, 1);
    } while (!(h.boolean(u + "SAMPLE_PULSE.B_NAME") == 1 && h.integer(u + "FUN_NUM.SAMP_ITUNE") == 7) &&
             ++guard < 6);
    ASSERT_EQ(h.integer(u + "FUN_NUM.SAMP_ITUNE"), 7);   // loaded on this pulse pass

    // From here the pulse comes on every second pass. Pass 1 has neither pulse nor permission,
    // pass 2 has a pulse but the memory blocks it, pass 3 clears the memory, and pass 4 loads 9.
    // With permission kept throughout, pass 2 would have loaded it.
    configure_local(h, 5, 9);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.run_passes(R160, 1);   // not permitted: the block is not evaluated, its edge memory holds
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);   // pulse again, but the memory still says "loaded"
    EXPECT_EQ(h.boolean(u + "SAMPLE_PULSE.B_NAME"), 1);
    EXPECT_EQ(h.integer(u + "FUN_NUM.SAMP_ITUNE"), 7);
    h.run_passes(R160, 1);   // no pulse: the memory clears
    EXPECT_EQ(h.integer(u + "FUN_NUM.SAMP_ITUNE"), 7);
    h.run_passes(R160, 1);   // the next pulse loads
    EXPECT_EQ(h.integer(u + "FUN_NUM.SAMP_ITUNE"), 9);
}

TEST(AiCfgChannels, DirectWriteToTheWorkingNumberIsReplacedByTheNextSampleEdge) {
    LogicHarness h;
    after_power_up(h);
    const std::string u = local(6);
    configure_local(h, 6, 7);
    // The working tunable now holds 5 while 7 is entered, so the two possible sources can be told
    // apart in the result.
    h.set_int(u + "FUN_NUM.TUNE", 5);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.integer(u + "FUN_NUM.SAMP_ITUNE"), 1);   // not permitted: output unchanged
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    std::vector<int> seen;
    // Three passes include a sample pulse wherever the first one falls. Only the last value has to
    // be the entered 7; what the earlier passes show is left open.
    for (int p = 0; p < 3; ++p) {
        h.run_passes(R160, 1);
        seen.push_back(h.integer(u + "FORCE_NOT_CONFIG.I_SW"));
    }
    EXPECT_EQ(seen.back(), 7);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 7), seen.end());
}

// A working number outside 1 .. 50 (it can come only from a tunables file) is used as it is:
// neither enabled nor disabled below 1, enabled above 50, "Not Configured", and no
// distributor output written.
TEST(AiCfgChannels, WorkingNumberOutsideTheListIsBounded) {
    struct Case {
        int funct;
        int enabled, disabled, mask;
    };
    // The mask follows from the same comparison as for valid numbers: 0 and -3 are at most 22 and
    // turn it on, while 51 and 1000000 leave it off.
    const Case cases[] = {{0, 0, 0, 1}, {-3, 0, 0, 1}, {51, 1, 0, 0}, {1000000, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.funct);
        LogicHarness h;
        after_power_up(h);
        const std::string u = local(8);
        // Written straight to the sampled output, past the entry and its limits. It survives the
        // pass only because nothing is permitted after power-up; otherwise the next sample would
        // replace it with the entered number.
        h.set_int(u + "FUN_NUM.SAMP_ITUNE", c.funct);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), c.funct);
        EXPECT_EQ(h.boolean(u + "CH_ENABL.B_NAME"), c.enabled);
        EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), c.disabled);
        EXPECT_EQ(h.boolean(u + "MASK_ON.OR"), c.mask);
        EXPECT_EQ(h.text(u + "FUN_STRG_S_SW.S_SW"), "Not Configured");
        EXPECT_EQ(h.boolean(mux("AI_08_USED.B_NAME")), c.enabled);
        // Starts at 2 because the other channels still have function 1 and keep its output in use.
        for (int f = 2; f <= 50; ++f)
            EXPECT_EQ(h.boolean(mux("AI_FUNC_USED.OUT_" + std::to_string(f))), 0) << f;
        EXPECT_FLOAT_EQ(h.real(mux("AI_MAX.OUT_53")), 0.0f);
    }
}

TEST(AiCfgChannels, NonFiniteInlineOutputRaisesTheCheckAlarm) {
    LogicHarness h;
    h.run_passes(R160, 1);
    const std::string u = local(3);
    EXPECT_FLOAT_EQ(h.real(u + "CNTRL_AI_CHK.A_OUT_1"), 0.0f);
    EXPECT_EQ(h.integer(u + "CNTRL_AI_CHK.I_OUT_1"), 0);
    h.set_real(u + "CNTRL_AI_CHK.A_OUT_1", std::numeric_limits<float>::quiet_NaN());
    h.run_passes(R160, 1);
    // EXPECT_FLOAT_EQ fails for a NaN, so this proves that the block replaced the bad value and
    // did not merely raise its alarm.
    EXPECT_FLOAT_EQ(h.real(u + "CNTRL_AI_CHK.A_OUT_1"), 0.0f);
    EXPECT_EQ(h.boolean(u + "CNTRL_AI_CHK.ALM"), 1);
}

// The parent pins by which other sheets and the service tool reach an instance.
TEST(AiCfgChannels, ParentPinsLeadToTheInstanceSlots) {
    LogicHarness h;
    const struct {
        const char* pin;
        std::string slot;
    } pins[] = {
        {"CNFG_AI.AI_07.FUNCT_C", local(7) + "FUNCT.IN"},
        {"CNFG_AI.AI_07.WIZ_ENA_IN", local(7) + "WIZ_ENA.IN"},
        {"CNFG_AI.AI_36.JX_DEC_IN", local(36) + "JX_DECIMALS.IN"},
        {"CNFG_AI.AI_01.FUNCT_INT_OUT", local(1) + "FORCE_NOT_CONFIG.I_SW"},
        {"CNFG_AI.AI_01.MAX_OUT", local(1) + "MAX.SAMP_TUNE"},
        {"JV1_AIO.CNFG_AI_1.CH_DSBL_OUT", remote(1) + "CH_DISAB.B_NAME"},
        {"JV2_AIO.CNFG_AI_8.FUN_STRG_OUT", remote(16) + "FUN_STRG_S_SW.S_SW"},
        {"JV2_AIO.CNFG_AI_8.TYPE_SEL_OUT", remote(16) + "TYPE_SEL.I_NAME"},
    };
    for (const auto& p : pins) {
        char type = 0;
        void* address = nullptr;
        const char* group = nullptr;
        ASSERT_EQ(get_dbug_address(p.pin, &type, 0, &address, &group), 1) << p.pin;
        // Compares addresses and not values: the parent pin must be the instance's own storage, so
        // that a write through it reaches the block. A copy holding an equal value would fail.
        EXPECT_EQ(address, h.address(p.slot)) << p.pin;
    }
}

// ---- function multiplexer ----

TEST(AiCfgMux, DefaultsGiveTheLastChannelsDataForFunctionOneAndPresetsElsewhere) {
    LogicHarness h;
    // All 52 channels have function 1 by default and each writes its data to output 1, so the last
    // in order, remote channel 16, is the one that remains. Its unit is changed so that it can be
    // recognised.
    h.set_text(remote(16) + "ENG_UNIT.IN", "bar");
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MAX.OUT_1")), 100.0f);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MIN.OUT_1")), 0.0f);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MULT.OUT_1")), 1.0f);
    EXPECT_EQ(h.boolean(mux("AI_FUNC_USED.OUT_1")), 1);
    EXPECT_EQ(h.text(mux("AI_ENG_UNITS.OUT_1")), "bar");
    for (int f = 2; f <= 53; ++f) {
        SCOPED_TRACE(f);
        const std::string n = std::to_string(f);
        EXPECT_FLOAT_EQ(h.real(mux("AI_MAX.OUT_" + n)), 0.0f);
        EXPECT_FLOAT_EQ(h.real(mux("AI_MIN.OUT_" + n)), 0.0f);
        // The presets depend on the function: multiplier 1.0 and one decimal up to function 40,
        // both 0 above it. The two limits below, 52 and 50, keep the loop to outputs that these
        // tests name.
        EXPECT_FLOAT_EQ(h.real(mux("AI_MULT.OUT_" + n)), f <= 40 ? 1.0f : 0.0f);
        if (f <= 52) {
            EXPECT_EQ(h.integer(mux("JX_DECIMAL_DISP.OUT_" + n)), f <= 40 ? 1 : 0);
            EXPECT_EQ(h.text(mux("AI_ENG_UNITS.OUT_" + n)), "");
        }
        if (f <= 50) {
            EXPECT_EQ(h.boolean(mux("AI_FUNC_USED.OUT_" + n)), 0);
        }
    }
    EXPECT_EQ(h.integer(mux("JX_DECIMAL_DISP.OUT_1")), 1);
    EXPECT_EQ(h.boolean(mux("RMT_SPD1_USED.B_NAME")), 0);
    EXPECT_FLOAT_EQ(h.real(mux("SPARE50_MAX.A_NAME")), 0.0f);
    EXPECT_EQ(h.integer(mux("I_COUNT.LIST_36")), 36);
}

TEST(AiCfgMux, FirstInputTakesItsSelectedOutputBeforeTheChannels) {
    LogicHarness h;
    h.set_int(mux("AI_MAX.SEL_1"), 2);
    h.set_int(mux("AI_MIN.SEL_1"), 2);
    // Output 45 is used because its preset multiplier is 0, so the 1.0 written there can be seen.
    // On output 2 the preset is 1.0 already and a missing write would go unnoticed.
    h.set_int(mux("AI_MULT.SEL_1"), 45);
    h.set_int(mux("AI_FUNC_USED.SEL_1"), 2);
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MAX.OUT_2")), 20.0f);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MIN.OUT_2")), 4.0f);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MULT.OUT_45")), 1.0f);
    EXPECT_EQ(h.boolean(mux("RMT_SPD1_USED.B_NAME")), 1);
    EXPECT_FLOAT_EQ(h.real(mux("RMT_SPD1_MAX.A_NAME")), 20.0f);
    h.set_int(mux("AI_MAX.SEL_1"), 0);   // outside 1 .. N: writes nothing
    h.set_int(mux("AI_MULT.SEL_1"), 101);
    h.run_passes(R160, 1);
    // The 20 from the pass before is gone although nothing wrote to output 2 this time: each pass
    // starts the outputs from their presets again and does not hold old values.
    EXPECT_FLOAT_EQ(h.real(mux("AI_MAX.OUT_2")), 0.0f);
    EXPECT_FLOAT_EQ(h.real(mux("AI_MULT.OUT_45")), 0.0f);
}

TEST(AiCfgMux, ChannelDataReachTheFunctionInTheSamePassAsItsNumber) {
    LogicHarness h;
    after_power_up(h);
    const std::string u = local(5);
    configure_local(h, 5, 14);
    h.set_real(u + "RANGE_HI.IN", 1500.0f);
    h.set_real(u + "RANGE_LO.IN", 0.0f);
    h.set_text(u + "ENG_UNIT.IN", "psig");
    h.set_int(u + "JX_DECIMALS.IN", 2);
    h.set_int(u + "AI_MOD_X.IN", 4);
    lock_io(h, true);
    for (int p = 0; p < 3; ++p) {
        h.run_passes(R160, 1);
        // The pass on which the number arrives depends on the pulse, so it is read and not
        // assumed. The multiplexer outputs must match it on each of the three passes, before the
        // change as well as after it.
        const bool on = h.integer(u + "FORCE_NOT_CONFIG.I_SW") == 14;
        EXPECT_EQ(h.boolean(mux("INLET_PRES1_USED.B_NAME")), on ? 1 : 0) << p;
        EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MAX.A_NAME")), on ? 1500.0f : 0.0f) << p;
    }
    EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), 14);
    EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MIN.A_NAME")), 0.0f);
    EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MODX.A_NAME")), 10.0f);
    EXPECT_EQ(h.text(mux("INL_PR_UNITS.S_NAME")), "psig");
    EXPECT_EQ(h.integer(mux("INLET_DECIMALS.I_NAME")), 2);
    EXPECT_EQ(h.boolean(mux("AI_05_USED.B_NAME")), 1);

    // The function loses its channel: its outputs fall back to their presets at once.
    configure_local(h, 5, 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean(mux("INLET_PRES1_USED.B_NAME")), 0);
    EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MAX.A_NAME")), 0.0f);
    EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MODX.A_NAME")), 1.0f);
    EXPECT_EQ(h.text(mux("INL_PR_UNITS.S_NAME")), "");
    EXPECT_EQ(h.integer(mux("INLET_DECIMALS.I_NAME")), 1);
}

TEST(AiCfgMux, LaterChannelWinsButChannelThreeUnitsFollowChannelFour) {
    LogicHarness h;
    after_power_up(h);
    lock_io(h, true);
    h.set_bool("CNFG_VTRX.CNFG_LIVE.IN", true);
    struct Chan {
        std::string u;
        int funct;
        float hi;
        const char* unit;
        int dec;
    };
    const Chan chans[] = {
        {local(5), 14, 1500.0f, "psig", 2}, {remote(3), 14, 900.0f, "kPa", 0},
        {local(3), 20, 30.0f, "bar", 3},    {local(4), 20, 40.0f, "MPa", 2},
    };
    for (const Chan& c : chans) {
        h.set_int(c.u + "FUNCT.IN", c.funct);
        h.set_real(c.u + "RANGE_HI.IN", c.hi);
        h.set_text(c.u + "ENG_UNIT.IN", c.unit);
        h.set_int(c.u + "JX_DECIMALS.IN", c.dec);
        // Ties the multiplier to the decimals so that it also identifies its channel: 0 decimals
        // selects 0.01, 2 selects 1.0 and 3 selects 10.
        h.set_int(c.u + "AI_MOD_X.IN", c.dec + 1);
    }
    h.run_passes(R160, 4);
    ASSERT_EQ(h.integer(remote(3) + "FORCE_NOT_CONFIG.I_SW"), 14);
    EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MAX.A_NAME")), 900.0f);
    EXPECT_FLOAT_EQ(h.real(mux("INLET_PRES1_MODX.A_NAME")), 0.01f);
    EXPECT_EQ(h.text(mux("INL_PR_UNITS.S_NAME")), "kPa");
    EXPECT_EQ(h.integer(mux("INLET_DECIMALS.I_NAME")), 0);
    EXPECT_FLOAT_EQ(h.real(mux("EXT_ADM_IN1_MAX.A_NAME")), 40.0f);
    EXPECT_FLOAT_EQ(h.real(mux("EXT_ADM_IN1_MODX.A_NAME")), 1.0f);
    EXPECT_EQ(h.integer(mux("EXT_ADM_IN_DECI.I_NAME")), 2);
    // Range, multiplier and decimals above are those of channel 4, yet the text is the "bar" of
    // channel 3. The unit texts are gathered in a different order, so the two must not be brought
    // into one common loop.
    EXPECT_EQ(h.text(mux("EXT_ADM_UNITS.S_NAME")), "bar");
}

// The unit texts are gathered before most local channels copy theirs: a new unit of a channel
// copied late in the pass reaches its function one pass later, one copied early in the same pass.
TEST(AiCfgMux, UnitTextOfALateChannelArrivesOnePassLater) {
    LogicHarness h;
    lock_io(h, true);
    configure_local(h, 5, 14);    // its unit text is copied early
    configure_local(h, 9, 17);    // its unit text is copied with its other texts
    h.run_passes(R160, 3);
    // Confirms that function 17 already belongs to channel 9 and shows its default unit. Otherwise
    // the "EU" expected after the change could simply mean that the function was never loaded.
    ASSERT_EQ(h.text(mux("EXH_PR_UNITS.S_NAME")), "EU");
    h.set_text(local(5) + "ENG_UNIT.IN", "psig");
    h.set_text(local(9) + "ENG_UNIT.IN", "kPa");
    h.run_passes(R160, 1);
    EXPECT_EQ(h.text(mux("INL_PR_UNITS.S_NAME")), "psig");
    EXPECT_EQ(h.text(local(9) + "ENG_UNIT.S_NAME"), "kPa");
    EXPECT_EQ(h.text(mux("EXH_PR_UNITS.S_NAME")), "EU");
    h.run_passes(R160, 1);
    EXPECT_EQ(h.text(mux("EXH_PR_UNITS.S_NAME")), "kPa");
}

TEST(AiCfgMux, ThirdExhaustInputAlsoFeedsTheHotColdStartData) {
    LogicHarness h;
    lock_io(h, true);
    configure_local(h, 20, 19);
    h.set_real(local(20) + "RANGE_HI.IN", 600.0f);
    h.set_real(local(20) + "RANGE_LO.IN", 20.0f);
    h.set_int(local(20) + "AI_MOD_X.IN", 2);
    h.set_bool(mux("HC_START_USED.IN"), true);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real(mux("HOT_COLD_TEMP_MAX.A_NAME")), 600.0f);
    EXPECT_FLOAT_EQ(h.real(mux("HOT_COLD_TEMP_MIN.A_NAME")), 20.0f);
    EXPECT_FLOAT_EQ(h.real(mux("HOT_COLD_TEMP_MODX.A_NAME")), 0.1f);
    // The same 600 appears at both places: feeding the hot/cold start data does not take the
    // channel away from its own function.
    EXPECT_FLOAT_EQ(h.real(mux("EXHAUST_PRES3_MAX.A_NAME")), 600.0f);
    EXPECT_EQ(h.boolean(mux("EXH_PRES3_USED.B_NAME")), 1);
    EXPECT_EQ(h.boolean(mux("START_TEMP_1_USED.B_NAME")), 0);
    EXPECT_EQ(h.boolean(mux("HC_START_USED.B_NAME")), 1);
}

// Auxiliary and cascade process-value data: range and units of functions 8/11, 5, 14, 17 for
// selections 1 .. 4, decimals of 8/11, 5, 12, 18; a new selection only while configuration is
// permitted; a selection outside 1 .. 4 keeps the data.
TEST(AiCfgMux, CascadeAndAuxiliarySelectionsPickTheirFunctionsData) {
    LogicHarness h;
    after_power_up(h);
    struct Fn {
        int n, funct;
        float hi, lo;
        const char* unit;
        int dec;
    };
    // The values identify their source: maximum and unit carry the function number, except that
    // function 8 has 10.0, and the minima run from 1 to 7. Decimals repeat, so they tell the
    // functions apart less sharply.
    const Fn fns[] = {{1, 8, 10.0f, 1.0f, "C8", 0},  {2, 11, 11.0f, 2.0f, "C11", 1}, {3, 5, 5.0f, 3.0f, "C5", 2},
                      {4, 14, 14.0f, 4.0f, "C14", 3}, {6, 17, 17.0f, 5.0f, "C17", 0}, {10, 12, 12.0f, 6.0f, "C12", 2},
                      {11, 18, 18.0f, 7.0f, "C18", 3}};
    lock_io(h, true);
    for (const Fn& f : fns) {
        configure_local(h, f.n, f.funct);
        h.set_real(local(f.n) + "RANGE_HI.IN", f.hi);
        h.set_real(local(f.n) + "RANGE_LO.IN", f.lo);
        h.set_text(local(f.n) + "ENG_UNIT.IN", f.unit);
        h.set_int(local(f.n) + "JX_DECIMALS.IN", f.dec);
    }
    h.run_passes(R160, 3);
    EXPECT_EQ(h.integer("CNFG_CASC.INPUT.I_NAME"), 1);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MAX.A_NAME")), 10.0f);
    EXPECT_EQ(h.text(mux("CASC_ENG_UNITS.S_NAME")), "C8");
    EXPECT_EQ(h.integer(mux("AUX_JX_DECIMALS.I_NAME")), 1);
    // With selection 1 on both sides, cascade takes function 8 and auxiliary takes function 11, so
    // the minimum is 2.0 here and not 1.0.
    EXPECT_FLOAT_EQ(h.real(mux("AUX_MIN.A_NAME")), 2.0f);
    EXPECT_EQ(h.boolean(mux("AUX1_USED.B_NAME")), 1);
    EXPECT_EQ(h.boolean(mux("CASC1_USED.B_NAME")), 1);
    lock_io(h, false);
    // Gives the permission time to end after the lock is released; a selection entered too early
    // could still be taken over.
    h.run_passes(R160, 3);

    // Entered while configuration is not permitted: nothing changes.
    h.set_int("CNFG_CASC.CONFIG_I.IN_1", 3);
    h.set_int("CNFG_AUX.CONFIG_I.IN_1", 2);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.integer("CNFG_CASC.INPUT.I_NAME"), 1);
    EXPECT_EQ(h.integer("CNFG_AUX.INPUT.I_NAME"), 1);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MAX.A_NAME")), 10.0f);

    lock_io(h, true);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("CNFG_CASC.INPUT.I_NAME"), 3);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MAX.A_NAME")), h.real(mux("INLET_PRES1_MAX.A_NAME")));
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MAX.A_NAME")), 14.0f);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MIN.A_NAME")), 4.0f);
    EXPECT_EQ(h.text(mux("CASC_ENG_UNITS.S_NAME")), "C14");
    EXPECT_EQ(h.integer(mux("CASC_JX_DECIMALS.I_NAME")), 2);   // of function 12
    EXPECT_EQ(h.integer("CNFG_AUX.INPUT.I_NAME"), 2);
    EXPECT_FLOAT_EQ(h.real(mux("AUX_MAX.A_NAME")), 5.0f);
    EXPECT_FLOAT_EQ(h.real(mux("AUX_MIN.A_NAME")), 3.0f);
    EXPECT_EQ(h.text(mux("AUX_ENG_UNITS.S_NAME")), "C5");
    EXPECT_EQ(h.integer(mux("AUX_JX_DECIMALS.I_NAME")), 2);

    h.set_int("CNFG_CASC.CONFIG_I.IN_1", 4);
    // One pass is enough while permission lasts: the selection is not tied to the sample pulse as
    // the function numbers are.
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MAX.A_NAME")), 17.0f);
    EXPECT_EQ(h.text(mux("CASC_ENG_UNITS.S_NAME")), "C17");
    EXPECT_EQ(h.integer(mux("CASC_JX_DECIMALS.I_NAME")), 3);   // of function 18

    // A selection outside 1 .. 4 (only from a tunables file) keeps the selected data.
    h.set_int("CNFG_CASC.CONFIG_I.IN_1", 7);
    h.run_passes(R160, 1);
    // The selection itself is passed on as 7 without being bounded. It is the multiplexers behind
    // it that hold the data of selection 4.
    EXPECT_EQ(h.integer("CNFG_CASC.INPUT.I_NAME"), 7);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MAX.A_NAME")), 17.0f);
    EXPECT_FLOAT_EQ(h.real(mux("CASC_MIN.A_NAME")), 5.0f);
    EXPECT_EQ(h.text(mux("CASC_ENG_UNITS.S_NAME")), "C17");
    EXPECT_EQ(h.integer(mux("CASC_JX_DECIMALS.I_NAME")), 3);
}

TEST(AiCfgMux, LocalUsedFlagsEqualTheChannelEnablesEveryPass) {
    LogicHarness h;
    lock_io(h, true);
    const int functs[][2] = {{1, 2}, {2, 30}, {13, 44}, {36, 50}};
    for (const auto& f : functs) configure_local(h, f[0], f[1]);
    h.set_bool(local(20) + "GENERIC_INPUT.IN", true);
    // The flags are compared after each pass and not only at the end, so a used flag that trails
    // its channel's enable by one pass while the functions are being loaded is caught.
    for (int p = 0; p < 3; ++p) {
        h.run_passes(R160, 1);
        for (int n = 1; n <= 36; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "AI_%02d_USED.B_NAME", n);
            EXPECT_EQ(h.boolean(mux(name)), h.boolean(local(n) + "CH_ENABL.B_NAME")) << n << " pass " << p;
        }
    }
    EXPECT_EQ(h.boolean(mux("AI_36_USED.B_NAME")), 1);
    // Channel 20 still has function 1 and counts as used only through its generic flag, whereas
    // channel 3 with the same number does not.
    EXPECT_EQ(h.boolean(mux("AI_20_USED.B_NAME")), 1);
    EXPECT_EQ(h.boolean(mux("AI_03_USED.B_NAME")), 0);
    EXPECT_EQ(h.boolean(mux("SIG_MON_2_USED.B_NAME")), 1);
    EXPECT_EQ(h.boolean(mux("RMT_MAN_P_DMD_USED.B_NAME")), 1);
}

}  // namespace
