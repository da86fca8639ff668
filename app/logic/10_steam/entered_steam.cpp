// Entered process setpoints of the extraction, exhaust, inlet, cascade, extraction/admission
// demand and auxiliary controllers (160 ms group), with the Modbus scales they absorb and their named inputs,
// the arrival flags of the 80 ms group, the inlet tuner status decode, the initial
// extraction/admission share and the valve limiter outputs scaled for the Modbus read table.
// Values of other groups are their copies of the last release.
#include <array>

#include "app/logic/10_steam/entrd_family.h"
#include "appgen/sheets/AUX_ENTRD.h"
#include "appgen/sheets/CASC_ENTRD.h"
#include "appgen/sheets/EXH_ENTRD.h"
#include "appgen/sheets/EXT_DMD_ENTRD.h"
#include "appgen/sheets/EXT_ENTRD.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/INL_ENTRD.h"
#include "appgen/sheets/K_VALS.h"
#include "appgen/sheets/MOD_SCALE.h"
#include "runtime/blocks/catalogue/logic.h"

// The table of a member's handles, written once per sheet namespace (the blocks have the same
// names in every member, the entered tunable and its hold switch aside).
#define KZ_ENTRD_MEMBER(ENTR, ENTR_SW)                                                                       \
    entrd::Member {                                                                                          \
        M1_SP_LMT::A_LIMITER, &M1_SMP_TUN::blk, M1_EQUAL::A_COMPARE, M1_EQUAL::A_EQUAL, M1_CHANGED::NOR,     \
            &M1_DELAY::blk, MOD1_GO_TO::OR, USE_MOD1::AND, &M1_PLS::blk, GOTO_M1_SP::LATCH_R,                \
            RST_M1_Z::ZMINUS1_B, SAMPLEMOD1::ZMINUS1_B, &ENTR::blk, ENTR::ENBL_ENTER, ENTR_SP_Z::ZMINUS1,    \
            SAMPLE_Z::ZMINUS1_B, SP_MIN::A_COMPARE, SP_MIN::A_EQUAL, SP_MAX::A_COMPARE, SP_MAX::A_EQUAL,     \
            MIN_NOT_EQUAL::NOT, MAX_NOT_EQUAL::NOT, SP_BLW_MIN::AND, SP_ABV_MAX::AND, INVALID_SP::OR,        \
            NOT_LIMITED::NOT, GOTO_CMD::AND, &H_SER_OK::blk, ENTR_SW::A_SW, H_SER_LAT::LATCH_R,              \
            RST_ENTR_Z::ZMINUS1_B, ENTRD_MUX::A_MUX_HSS, ENTRD_MUX::INT_SEL, GO_CMD_OR::OR,                  \
            H_SER_OK_NOT::NOT, &LIMITED::blk, LIMITED::DLY_TIME, RST_ENTER::OR, RST_ENTR::OR,                \
            RST_ENTR_CONST, RST_M1::OR, RST_M1::IN_4, SMPL_M1::OR                                            \
    }

