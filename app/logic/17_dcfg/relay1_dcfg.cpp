// Relay 1 (the trip relay) in the relay configuration chunk of the slow pass: its function
// number, forcing, inversion, tag and texts, and the function numbers of all twelve local relays.
#include <cstddef>
#include <cstdint>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "appgen/sheets/CNFG_BO.h"

namespace app::CNFG_BO {

namespace {

// Relay 1 serves function 1 or 2 only; the text list carries 70 entries all the same.
constexpr const char* kRelay1Texts[] = {
    "--- Not Used ---",
    "Summary Shutdown",
    "Summary Shutdown (Additional Relay)",
    "Summary Alarm",
    "Major Alarm Condition",
    "Overspeed Trip",
    "Overspeed Test Enabled",
    "Speed PID in Control",
    "Remote Speed Setpoint Enabled",
    "Remote Speed Setpoint Active",
    "Underspeed Switch",
    "Auto Start Sequence in Progress",
    "On-Line Speed PID Dynamics Mode",
    "Local Interface Mode Selected",
    "Frequency Control Armed",
    "Frequency Control",
    "Sync Input Enabled",
    "Sync / Loadshare Input Enabled",
    "Loadshare Mode Active",
    "Extraction/Admission Control Enabled",
    "Extraction/Admission Control Active",
    "Extraction/Admission PID in Control",
    "Remote Extract/Admiss Setpt Enabled",
    "Remote Extract/Admiss Setpt Active",
    "Cascade Control Enabled",
    "Cascade Control Active",
    "Remote Cascade Setpoint Enabled",
    "Remote Cascade Setpoint Active",
    "Auxiliary Control Enabled",
    "Auxiliary Control Active",
    "Auxiliary PID in Control",
    "Remote Auxiliary Setpoint Enabled",
    "Remote Auxiliary Setpoint Active",
    "HP Valve Limiter in Control",
    "LP Valve Limiter in Control",
    "Extraction/Admission Priority Enabled",
    "Extraction/Admission Priority Active",
    "Extraction/Admission Input Failed",
    "Controlling on a Steam Map Limit",
    "Command from Modbus BW addresses",
    "Remote Driver Reset",
    "Horn Output",
    "Speed Reference at Lower Limit",
    "Stage 1 Surge Detected",
    "Stage 1 Surge Min Pos (SMP)",
    "Stage 1 in Auto Mode",
    "Stage 1 in Manual w/ Backup",
    "Stage 1 in Full Manual",
    "Stage 2 Surge Detected",
    "Stage 2 Surge Min Pos (SMP)",
    "Stage 2 in Auto Mode",
    "Stage 2 in Manual w/ Backup",
    "Stage 2 in Full Manual",
    "spare54",
    "spare55",
    "spare56",
    "spare57",
    "spare58",
    "spare59",
    "spare60",
    "spare61",
    "spare62",
    "spare63",
    "spare64",
    "spare65",
    "spare66",
    "spare67",
    "spare68",
    "spare69",
    "spare70",
};
static_assert(sizeof kRelay1Texts / sizeof kRelay1Texts[0] == 70);

constexpr const char* kFeedbackTexts[1] = {" Energized "};

}  // namespace

void relay1_config() {
    const float dt = kGroupDt[5];
    BO01_TAG::S_NAME.set(BO01_TAG::IN.get());

    // Forcing: set by the enable command, reset (winning) by the disable command or outside
    // calibration mode.
    ENBLE_FORCING::B_NAME.set(ENBLE_FORCING::IN.get());
    DISBL_FORCING::B_NAME.set(DISBL_FORCING::IN.get());
    DIS_FRC::OR.set(rd::R160::CALMODE::NOTCALMODE::B_NAME.get() || DISBL_FORCING::B_NAME.get());
    int32_t latch = FORCING_ENBLD::LATCH_R.raw();
    blk::reset_latch(&latch, ENBLE_FORCING::B_NAME.raw(), DIS_FRC::OR.raw());
    FORCING_ENBLD::LATCH_R.set(latch != 0);
    blk::delay_timer(DISBL_DLY::blk, FORCING_ENBLD::LATCH_R.raw(), 0.0f, DISBL_DLY::NEG_DTIME.get(), dt);

    // The inversion gate reads the I/O lock itself; the function samples in calibration mode.
    const bool lock = rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get();
    ENA_CNFG_NOT::NOT.set(!lock);
    ENA_CONFIG_IN::B_NAME.set(rd::R160::CALMODE::CALMODE::B_NAME.get());
    INVERT_RELAY1::B_NAME.set(INVERT_RELAY1::IN.get());
    INV_NOT::NOT.set(!INVERT_RELAY1::B_NAME.get());
    ENBL_RST::AND.set(INV_NOT::NOT.get() && lock);

    // The end of forcing starts a pulse that, while the drop-out delay still runs the forced
    // state, sets it back to 0: the next forcing period starts de-energised.
    NOT_ENBLED::NOT.set(!FORCING_ENBLD::LATCH_R.get());
    blk::one_shot(RESET_STATE::blk, NOT_ENBLED::NOT.raw(), RESET_STATE::DLY_TIME.get(), 0, dt);
    if (DISBL_DLY::DELAY.is1()) {
        const blk::TunableSample<int32_t> reset{0, RESET_STATE::ONE_SHOT.raw(), 0, 1};
        blk::tunable(FORCE_PROTECT::blk, 0, 1, 0, AllRgExecutedwMMM, &reset);
    }
    blk::int_compare(FORCE_STATE::EQ.addr(), FORCE_STATE::GT.addr(), FORCE_STATE::LT.addr(),
                     FORCE_PROTECT::SAMP_ITUNE.get(), 1);

    const int32_t reset_inv[1] = {ENA_CNFG_NOT::NOT.raw()};
    blk::action(INV_INH::blk, blk::Q_N, INVERT_RELAY1::B_NAME.raw(), reset_inv, 0.0f, 0.0f);
    int32_t inv = INVERTED::LATCH.raw();
    blk::set_latch(&inv, INV_INH::B_ACTION.raw(), ENBL_RST::AND.raw());
    INVERTED::LATCH.set(inv != 0);

    RLY1_FUNCT::I_NAME.set(RLY1_FUNCT::IN.get());
    const blk::TunableSample<int32_t> sample{RLY1_FUNCT::I_NAME.get(),
                                             rd::R160::CALMODE::CFG_SAMPL_OK::B_NAME.raw(), 1, 2};
    blk::tunable_enabled(RLY1_FUNCTION::blk, ENA_CONFIG_IN::B_NAME.raw(), blk::TUNE_INT_LO_DEFAULT,
                         blk::TUNE_INT_HI_DEFAULT, 1, AllRgExecutedwMMM, &sample);

    // The function numbers of the twelve relays, relay 1 first.
    RELAY_01_FUNCT::OUT_1.set(static_cast<float>(RLY1_FUNCTION::SAMP_ITUNE.get()));
    for (size_t k = 0; k < kRelaySummary.size(); ++k)
        kRelaySummary[k].set(static_cast<float>(kRelayFunctions[k].get()));

    const int32_t on[1] = {rd::R160::CNFG_BO::RLY1_OUT::B_SW.raw()};
    blk::bool_to_text(RLY01_FDBK::B_TO_STR.addr()->c, RLY01_FDBK::MSG_SEL.addr(), on, kFeedbackTexts,
                      " De-energized ");
    blk::int_to_text(RLY_FUN_STRG1::I_TO_STR.addr()->c, RLY1_FUNCTION::SAMP_ITUNE.get(), kRelay1Texts,
                     "Not Used");
    blk::int_compare(RLY_USED::EQ.addr(), RLY_USED::GT.addr(), RLY_USED::LT.addr(),
                     RLY1_FUNCTION::SAMP_ITUNE.get(), 1);
}

}  // namespace app::CNFG_BO
