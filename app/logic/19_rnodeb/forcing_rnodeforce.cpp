// Configuration and forcing side (R160) of the four analog outputs of the distributed I/O analog
// nodes and of the two CAN servo demands. The blocks are those of the local analog outputs (the
// same code); what differs here is their order, the sources of the configuration window, sample
// pulse and force inhibit, the force rate, and the fused multiply-add of the ramp step and the
// forced value. Each instance runs its sequence over two chunks of one pass; the pieces below
// are cut where the chunks cut it. The fast sides' force flags are read as their groups left
// them when this R160 frame started.
#include "appgen/sheets/IFACE_TAJ.h"
#include "appgen/sheets/JV1_AIO.h"
#include "appgen/sheets/JV2_AIO.h"
#include "appgen/ub/ServoDemandUserBlock.h"
#include "app/logic/08_out/ao_config.h"
#include "app/logic/08_out/forcing.h"

namespace app::ub {
void ao_operator_init(const AnalogOutputUserBlock& u);
}  // namespace app::ub

namespace {

using app::ub::AnalogOutputUserBlock;
using app::ub::AoBlock;
using app::ub::AoConfigSources;
using app::ub::ServoDemandUserBlock;
namespace forcing = app::forcing;

// The pieces of a remote output's sequence, in execution order; an instance runs pieces
// first .. last in one chunk and the rest in the next.
enum Piece {
    kSelect,        // WIZ_ENA .. FUNCTION, AS_DRIVER, CHAN_HI .. CHAN_MIN_MA, CNFG_ENBL
    kCommands,      // COMMANDS
    kUse,           // USED .. ENG_UNITS
    kEntered,       // ENTR_SETPT, GOTO_VAL_SAMP, ENTR_SETPT_A_SW
    kText,          // FDBK
    kActions,       // FORCE_RATE, the requests and the lower, raise and go-to actions
    kRamp,          // FORCE_SETPT
    kRangeLo,       // RANGE_LO .. RANGE_HI
    kMax,           // MAX
    kForcedValue,   // MAX_VAL, FORCED_VALUE
    kEnable,        // FORCE_ACTIVE .. FRC_ENBL
    kTail,          // FUNCT_INT .. TAG
};

AoConfigSources remote_sources() {
    namespace v = app::rd::R160::CNFG_VTRX;
    return {v::CNFG_VTRX::B_NAME.is1(), v::SAMPL_LIVE::AND.is1(), v::NOT_INCAL::NOT.get(), true};
}

void remote_ao(const AnalogOutputUserBlock& u, Piece first, Piece last) {
    const AoConfigSources s = remote_sources();
    const bool frc_not = u.rd___ub__FRC_NOT__NOT.get();
    for (int p = first; p <= last; ++p) {
        switch (static_cast<Piece>(p)) {
        case kSelect: {
            app::ub::ao_select_names(u);
            app::ub::ao_select_function(u, s);
            constexpr AoBlock kBlocks[] = {AoBlock::AsDriver,  AoBlock::ChanHi,    AoBlock::ChanLo,
                                           AoBlock::ChanMaxMa, AoBlock::ChanMinMa, AoBlock::CnfgEnbl};
            app::ub::ao_config_blocks(u, s, kBlocks);
            break;
        }
        case kCommands: forcing::commands(u); break;
        case kUse: {
            constexpr AoBlock kBlocks[] = {AoBlock::Used,        AoBlock::Disabl,        AoBlock::DriverUsed,
                                           AoBlock::Enabl,       AoBlock::EnblRdbkFlt,   AoBlock::EnblRdbkFltOr,
                                           AoBlock::EngUnits};
            app::ub::ao_config_blocks(u, s, kBlocks);
            break;
        }
        case kEntered:
            forcing::entered_setpoint(u, u.rd___ub__FORCE__FRC.is1(), forcing::Clamp::ChannelRange,
                                      u.CHAN_MIN_MA.A_NAME.get(), u.CHAN_MAX_MA.A_NAME.get());
            forcing::goto_sample(u);
            forcing::goto_hold(u);
            break;
        case kText: app::ub::ao_config_block(u, s, AoBlock::Fdbk); break;
        case kActions:
            u.FORCE_RATE.A_NAME.set(app::rd::R160::CNFG_VTRX::AO_FORCE_RATE::SAMP_TUNE.get());
            forcing::lower_request(u, frc_not);
            forcing::lower_release(u);
            forcing::raise_request(u);
            forcing::lower_action(u);
            forcing::raise_release(u);
            forcing::raise_action(u);
            forcing::goto_action(u, frc_not);
            break;
        case kRamp:
            forcing::setpoint_ramp(u, u.CHAN_MIN_MA.A_NAME.get(), u.CHAN_MAX_MA.A_NAME.get(), frc_not,
                                   u.FORCE_RATE.A_NAME.get(), true);
            break;
        case kRangeLo: {
            constexpr AoBlock kBlocks[] = {AoBlock::RangeLo, AoBlock::SamplePulse, AoBlock::Min, AoBlock::MinVal,
                                           AoBlock::RangeHi};
            app::ub::ao_config_blocks(u, s, kBlocks);
            break;
        }
        case kMax: app::ub::ao_config_block(u, s, AoBlock::Max); break;
        case kForcedValue: {
            constexpr AoBlock kBlocks[] = {AoBlock::MaxVal, AoBlock::ForcedValue};
            app::ub::ao_config_blocks(u, s, kBlocks);
            break;
        }
        case kEnable:
            u.FORCE_ACTIVE.B_NAME.set(u.rd___ub__FORCE__FRC.get());
            forcing::disable_request(u);
            forcing::enable_latch(u, s.inhibit);
            break;
        case kTail: {
            constexpr AoBlock kBlocks[] = {AoBlock::FunctInt,  AoBlock::FunctStrg, AoBlock::NoDriver,
                                           AoBlock::RangeHigh, AoBlock::RangeLow,  AoBlock::Tag};
            app::ub::ao_config_blocks(u, s, kBlocks);
            break;
        }
        }
    }
}

// Servo demand, first blocks: the commands and the force rate (the servos' stroke rate, % / s).
void servo_head(const ServoDemandUserBlock& u) {
    forcing::commands(u);
    u.FORCE_RATE.A_NAME.set(app::IFACE_TAJ::CAN_STROKE_RATE::A_NAME.get());
}

// The rest: the forcing blocks between 0 and 100 %, the driver-force switch (the fixed value
// NO in place of the ramp while CTRL is set), the enable latch and the soft-disable gate, which
// lets the demand path rate-limit the demand only in calibration mode while not forced.
void servo_tail(const ServoDemandUserBlock& u) {
    const bool forced = u.rd___ub__FORCE__FRC.get();
    u.FRC_NOT.NOT.set(!forced);
    const bool frc_not = u.FRC_NOT.NOT.get();
    forcing::lower_request(u, frc_not);
    forcing::lower_release(u);
    forcing::raise_request(u);
    forcing::lower_action(u);
    forcing::raise_release(u);
    forcing::raise_action(u);
    forcing::goto_sample(u);
    forcing::goto_action(u, frc_not);
    forcing::entered_setpoint(u, forced, forcing::Clamp::Percent, 0.0f, 100.0f);
    forcing::goto_hold(u);
    forcing::setpoint_ramp(u, u.FORCE_SETPT.P_SP_1.get(), u.FORCE_SETPT.P_SP_2.get(), frc_not,
                           u.FORCE_RATE.A_NAME.get(), true);
    u.DRVR_FRC.A_SW.set(u.DRVR_FRC.CTRL.get() ? u.DRVR_FRC.NO.get() : u.FORCE_SETPT.RAMP.get());
    u.FORCE_ACTIVE.B_NAME.set(forced);
    forcing::disable_request(u);
    forcing::enable_latch(u, app::rd::R160::CALMODE::NOTCALMODE::B_NAME.get());
    u.SOFT_DISABLE.AND.set(u.NOT_INH.NOT.get() && u.FRC_NOT.NOT.get() && u.SOFT_DISABLE.IN_3.get());
}

}  // namespace