// ---------------------------------------------------------------------------------------------
namespace app::EXT_ENTRD {

namespace {
namespace r = rd::R160;
namespace in = ::app::IFACE_IN_EXT;
namespace ms = ::app::MOD_SCALE;
// The member table takes this input from a macro because its number differs between sheets: IN_1
// for the cascade, IN_3 for the others. It must be defined before the table expands and is removed
// afterwards so that the next sheet can set its own.
#define RST_ENTR_CONST RST_ENTR::IN_3
// The block names in the table resolve in the enclosing namespace, so the same text binds to this
// sheet's blocks. The entries are positional and must keep the order of the fields of
// entrd::Member.
const entrd::Member kExt = KZ_ENTRD_MEMBER(ENTR_EXT_SP, ENTR_EXT_SP_A_SW);
#undef RST_ENTR_CONST

// Read afresh at each call, so a changed limit counts from the next pass that sees it.
entrd::Limits limits() {
    return {r::IFACE_IN_EXT::MIN_EXT_SETPT::A_NAME.get(), r::IFACE_IN_EXT::MAX_EXT_SETPT::A_NAME.get()};
}
}  // namespace

// The operator's go-to commands are saved service-tool commands that act on their rising edge:
// each go-to pulse starts as if it had already fired on the loaded command, so a command saved
// at 1 starts no go-to after a restart (the command must fall and rise again).
void entrd_edge_init() {
    // One row for each go-to: the saved command, the tag the logic reads, and the timer of the
    // go-to pulse.
    struct Saved {
        BoolIn command;
        Bool name;
        Real timer;
    };
    // This one routine serves all six members of the file, although it stands in the extraction
    // namespace. A further member with a saved go-to command needs a row here, or a command saved
    // at 1 would start its go-to at restart.
    const Saved saved[] = {
        {in::EXT_TUN_OK::IN, in::EXT_TUN_OK::B_NAME, H_SER_OK::st::TIMER},
        {::app::IFACE_IN_EXH::EXH_TUN_OK::IN, ::app::IFACE_IN_EXH::EXH_TUN_OK::B_NAME, ::app::EXH_ENTRD::H_SER_OK::st::TIMER},
        {::app::IFACE_IN_INL::INL_TUN_OK::IN, ::app::IFACE_IN_INL::INL_TUN_OK::B_NAME, ::app::INL_ENTRD::H_SER_OK::st::TIMER},
        {::app::IFACE_IN_CASC::CAS_TUN_OK::IN, ::app::IFACE_IN_CASC::CAS_TUN_OK::B_NAME,
         ::app::CASC_ENTRD::H_SER_OK::st::TIMER},
        {::app::IFACE_IN_EXT_DMD::TUN_OK::IN, ::app::IFACE_IN_EXT_DMD::TUN_OK::B_NAME,
         ::app::EXT_DMD_ENTRD::H_SER_OK::st::TIMER},
        {::app::IFACE_IN_AUX::AUX_TUN_OK::IN, ::app::IFACE_IN_AUX::AUX_TUN_OK::B_NAME, ::app::AUX_ENTRD::H_SER_OK::st::TIMER},
    };
    constexpr float kParked = 1.0e38f;   // a pulse timer that has run out and waits for the input to fall
    for (const Saved& s : saved) {
        s.name.set(s.command.get());
        // Only a command loaded at 1 has its timer parked, far beyond the 0.5 s pulse. One loaded
        // at 0 leaves the timer alone, so its first rise gives a normal pulse.
        if (s.command.get()) s.timer.set(kParked);
    }
}

void entrd_ext_tags() {
    in::REMOTE::B_NAME.set(r::REMOTE::REMOTE::B_NAME.get());
    in::ENBL_CONT_USED::B_NAME.set(r::BI_MUX::EXT_ADM_ENBL_USED::B_NAME.get());
}

// Has to run before entrd_ext_goto, which reads the link alarm, the delay and the Modbus enable
// directly from the tags set here.
void entrd_ext_modbus_value() {
    in::USE_MOD1::B_NAME.set(r::RMT_LOCAL::ANY_MOD_EN::OR.get());
    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    in::EXT_ENTRD_AW_DLY::A_NAME.set(r::MOD::AW_DLY::A_NAME.get());
    in::MOD_LK1_NT_PLS::B_NAME.set(r::ALARMS::LK1_NT_PLS::ONE_SHOT.get());
    entrd::modbus_value(kExt, M1_AW2_Z::ZMINUS1.get(), limits());
}

// A new multiplier changes the scaled Modbus value although the master wrote nothing. The pulse
// made here lets the go-to logic tell such a jump from a real new set point.
void entrd_ext_scale_change() {
    entrd::scale_change({ms::EXT_SCALE::A_NAME, ms::LAST_EXT::ZMINUS1, ms::EXT_CHGD::A_COMPARE, ms::EXT_CHGD::A_EQUAL,
                         ms::EXTCHGD::NOT, &ms::EXT_CHG_OS::blk, ms::EXT_CHG_OS::DLY_TIME},
                        r::AI_MUX::EXT_ADM_IN1_MODX::A_NAME.get());
    // Published after scale_change so that entrd_ext_goto sees the pulse of this pass.
    in::EXT_CHG_OS::B_NAME.set(ms::EXT_CHG_OS::ONE_SHOT.get());
}

// Runs the Modbus path first, then the operator's, then chooses the target from both and last
// collects the causes that end the operator's go-to.
void entrd_ext_goto() {
    const int32_t chg = in::EXT_CHG_OS::B_NAME.raw();
    entrd::modbus_goto(kExt, in::MOD_LINK_ALARM::B_NAME.raw(), chg, in::EXT_ENTRD_AW_DLY::A_NAME.get(),
                       r::IFACE_IN_EXT::MOD_EXT_ENTRD_GO_TO::B_NAME.raw(), in::USE_MOD1::B_NAME.raw());
    in::EXT_TUN_OK::B_NAME.set(in::EXT_TUN_OK::IN.get());
    entrd::operator_goto(kExt, limits(), in::EXT_TUN_OK::B_NAME.raw());
    // The fixed 0 stands where the exhaust, inlet, demand and auxiliary members pass
    // ENTRD_MUX::SEL_3; the present set point is handed over as the remaining choice.
    entrd::target(kExt, 0, r::IFACE_OUT_EXT::EXT_SP::A_NAME.get());
    // The operator's go-to ends on a shutdown pulse, when the remote set point takes over, on
    // arrival, on raise or lower, and on a scale change. Arrival is computed in the 80 ms group,
    // hence the R160 copy.
    entrd::operator_resets(kExt, {r::IFACE_IN_EXT::SD_PULSE::B_NAME.raw(), r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw(),
                                  r::EXT_ENTRD::AT_ENTRED::AND.raw(), r::EXT_R_L::EXT_BOTH::OR.raw(), chg});
}

void entrd_ext_modbus_resets() {
    in::AEXT_RST_OR::B_NAME.set(r::MOD_SCALE::EXT_RST_OR::OR.get());
    // The empty list means no cause beyond those the family handles itself; only the demand member
    // adds one.
    entrd::modbus_reset(kExt, in::MOD_LINK_ALARM::B_NAME.raw(), {});
    // Causes for re-taking the held Modbus value. The member's own go-to pulse is among them, so
    // that a write that has been acted on stops counting as a change.
    entrd::modbus_sample(kExt, {r::MOD_SCALE::EXT_RST_OR::OR.raw(), M1_PLS::ONE_SHOT.raw(),
                          r::IFACE_IN_EXT::MSG_PWR_UP_RST::B_NAME.raw(), in::MOD_LK1_NT_PLS::B_NAME.raw()});
}

// For display of the scaled write only: the go-to path above works from M1_AW2_Z.
void entrd_ext_scaled_write() { in::MOD_EXT_ENTRD_SCALE::A_NAME.set(r::MOD_SCALE::EXT_MOD1::DIVIDE.get()); }

// Runs in the 80 ms group with the set point ramp. H_SER_OK_NOT is 0 while a go command is
// starting, so a ramp still resting on its old target is not taken as arrival at the new one.
void entrd_ext_arrived() {
    AT_ENTRED::AND.set(
        entrd::arrived(rd::R80::EXT_ENTRD::H_SER_OK_NOT::NOT.raw(), rd::R80::EXT_SETPT::SETPT::P_LIM_3.raw()));
}

}  // namespace app::EXT_ENTRD

// ---------------------------------------------------------------------------------------------
namespace app::EXH_ENTRD {

namespace {
namespace r = rd::R160;
namespace in = ::app::IFACE_IN_EXH;
namespace ms = ::app::MOD_SCALE;
#define RST_ENTR_CONST RST_ENTR::IN_3
// Same table as the extraction member, bound here to the exhaust sheet's blocks.
const entrd::Member kExh = KZ_ENTRD_MEMBER(ENTR_EXH_SP, ENTR_EXH_SP_A_SW);
#undef RST_ENTR_CONST

entrd::Limits limits() {
    return {r::IFACE_IN_EXH::MIN_EXH_SETPT::A_NAME.get(), r::IFACE_IN_EXH::MAX_EXH_SETPT::A_NAME.get()};
}
}  // namespace

// Goes ahead of entrd_exh_modbus_goto and entrd_exh_operator, which read the link alarm, delay and
// Modbus enable from these tags.
void entrd_exh_tags() {
    in::REMOTE::B_NAME.set(r::REMOTE::REMOTE::B_NAME.get());
    in::ENBL_CONT_USED::B_NAME.set(r::BI_MUX::EXH_CNTL_ENBL_USED::B_NAME.get());
    in::USE_MOD1::B_NAME.set(r::RMT_LOCAL::ANY_MOD_EN::OR.get());
    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    in::EXH_ENTRD_AW_DLY::A_NAME.set(r::MOD::AW_DLY::A_NAME.get());
}

void entrd_exh_modbus_value() { entrd::modbus_value(kExh, M1_AW2_Z::ZMINUS1.get(), limits()); }

// Compares the exhaust multiplier with the last one seen. Its outputs feed the go-to, the operator
// resets and entrd_exh_resample, so it comes before all three.
void entrd_exh_scale_change() {
    entrd::scale_change({ms::EXH_SCALE::A_NAME, ms::LAST_EXH::ZMINUS1, ms::EXH_CHGD::A_COMPARE, ms::EXH_CHGD::A_EQUAL,
                         ms::EXHCHGD::NOT, &ms::EXH_CHG_OS::blk, ms::EXH_CHG_OS::DLY_TIME},
                        r::AI_MUX::EXHAUST_PRES1_MODX::A_NAME.get());
    in::EXH_CHG_OS::B_NAME.set(ms::EXH_CHG_OS::ONE_SHOT.get());
}

// A scale change or a link alarm is passed in along with the explicit go command, so that a value
// that moved for either reason is not mistaken for a new set point.
void entrd_exh_modbus_goto() {
    entrd::modbus_goto(kExh, in::MOD_LINK_ALARM::B_NAME.raw(), in::EXH_CHG_OS::B_NAME.raw(),
                       in::EXH_ENTRD_AW_DLY::A_NAME.get(), r::IFACE_IN_EXH::MOD_EXH_ENTRD_GO_TO::B_NAME.raw(),
                       in::USE_MOD1::B_NAME.raw());
}

// Handles the operator's side from command to resets. Beyond the extraction member's causes,
// DSBL_ENTER also ends the go-to here.
void entrd_exh_operator() {
    in::EXH_TUN_OK::B_NAME.set(in::EXH_TUN_OK::IN.get());
    entrd::operator_goto(kExh, limits(), in::EXH_TUN_OK::B_NAME.raw());
    // The selection inputs are the latches of both go-to paths, so this follows modbus_goto and
    // operator_goto.
    entrd::target(kExh, ENTRD_MUX::SEL_3.raw(), r::IFACE_OUT_EXH::EXH_SP::A_NAME.get());
    entrd::operator_resets(kExh, {r::IFACE_IN_EXH::SD_PULSE::B_NAME.raw(), r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw(),
                                  r::EXH_ENTRD::AT_ENTRED::AND.raw(), r::EXH_R_L::EXH_BOTH::OR.raw(),
                                  r::EXH_ACTIVE::DSBL_ENTER::AND.raw(), in::EXH_CHG_OS::B_NAME.raw()});
    entrd::modbus_reset(kExh, in::MOD_LINK_ALARM::B_NAME.raw(), {});
}

// entrd_exh_sample reads this tag directly, so it must be set earlier in the pass.
void entrd_exh_link_tags() { in::MOD_LK1_NT_PLS::B_NAME.set(r::ALARMS::LK1_NT_PLS::ONE_SHOT.get()); }

// Takes both the change flag and its pulse, and leaves in EXH_RST_OR the request to re-take the
// Modbus value after a scale change. Runs after entrd_exh_scale_change and before
// entrd_exh_sample.
void entrd_exh_resample() {
    entrd::resample({&ms::EXH_RST::blk, &ms::EXH_DLY::blk, ms::EXH_DLY::DLY_TIME, &ms::EXH_RST2::blk, ms::EXH_RST_OR::OR},
                    ms::EXHCHGD::NOT.raw(), ms::EXH_CHG_OS::ONE_SHOT.raw());
    in::AEXH_RST_OR::B_NAME.set(ms::EXH_RST_OR::OR.get());
}

void entrd_exh_sample() {
    // EXH_RST_OR is read directly because this member computes it itself; the extraction member
    // takes its counterpart from the R160 copy.
    entrd::modbus_sample(kExh, {ms::EXH_RST_OR::OR.raw(), M1_PLS::ONE_SHOT.raw(),
                                r::IFACE_IN_EXH::MSG_PWR_UP_RST::B_NAME.raw(), in::MOD_LK1_NT_PLS::B_NAME.raw()});
}

void entrd_exh_scaled_write() { in::MOD_EXH_ENTRD_SCALE::A_NAME.set(r::MOD_SCALE::EXH_MOD1::DIVIDE.get()); }

// Same arrival rule as for extraction, on the exhaust ramp. The result returns to
// entrd_exh_operator through the R160 copy and ends the go-to there.
void entrd_exh_arrived() {
    AT_ENTRED::AND.set(
        entrd::arrived(rd::R80::EXH_ENTRD::H_SER_OK_NOT::NOT.raw(), rd::R80::EXH_SETPT::SETPT::P_LIM_3.raw()));
}

}  // namespace app::EXH_ENTRD