namespace app::IFACE_TAJ {

void servo_force_taj11() {
    servo_head(TAJ11_DMD);
    servo_tail(TAJ11_DMD);
}
void servo_force_taj12_head() { servo_head(TAJ12_DMD); }
void servo_force_taj12_tail() { servo_tail(TAJ12_DMD); }

}  // namespace app::IFACE_TAJ

namespace app::JV1_AIO {

void rnode_ao1_cfg_head() { remote_ao(CNFG_AO_1, kSelect, kRangeLo); }
void rnode_ao1_cfg_tail() { remote_ao(CNFG_AO_1, kMax, kTail); }
void rnode_ao2_cfg_head() { remote_ao(CNFG_AO_2, kSelect, kActions); }
void rnode_ao2_cfg_tail() { remote_ao(CNFG_AO_2, kRamp, kTail); }

// The force setpoint ramps start at 4 mA.
void rnode_ao_ramp_init() {
    app::ub::ao_operator_init(CNFG_AO_1);
    app::ub::ao_operator_init(CNFG_AO_2);
}

}  // namespace app::JV1_AIO

namespace app::JV2_AIO {

void rnode_ao1_cfg_head() { remote_ao(CNFG_AO_1, kSelect, kMax); }
void rnode_ao1_cfg_tail() { remote_ao(CNFG_AO_1, kForcedValue, kTail); }
void rnode_ao2_cfg_head() { remote_ao(CNFG_AO_2, kSelect, kText); }
void rnode_ao2_cfg_tail() { remote_ao(CNFG_AO_2, kActions, kTail); }

void rnode_ao_ramp_init() {
    app::ub::ao_operator_init(CNFG_AO_1);
    app::ub::ao_operator_init(CNFG_AO_2);
}

}  // namespace app::JV2_AIO