// ---------------------------------------------------------------------------------------------
namespace app::INL_ENTRD {

namespace {
namespace r = rd::R160;
namespace in = ::app::IFACE_IN_INL;
namespace out = ::app::IFACE_OUT_INL;
#define RST_ENTR_CONST RST_ENTR::IN_3
// Bound to the inlet sheet's blocks; the reset constant is IN_3 as for extraction.
const entrd::Member kInl = KZ_ENTRD_MEMBER(ENTR_INL_SP, ENTR_INL_SP_A_SW);
#undef RST_ENTR_CONST

entrd::Limits limits() {
    return {r::IFACE_IN_INL::MIN_INL_SETPT::A_NAME.get(), r::IFACE_IN_INL::MAX_INL_SETPT::A_NAME.get()};
}
}  // namespace

// This member does not run scale_change itself: the change pulse and the resample request arrive
// as copies from MOD_SCALE. entrd_inl_goto reads these tags, the operator's command included, so
// this must run first.
void entrd_inl_tags() {
    in::MOD_INL_ENTRD_SCALE::A_NAME.set(r::MOD_SCALE::INL_MOD1::DIVIDE.get());
    in::INL_CHG_OS::B_NAME.set(r::MOD_SCALE::INL_CHG_OS::ONE_SHOT.get());
    in::AINL_RST_OR::B_NAME.set(r::MOD_SCALE::INL_RST_OR::OR.get());
    in::USE_MOD1::B_NAME.set(r::RMT_LOCAL::ANY_MOD_EN::OR.get());
    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    in::INL_ENTRD_AW_DLY::A_NAME.set(r::MOD::AW_DLY::A_NAME.get());
    in::MOD_LK1_NT_PLS::B_NAME.set(r::ALARMS::LK1_NT_PLS::ONE_SHOT.get());
    in::INL_TUN_OK::B_NAME.set(in::INL_TUN_OK::IN.get());
}

// Spreads the optimiser status number of the inlet PID over sixteen flags and groups them into the
// operator's status tags. Several numbers can share one tag.
void entrd_inl_tuner_status() {
    // The position in this list is the output number less one, which the accessor below relies on;
    // keep the order unbroken.
    const std::array<int32_t*, 16> leds{
        out::JX_STATUS_LEDS::OUT_1.addr(),  out::JX_STATUS_LEDS::OUT_2.addr(),  out::JX_STATUS_LEDS::OUT_3.addr(),
        out::JX_STATUS_LEDS::OUT_4.addr(),  out::JX_STATUS_LEDS::OUT_5.addr(),  out::JX_STATUS_LEDS::OUT_6.addr(),
        out::JX_STATUS_LEDS::OUT_7.addr(),  out::JX_STATUS_LEDS::OUT_8.addr(),  out::JX_STATUS_LEDS::OUT_9.addr(),
        out::JX_STATUS_LEDS::OUT_10.addr(), out::JX_STATUS_LEDS::OUT_11.addr(), out::JX_STATUS_LEDS::OUT_12.addr(),
        out::JX_STATUS_LEDS::OUT_13.addr(), out::JX_STATUS_LEDS::OUT_14.addr(), out::JX_STATUS_LEDS::OUT_15.addr(),
        out::JX_STATUS_LEDS::OUT_16.addr()};
    const std::array<int32_t, 1> status{r::INL_CTRL::INL_PID::OPTI_STATUS.get()};
    ::blk::decode(leds, status);
    // Counts from 1 like the block outputs: led(12) reads element 11, which is OUT_12. The index
    // is not checked, so k must stay within 1 to 16.
    auto led = [&leds](int k) { return *leds[static_cast<size_t>(k - 1)]; };
    out::OPTI_RDY::B_NAME.set(led(1));
    out::OPTI_SETTLING::B_NAME.set(led(2));
    out::ANLYZ_STEPS::OR.set(::blk::or_gate({led(3), led(4)}));
    out::OPTI_STEPS_ALYZ::B_NAME.set(out::ANLYZ_STEPS::OR.get());
    out::DATA_STEPS::OR.set(::blk::or_gate({led(5), led(6)}));
    out::OPTI_STEPS_THRESH::B_NAME.set(out::DATA_STEPS::OR.get());
    out::OPTI_CALC_GAINS::B_NAME.set(led(7));
    // Two outputs mean the same to the operator: either OUT_8 or OUT_12 at 1 sets OPTI_AT_SETPT.
    out::AT_SETPT::OR.set(::blk::or_gate({led(8), led(12)}));
    out::OPTI_AT_SETPT::B_NAME.set(out::AT_SETPT::OR.get());
    out::STEPS::OR.set(::blk::or_gate({led(9), led(10), led(13), led(14)}));
    out::OPTI_STEP_GAINS::B_NAME.set(out::STEPS::OR.get());
    out::OPTI_FAULT_ABORT::B_NAME.set(led(11));
    out::OPTI_STEADY::B_NAME.set(led(15));
    out::OPTI_CMPLT::B_NAME.set(led(16));
}

// Does the Modbus value and go-to and the operator's go-to in one step. The target and the resets
// follow in entrd_inl_target.
void entrd_inl_goto() {
    entrd::modbus_value(kInl, M1_AW2_Z::ZMINUS1.get(), limits());
    entrd::modbus_goto(kInl, in::MOD_LINK_ALARM::B_NAME.raw(), in::INL_CHG_OS::B_NAME.raw(),
                       in::INL_ENTRD_AW_DLY::A_NAME.get(), r::IFACE_IN_INL::MOD_INL_ENTRD_GO_TO::B_NAME.raw(),
                       in::USE_MOD1::B_NAME.raw());
    entrd::operator_goto(kInl, limits(), in::INL_TUN_OK::B_NAME.raw());
}

void entrd_inl_flags() {
    out::EN_ENTR_SETPT::B_NAME.set(r::INL_SETPT::ENTER_SP::OR.get());
    // Read directly from the block, so this step belongs after operator_goto in entrd_inl_goto;
    // before it, the tag would show the verdict of the previous pass.
    out::INVALID_SP::B_NAME.set(INVALID_SP::OR.get());
}

// Chooses the target once both go-to latches are settled, then gathers the resets and the resample
// causes.
void entrd_inl_target() {
    entrd::target(kInl, ENTRD_MUX::SEL_3.raw(), r::IFACE_OUT_INL::INL_SP::A_NAME.get());
    // DSBL_ENTER comes from enable_inl_permissive: it is 1 when the controller has its own enable
    // function but its USE_INL gate is 0, and an entered set point is then dropped.
    entrd::operator_resets(kInl, {r::IFACE_IN_INL::SD_PULSE::B_NAME.raw(), r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw(),
                                  r::INL_ENTRD::AT_ENTRED::AND.raw(), r::INL_R_L::INL_BOTH::OR.raw(),
                                  r::INL_ACTIVE::DSBL_ENTER::AND.raw(), in::INL_CHG_OS::B_NAME.raw()});
    entrd::modbus_reset(kInl, in::MOD_LINK_ALARM::B_NAME.raw(), {});
    entrd::modbus_sample(kInl, {in::AINL_RST_OR::B_NAME.raw(), M1_PLS::ONE_SHOT.raw(),
                          r::IFACE_IN_INL::MSG_PWR_UP_RST::B_NAME.raw(), in::MOD_LK1_NT_PLS::B_NAME.raw()});
}

// Arrival on the inlet ramp, with the same guard against a go command that has only just started.
void entrd_inl_arrived() {
    AT_ENTRED::AND.set(
        entrd::arrived(rd::R80::INL_ENTRD::H_SER_OK_NOT::NOT.raw(), rd::R80::INL_SETPT::SETPT::P_LIM_3.raw()));
}

}  // namespace app::INL_ENTRD

// ---------------------------------------------------------------------------------------------
namespace app::CASC_ENTRD {

namespace {
namespace r = rd::R160;
namespace in = ::app::IFACE_IN_CASC;
namespace ms = ::app::MOD_SCALE;
// The cascade sheet has its constant reset on IN_1, unlike the other members.
#define RST_ENTR_CONST RST_ENTR::IN_1
const entrd::Member kCasc = KZ_ENTRD_MEMBER(ENTR_CASC_SP, ENTR_CASC_SP_A_SW);
#undef RST_ENTR_CONST

// Taken straight from the cascade set point sheet; the other pressure members get their limits
// through their interface sheets.
entrd::Limits limits() { return {r::CASC_SETPT::MIN_SETPT::A_NAME.get(), r::CASC_SETPT::MAX_SETPT::A_NAME.get()}; }
}  // namespace

// The cascade write is held in M1_AW3_Z, where the other members shown use M1_AW2_Z. The link
// alarm tag set here is read later by entrd_casc_goto.
void entrd_casc_modbus_value() {
    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    entrd::modbus_value(kCasc, M1_AW3_Z::ZMINUS1.get(), limits());
}

void entrd_casc_scale() {
    // The multiplier of the input the cascade is configured on; another selection keeps it.
    ::blk::mux<float>(ms::CASC_SCALE_MUX::A_MUX_N_1.addr(), r::CNFG_CASC::INPUT::I_NAME.get(),
                      {r::AI_MUX::CASC_IN1_MODX::A_NAME.get(), r::AI_MUX::GEN_LOAD1_MODX::A_NAME.get(),
                       r::AI_MUX::INLET_PRES1_MODX::A_NAME.get(), r::AI_MUX::EXHAUST_PRES1_MODX::A_NAME.get()});
    // The comparison works on the selected multiplier, so choosing another cascade input also
    // counts as a scale change when the two multipliers differ.
    entrd::scale_change({ms::CASC_SCALE::A_NAME, ms::LAST_CASC::ZMINUS1, ms::CASC_CHGD::A_COMPARE,
                         ms::CASC_CHGD::A_EQUAL, ms::CASCCHGD::NOT, &ms::CAS_CHG_OS::blk, ms::CAS_CHG_OS::DLY_TIME},
                        ms::CASC_SCALE_MUX::A_MUX_N_1.get());
    entrd::resample({&ms::CAS_RST::blk, &ms::CAS_DLY::blk, ms::CAS_DLY::DLY_TIME, &ms::CAS_RST2::blk, ms::CAS_RST_OR::OR},
                    ms::CASCCHGD::NOT.raw(), ms::CAS_CHG_OS::ONE_SHOT.raw());
}

// Runs the whole cascade path in one step, from the Modbus go-to to the resample causes. It needs
// the link alarm from entrd_casc_modbus_value and the change pulse from entrd_casc_scale, both of
// the same pass.
void entrd_casc_goto() {
    const int32_t chg = ms::CAS_CHG_OS::ONE_SHOT.raw();
    const int32_t link_alarm = in::MOD_LINK_ALARM::B_NAME.raw();
    entrd::modbus_goto(kCasc, link_alarm, chg, r::MOD::AW_DLY::A_NAME.get(), r::MOD_BW::BW_CMD::SEL_29.raw(),
                       r::RMT_LOCAL::ANY_MOD_EN::OR.raw());
    in::CAS_TUN_OK::B_NAME.set(in::CAS_TUN_OK::IN.get());
    entrd::operator_goto(kCasc, limits(), in::CAS_TUN_OK::B_NAME.raw());
    // The alternative to an entered target is the stored cascade set point, not an interface tag.
    entrd::target(kCasc, 0, r::CASC_SETPT::SETPT_Z::ZMINUS1.get());
    // The shutdown cause is the standing ANY_SD state, not a pulse as in the other members, so the
    // reset holds for as long as the shutdown lasts. EN_TRACK ends the go-to as well.
    entrd::operator_resets(kCasc, {r::SHUTDOWNS::ANY_SD::B_NAME.raw(), r::IFACE_OUT_CASC::REM_CAS_SEL::B_NAME.raw(),
                                   r::CASC_RATE::EN_TRACK::AND.raw(), r::CASC_R_L::RSE_OR_LWR::OR.raw(),
                                   r::CASC_ENTRD::AT_ENTRED::AND.raw(), chg});
    entrd::modbus_reset(kCasc, link_alarm, {});
    entrd::modbus_sample(kCasc, {ms::CAS_RST_OR::OR.raw(), M1_PLS::ONE_SHOT.raw(), r::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.raw(),
                          r::ALARMS::LK1_NT_PLS::ONE_SHOT.raw()});
}

// Arrival on the cascade ramp; entrd_casc_goto reads it back as one of its resets.
void entrd_casc_arrived() {
    AT_ENTRED::AND.set(
        entrd::arrived(rd::R80::CASC_ENTRD::H_SER_OK_NOT::NOT.raw(), rd::R80::CASC_SETPT::SETPT::P_LIM_3.raw()));
}

}  // namespace app::CASC_ENTRD

// ---------------------------------------------------------------------------------------------
namespace app::EXT_DMD_ENTRD {

namespace {
namespace r = rd::R160;
namespace in = ::app::IFACE_IN_EXT_DMD;
namespace kv = ::app::K_VALS;
#define RST_ENTR_CONST RST_ENTR::IN_3
// The tunable has the same name as in the extraction sheet; the enclosing namespace makes this the
// demand sheet's own block.
const entrd::Member kDmd = KZ_ENTRD_MEMBER(ENTR_EXT_SP, ENTR_EXT_SP_A_SW);
#undef RST_ENTR_CONST

entrd::Limits limits() {
    return {r::CNFG_EXT_DMD::MIN_DMD_SETPT::A_NAME.get(), r::CNFG_EXT_DMD::MAX_DMD_SETPT::A_NAME.get()};
}
// The demand register carries hundredths of a per cent.
constexpr float kRegisterPerPercent = 100.0f;
constexpr float kShareMax = 100.0f;   // per cent
}  // namespace

// Prepares the demand write and its change flag. entrd_dmd_goto reads the flag and the tags set
// here, so it has to run afterwards.
void entrd_dmd_modbus_value() {
    in::MOD_ENTRD_SCALE::A_NAME.set(r::MOD::MOD1::AW_V_9.get());
    in::USE_MOD1::B_NAME.set(r::RMT_LOCAL::ANY_MOD_EN::OR.get());
    in::MOD_LINK_ALARM::B_NAME.set(r::ALARMS::ANY_MOD1_ALM::AND.get());
    in::ENTRD_AW_DLY::A_NAME.set(r::MOD::AW_DLY::A_NAME.get());
    in::MOD_LK1_NT_PLS::B_NAME.set(r::ALARMS::LK1_NT_PLS::ONE_SHOT.get());
    // Divided before the limits are applied, because those are in per cent: a register value of
    // 4550 becomes 45.5.
    M1_AW2_Z_DIV::DIVIDE.set(::blk::divide(M1_AW2_Z::ZMINUS1.get(), kRegisterPerPercent));
    entrd::modbus_value(kDmd, M1_AW2_Z_DIV::DIVIDE.get(), limits());
    // No scale to absorb: only the link alarm and an unchanged value hold the go-to back.
    M1_CHANGED::NOR.set(::blk::nor_gate({in::MOD_LINK_ALARM::B_NAME.raw(), M1_EQUAL::A_EQUAL.raw()}));
}

// The Modbus go-to is written out step by step because M1_CHANGED is formed without a scale-change
// input. From the operator's go-to on, the shared family functions are used again.
void entrd_dmd_goto() {
    const int32_t link_alarm = in::MOD_LINK_ALARM::B_NAME.raw();
    // M1_CHANGED is computed in the chunk before; the rest of the Modbus path follows here.
    const bool changed = M1_CHANGED::NOR.get();
    ::blk::delay_timer(M1_DELAY::blk, changed ? 1 : 0, in::ENTRD_AW_DLY::A_NAME.get(), 0.0f, ::blk::DT_R160);
    // Either the explicit go command or a change that has stood for the whole delay starts the
    // go-to. A write that returns to the held value before the delay is over starts nothing.
    MOD1_GO_TO::OR.set(
        ::blk::or_gate({r::IFACE_IN_EXT_DMD::MOD_EXT_ENTRD_GO_TO::B_NAME.raw(), M1_DELAY::DELAY.raw()}));
    // The pulse below fires on the rise of this gate, so a go command that is simply held does not
    // repeat it.
    USE_MOD1::AND.set(::blk::and_gate({in::USE_MOD1::B_NAME.raw(), MOD1_GO_TO::OR.raw()}));
    ::blk::one_shot(M1_PLS::blk, USE_MOD1::AND.raw(), 1.0f, 0, ::blk::DT_R160);
    ::blk::reset_latch(GOTO_M1_SP::LATCH_R.addr(), M1_PLS::ONE_SHOT.raw(), RST_M1_Z::ZMINUS1_B.raw());

    in::TUN_OK::B_NAME.set(in::TUN_OK::IN.get());
    entrd::operator_goto(kDmd, limits(), in::TUN_OK::B_NAME.raw());
    entrd::target(kDmd, ENTRD_MUX::SEL_3.raw(), r::IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.get());
    // A demand ramp that is resetting cancels both go-to paths, so the latch is passed to the
    // operator's resets and to the Modbus reset.
    const int32_t resetting = r::EXT_DMD_RAMP::P_RESETTING::LATCH.raw();
    // NOT_ENBL, formed in entrd_dmd_arrived, keeps the go-to reset while the demand controller is
    // not enabled.
    entrd::operator_resets(kDmd, {r::IFACE_IN_EXT_DMD::SD_PULSE::B_NAME.raw(),
                                  r::IFACE_OUT_EXT_DMD::RMT_DMD_ACTIVE::B_NAME.raw(),
                                  r::EXT_DMD_ENTRD::AT_ENTRED::AND.raw(), r::EXT_DMD_R_L::EXT_BOTH::OR.raw(), resetting,
                                  r::EXT_DMD_ENTRD::NOT_ENBL::NOT.raw()});
    entrd::modbus_reset(kDmd, link_alarm, {resetting});
    // There is no scale-change request in this list, since the register has a fixed scale; the
    // sheet's own input IN_4 takes the fourth place.
    entrd::modbus_sample(kDmd, {M1_PLS::ONE_SHOT.raw(), r::IFACE_IN_EXT_DMD::MSG_PWR_UP_RST::B_NAME.raw(),
                          in::MOD_LK1_NT_PLS::B_NAME.raw(), SMPL_M1::IN_4.raw()});
}

void entrd_initial_share() {
    // Admission-only operation takes the fixed value on input NO; otherwise the share comes from
    // the steam map.
    kv::EA_0_PCT_A_SW::A_SW.set(::blk::select2(r::IFACE_OUT_RATIO::ADMISSION_ONLY::B_NAME.raw(),
                                               kv::EA_0_PCT_A_SW::NO.get(), r::MAP::EA_0_PCT::MULTIPLY.get()));
    // The share is loaded into the tunable only when K_SAMPL_OR asks for it; between requests the
    // adjusted value stays. Loading and adjusting have the same bounds, 0 to 100.
    const ::blk::TunableSample<float> s{kv::EA_0_PCT_A_SW::A_SW.get(), r::K_VALS::K_SAMPL_OR::OR.raw(), 0.0f,
                                        kShareMax};
    ::blk::tunable(kv::EA_0_ADJ::blk, 0.0f, kShareMax, kv::EA_0_ADJ::ENBL_ENTER.raw(), AllRgExecutedwMMM, &s);
}

// Also forms NOT_ENBL, so both causes that entrd_dmd_goto reads back come from the same 80 ms
// step.
void entrd_dmd_arrived() {
    NOT_ENBL::NOT.set(::blk::not_gate(rd::R80::EXT_DMD_ENBL::ENABLED::LATCH_R.raw()));
    AT_ENTRED::AND.set(
        entrd::arrived(rd::R80::EXT_DMD_ENTRD::H_SER_OK_NOT::NOT.raw(), rd::R80::EXT_DMD_RAMP::DEMAND::P_LIM_4.raw()));
}

}  // namespace app::EXT_DMD_ENTRD

// ---------------------------------------------------------------------------------------------
namespace app::AUX_ENTRD {

namespace {
namespace r = rd::R160;
namespace in = ::app::IFACE_IN_AUX;
#define RST_ENTR_CONST RST_ENTR::IN_3
// Used here only from the target selection on; the operator's go-to in this namespace works on the
// blocks directly.
const entrd::Member kAux = KZ_ENTRD_MEMBER(ENTR_AUX_SP, ENTR_AUX_SP_A_SW);
#undef RST_ENTR_CONST
}  // namespace

// The Modbus path, the entered value and the compares up to SP_MAX run with the auxiliary
// controller's Modbus settings, earlier in the pass; the operator's go-to continues here.
void entrd_aux_goto() {
    in::MOD_LK1_NT_PLS::B_NAME.set(r::ALARMS::LK1_NT_PLS::ONE_SHOT.get());
    // The upper limit itself is valid. With a maximum of 50, an entry of 50 sets A_EQUAL, so
    // SP_ABV_MAX stays 0; an entry of 50.1 clears A_EQUAL and is refused.
    MAX_NOT_EQUAL::NOT.set(::blk::not_gate(SP_MAX::A_EQUAL.raw()));
    SP_ABV_MAX::AND.set(::blk::and_gate({MAX_NOT_EQUAL::NOT.raw(), SP_MAX::A_COMPARE.raw()}));
    // SP_BLW_MIN comes from the earlier part of the pass; only the upper side is completed here.
    INVALID_SP::OR.set(::blk::or_gate({SP_BLW_MIN::AND.raw(), SP_ABV_MAX::AND.raw()}));
    NOT_LIMITED::NOT.set(::blk::not_gate(INVALID_SP::OR.raw()));
    // The pulse needs both conditions together: a command held on a refused entry fires once the
    // entry becomes valid.
    GOTO_CMD::AND.set(::blk::and_gate({in::AUX_TUN_OK::B_NAME.raw(), NOT_LIMITED::NOT.raw()}));
    ::blk::one_shot(H_SER_OK::blk, GOTO_CMD::AND.raw(), 0.5f, 0, ::blk::DT_R160);
    // Copied only while the pulse is on. Later edits of the entry leave the accepted target alone
    // until the next go.
    if (H_SER_OK::ONE_SHOT.raw() != 0) ENTR_AUX_SP_A_SW::A_SW.set(ENTR_AUX_SP::SAMP_TUNE.get());
    ::blk::reset_latch(H_SER_LAT::LATCH_R.addr(), H_SER_OK::ONE_SHOT.raw(), RST_ENTR_Z::ZMINUS1_B.raw());

    const int32_t chg = in::AUX_CHG_OS::B_NAME.raw();
    // Follows the latch above, so a go-to started in this pass is already selected.
    entrd::target(kAux, ENTRD_MUX::SEL_3.raw(), r::IFACE_OUT_AUX::AUX_SP::A_NAME.get());
    // These causes act on the latch through RST_ENTR_Z, so the latch call above uses the stored
    // reset, not the one formed here.
    entrd::operator_resets(kAux, {r::IFACE_IN_AUX::SD_PULSE::B_NAME.raw(), r::IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME.raw(),
                                  r::AUX_ENTRD::AT_ENTRED::AND.raw(), r::AUX_R_L::AUX_BOTH::OR.raw(),
                                  r::AUX_ACTIVE::DSBL_ENTER::AND.raw(), chg});
    entrd::modbus_reset(kAux, in::MOD_LINK_ALARM::B_NAME.raw(), {});
    // The resample request for a scale change is taken from MOD_SCALE's R160 copy, while the go-to
    // pulse is read directly.
    entrd::modbus_sample(kAux, {r::MOD_SCALE::AUX_RST_OR::OR.raw(), M1_PLS::ONE_SHOT.raw(),
                                r::IFACE_IN_AUX::MSG_PWR_UP_RST::B_NAME.raw(), in::MOD_LK1_NT_PLS::B_NAME.raw()});
}

void entrd_aux_scaled_write() { in::MOD_AUX_ENTRD_SCALE::A_NAME.set(r::MOD_SCALE::AUX_MOD1::DIVIDE.get()); }

// Arrival on the auxiliary ramp; it comes back to entrd_aux_goto through the R160 copy and ends
// the go-to.
void entrd_aux_arrived() {
    AT_ENTRED::AND.set(
        entrd::arrived(rd::R80::AUX_ENTRD::H_SER_OK_NOT::NOT.raw(), rd::R80::AUX_SETPT::SETPT::P_LIM_3.raw()));
}

}  // namespace app::AUX_ENTRD

// ---------------------------------------------------------------------------------------------
namespace app::MOD_SCALE {

// Keeps two decimals for a table of whole numbers: 57.25 per cent becomes 5725. Nothing is limited
// or rounded here, so the values are as good as the R80 copies they come from.
void modscale_valve_limits() {
    constexpr float kPercentTo100ths = 100.0f;
    VLV_100::MULTIPLY.set(rd::R80::HP_LIMTER::HP_RAMP::RAMP.get() * kPercentTo100ths);
    V2LV_100::MULTIPLY.set(rd::R80::IFACE_OUT_VLV::LP_LMT::A_NAME.get() * kPercentTo100ths);
}

}  // namespace app::MOD_SCALE

#undef KZ_ENTRD_MEMBER
