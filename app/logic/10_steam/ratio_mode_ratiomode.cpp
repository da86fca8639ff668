// Ratio limiter modes in the 10 ms group: the controllers of the active pair, decoded from the
// previous pass's mode (index mode + 1; an index outside 1..9 keeps the tables); a controller
// about to enter the pair; map errors and process-value faults of the active mode; and the force
// to mode 0 with the transfer inhibits given to the limiter.
#include <array>
#include <span>

#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/RATIO_ENBL.h"
#include "appgen/sheets/RATIO_MODE.h"
#include "appgen/sheets/RATIO_MODE_REQ.h"
#include "appgen/sheets/RATIO_XFER.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app {

namespace {
namespace r = rd::R10;

// Modes 0 .. 8 (requested modes 0 .. 5 use the first six entries): speed/extraction, speed/inlet, extraction/inlet, speed/exhaust,
// extraction/exhaust, inlet/exhaust, none, full-decoupled speed/extraction and speed/exhaust.
constexpr std::array<int32_t, 9> kSpeedModes{1, 1, 0, 1, 0, 0, 0, 1, 1};
constexpr std::array<int32_t, 9> kExtractionModes{1, 0, 1, 0, 1, 0, 0, 1, 0};
constexpr std::array<int32_t, 9> kExhaustModes{0, 0, 0, 1, 1, 1, 0, 0, 1};
constexpr std::array<int32_t, 6> kInletModes{0, 1, 1, 0, 0, 1};

// One pass of a pulse action block (qualifier 5): 1 for the pass its input rises while `rst`
// is not 1.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst, float dt) {
    const std::array<int32_t, 1> reset{rst};
    blk::action(b, blk::Q_P, in, reset, 0.0f, dt);
}

// The controller is about to enter the active pair: the requested mode uses it, the active one
// does not, a transfer is requested and not inhibited.
int32_t entry_request(int32_t requested, int32_t not_active) {
    return blk::and_gate({RATIO_MODE_REQ::MODE_XFER_INH_NOT::NOT.raw(), r::RATIO_MODE_REQ::MODE_XFER_REQ::B_NAME.raw(),
                          requested, not_active});
}

}  // namespace

namespace RATIO_MODE {

void mode_tables_8() {
    const int32_t index = r::RATIO_LIM::MODE_MUX_OFFSET::I_ADD.get();
    blk::mux<int32_t>(S_CTRL_MODE::B_MUX_N_1.addr(), index, kSpeedModes);
    S_CTRL_MODE_NOT::NOT.set(blk::not_gate(S_CTRL_MODE::B_MUX_N_1.raw()));
    blk::mux<int32_t>(EXT_CTRL_MODE::B_MUX_N_1.addr(), index, kExtractionModes);
    EXT_CTRL_MODE_NOT::NOT.set(blk::not_gate(EXT_CTRL_MODE::B_MUX_N_1.raw()));
    RATIO_MODE_REQ::MODE_XFER_INH_NOT::NOT.set(blk::not_gate(r::RATIO_LIM::MODE_XFER_INH_Z::ZMINUS1_B.raw()));
    IFACE_OUT_RATIO::NO_EXT_CTRL::B_NAME.set(EXT_CTRL_MODE_NOT::NOT.get());
    RATIO_MODE_REQ::SPD_MODE_REQ::AND.set(
        entry_request(r::RATIO_MODE_REQ::S_CTRL_MODE::B_MUX_N_1.raw(), S_CTRL_MODE_NOT::NOT.raw()));
    RATIO_MODE_REQ::EXT_MODE_REQ::AND.set(
        entry_request(r::RATIO_MODE_REQ::EXT_CTRL_MODE::B_MUX_N_1.raw(), EXT_CTRL_MODE_NOT::NOT.raw()));
}

void mode_tables_12() {
    blk::mux<int32_t>(EXH_CTRL_MODE::B_MUX_N_1.addr(), r::RATIO_LIM::MODE_MUX_OFFSET::I_ADD.get(), kExhaustModes);
    EXH_CTRL_MODE_NOT::NOT.set(blk::not_gate(EXH_CTRL_MODE::B_MUX_N_1.raw()));
    RATIO_MODE_REQ::EXH_MODE_REQ::AND.set(
        entry_request(r::RATIO_MODE_REQ::EXH_CTRL_MODE::B_MUX_N_1.raw(), EXH_CTRL_MODE_NOT::NOT.raw()));
}

void mode_faults() {
    const int32_t mode = r::RATIO_LIM::MODE_Z::ZMINUS1_I.get();
    IFACE_OUT_RATIO::MODE_Z::I_NAME.set(mode);
    blk::int_compare(MODE_1_ACT::EQ.addr(), MODE_1_ACT::GT.addr(), MODE_1_ACT::LT.addr(), mode, MODE_1_ACT::IN_2.get());
    blk::int_compare(MODE_2_ACT::EQ.addr(), MODE_2_ACT::GT.addr(), MODE_2_ACT::LT.addr(), mode, MODE_2_ACT::IN_2.get());
    blk::int_compare(MODE_3_ACT::EQ.addr(), MODE_3_ACT::GT.addr(), MODE_3_ACT::LT.addr(), mode, MODE_3_ACT::IN_2.get());
    blk::int_compare(MODE_4_ACT::EQ.addr(), MODE_4_ACT::GT.addr(), MODE_4_ACT::LT.addr(), mode, MODE_4_ACT::IN_2.get());
    blk::int_compare(MODE_5_ACT::EQ.addr(), MODE_5_ACT::GT.addr(), MODE_5_ACT::LT.addr(), mode, MODE_5_ACT::IN_2.get());
    namespace map = r::CNFG_CHECK_MAP;
    MODE_1_MAP_ERROR::AND.set(blk::and_gate({map::MODE1_ERROR_AND::AND.raw(), MODE_1_ACT::EQ.raw()}));
    MODE_2_MAP_ERROR::AND.set(blk::and_gate({map::MODE2_ERROR_AND::AND.raw(), MODE_2_ACT::EQ.raw()}));
    MODE_3_MAP_ERROR::AND.set(blk::and_gate({map::MODE3_ERROR_AND::AND.raw(), MODE_3_ACT::EQ.raw()}));
    MODE_4_MAP_ERROR::AND.set(blk::and_gate({map::MODE4_ERROR_AND::AND.raw(), MODE_4_ACT::EQ.raw()}));
    MODE_5_MAP_ERROR::AND.set(blk::and_gate({map::MODE5_ERROR_AND::AND.raw(), MODE_5_ACT::EQ.raw()}));
    ALT_MODE_MAP_ERROR::OR.set(blk::or_gate({MODE_1_MAP_ERROR::AND.raw(), MODE_2_MAP_ERROR::AND.raw(),
                                             MODE_3_MAP_ERROR::AND.raw(), MODE_4_MAP_ERROR::AND.raw(),
                                             MODE_5_MAP_ERROR::AND.raw()}));
    INL_PV_FLT::AND.set(
        blk::and_gate({r::IFACE_IN_INL::INL_PV_FLT::B_NAME.raw(), r::RATIO_MODE::INL_CTRL_MODE::B_MUX_N_1.raw()}));
    EXH_PV_FLT::AND.set(blk::and_gate({r::IFACE_IN_EXH::EXH_PV_FLT::B_NAME.raw(), EXH_CTRL_MODE::B_MUX_N_1.raw()}));
}

// Mode 0 is forced by its stored switch, the loss of both breakers of a generator, a shutdown,
// leaving ratio control, a map error or process-value fault of the active mode, and the mode-0
// command; the force also inhibits transfers while mode 0 was already active.
void mode_force() {
    namespace req = RATIO_MODE_REQ;
    req::MODE_0::OR.set(blk::or_gate({req::MODE_0::IN_1.raw(), r::RATIO_LIM_PRIORITY::NOT_BOTH_BRKRS::AND.raw(),
                                      r::IFACE_IN_VLV::ANY_SD::B_NAME.raw(), r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw(),
                                      ALT_MODE_MAP_ERROR::OR.raw(), INL_PV_FLT::AND.raw(), EXH_PV_FLT::AND.raw(),
                                      r::RATIO_MODE_REQ::ALLOW_MODE0_FORCE::AND.raw()}));
    req::INH_ALT_XFER::AND.set(blk::and_gate({req::MODE_0::OR.raw(), r::RATIO_LIM::MODE_0_ACT_Z::ZMINUS1_B.raw()}));
    req::INH_XFER::OR.set(blk::or_gate({req::INH_ALT_XFER::AND.raw(), r::RATIO_MODE_REQ::MODE_UNAVAIL::B_NAME.raw()}));
    req::INH_MODE_XFER::B_NAME.set(req::INH_XFER::OR.get());
    req::FORCE_MODE_0::B_NAME.set(req::MODE_0::OR.get());
}

// Pulses of 0.32 s on each edge of the active mode's tables.
void mode_pulses_31() {
    const int32_t exh = EXH_CTRL_MODE::B_MUX_N_1.raw();
    blk::one_shot(EXH_CTRL_MODE_ON_OS::blk, exh, 0.32f, 0, blk::DT_R10);
    blk::one_shot(EXH_CTRL_MODE_OFF_OS::blk, EXH_CTRL_MODE_NOT::NOT.raw(), 0.32f, 0,
                  blk::DT_R10);
    IFACE_OUT_RATIO::EXH_CTRL_EN::B_NAME.set(EXH_CTRL_MODE_ON_OS::ONE_SHOT.get());
    IFACE_OUT_RATIO::EXH_CTRL_DIS::B_NAME.set(EXH_CTRL_MODE_OFF_OS::ONE_SHOT.get());
    blk::one_shot(INL_CTRL_MODE_ON_OS::blk, r::RATIO_MODE::INL_CTRL_MODE::B_MUX_N_1.raw(),
                  0.32f, 0, blk::DT_R10);
    blk::one_shot(INL_CTRL_MODE_OFF_OS::blk, r::RATIO_MODE::INL_CTRL_MODE_NOT::NOT.raw(),
                  0.32f, 0, blk::DT_R10);
    IFACE_OUT_RATIO::INL_CTRL_EN::B_NAME.set(INL_CTRL_MODE_ON_OS::ONE_SHOT.get());
    IFACE_OUT_RATIO::INL_CTRL_DIS::B_NAME.set(INL_CTRL_MODE_OFF_OS::ONE_SHOT.get());
}

void mode_pulses_32() {
    blk::one_shot(EXT_CTRL_MODE_OFF_OS::blk, EXT_CTRL_MODE_NOT::NOT.raw(), 0.32f, 0,
                  blk::DT_R10);
    IFACE_OUT_RATIO::EXT_CTRL_DIS::B_NAME.set(EXT_CTRL_MODE_OFF_OS::ONE_SHOT.get());
    blk::one_shot(S_CTRL_MODE_ON_OS::blk, S_CTRL_MODE::B_MUX_N_1.raw(), 0.32f, 0,
                  blk::DT_R10);
    blk::one_shot(S_CTRL_MODE_OFF_OS::blk, S_CTRL_MODE_NOT::NOT.raw(), 0.32f, 0,
                  blk::DT_R10);
    IFACE_OUT_RATIO::S_CRLT_EN::B_NAME.set(S_CTRL_MODE_ON_OS::ONE_SHOT.get());
    IFACE_OUT_RATIO::S_CRLT_DIS::B_NAME.set(S_CTRL_MODE_OFF_OS::ONE_SHOT.get());
    IFACE_OUT_RATIO::RATIO_EN::B_NAME.set(r::RATIO_XFER::RATIO_EN::B_ACTION.get());
}

}  // namespace RATIO_MODE

namespace RATIO_MODE_REQ {

namespace {
namespace r80 = rd::R80;

// The operator's mode commands are stored: a command loaded at start-up is no new request.
int32_t mode_0_request() {
    return blk::or_gate({IFACE_IN_RATIO::MODE_0_REQ::B_NAME.raw(), r80::IFACE_IN_VLV::CSD_ENABLED::B_NAME.raw(),
                         BI_OFF::B_ACTION.raw(), r80::MOD_BW::BW_CMD::SEL_105.raw(),
                         r80::EXT_ENBL::AUTO_DISBL_OR::OR.raw()});
}
int32_t alt_mode_request() {
    return blk::or_gate({IFACE_IN_RATIO::ALT_MODE_REQ::B_NAME.raw(), BI_ON::B_ACTION.raw(), r80::MOD_BW::BW_CMD::SEL_104.raw()});
}
}  // namespace

// The edge memories of the two commands start from the stored commands as loaded, so that a
// command saved while it was set does not fire again at start-up.
void mode_commands_start() {
    *MODE_0_CMD::blk.m1 = blk::b01(IFACE_IN_RATIO::MODE_0_REQ::IN.get());
    *ALT_MODE_CMD::blk.m1 = blk::b01(IFACE_IN_RATIO::ALT_MODE_REQ::IN.get());
}

void mode_requests() {
    // The decoupling contact counts only while extraction control is configured.
    const int32_t contact = r80::BI_MUX::DECOUPLE_ENBL::B_NAME.raw();
    const int32_t remote = r80::IFACE_IN_EXT::REMOTE::B_NAME.raw();
    BI_NOT::NOT.set(blk::not_gate(contact));
    if (r80::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.get()) {
        pulse(BI_OFF::blk, BI_NOT::NOT.raw(), remote, blk::DT_R80);
        pulse(BI_ON::blk, contact, remote, blk::DT_R80);
    }
    pulse(MODE_0_CMD::blk, mode_0_request(), r80::IFACE_OUT_RATIO::MODE_0_ENABLED::B_NAME.raw(), blk::DT_R80);
    ALLOW_MODE0_FORCE::AND.set(blk::and_gate({MODE_0_CMD::B_ACTION.raw(), ALLOW_MODE0_FORCE::IN_2.raw()}));

    // A transfer goes from mode 0 to the configured alternate mode and back.
    CMD_MODE_SEL::I_SW.set(blk::select2(r80::RATIO_LIM::RATIO_LIM2::ALT_MODE_ACT.raw(), 0,
                                        r80::IFACE_IN_RATIO::MODE_SEL::I_NAME.get()));
    MODE_SEL::I_NAME.set(CMD_MODE_SEL::I_SW.get());
    MODE_SEL_I_ADD::I_ADD.set(blk::int_add({MODE_SEL::I_NAME.get(), MODE_SEL_I_ADD::IN_2.get()}));
    blk::mux<int32_t>(SEL_MODE_AVAIL::B_MUX_N_1.addr(), MODE_SEL_I_ADD::I_ADD.get(),
                      {1, r80::RATIO_MODE_REQ::S_INL_AVAIL::AND.raw(), r80::RATIO_MODE_REQ::INL_EXT_AVAIL::AND.raw(),
                       r80::RATIO_MODE_REQ::S_EXH_AVAIL::AND.raw(), r80::RATIO_MODE_REQ::EXH_EXT_AVAIL::AND.raw(),
                       r80::RATIO_MODE_REQ::INL_EXH_AVAIL::AND.raw()});
    SEL_MODE_UNAV::NOT.set(blk::not_gate(SEL_MODE_AVAIL::B_MUX_N_1.raw()));
    MODE_UNAVAIL::B_NAME.set(SEL_MODE_UNAV::NOT.get());
    pulse(ALT_MODE_CMD::blk, alt_mode_request(),
          blk::or_gate({r80::IFACE_OUT_RATIO::ALT_MODE_ENABLED::B_NAME.raw(), MODE_UNAVAIL::B_NAME.raw(),
                        r80::IFACE_IN_VLV::CSD_ENABLED::B_NAME.raw(), r80::RATIO_XFER::XFER_NOT_COMPLETE::NOT.raw()}),
          blk::DT_R80);
}

void mode_request_tables() {
    const int32_t index = MODE_SEL_I_ADD::I_ADD.get();
    const auto first6 = [](const std::array<int32_t, 9>& t) { return std::span<const int32_t>(t.data(), 6); };
    blk::mux<int32_t>(S_CTRL_MODE::B_MUX_N_1.addr(), index, first6(kSpeedModes));
    blk::mux<int32_t>(EXT_CTRL_MODE::B_MUX_N_1.addr(), index, first6(kExtractionModes));
    blk::mux<int32_t>(INL_CTRL_MODE::B_MUX_N_1.addr(), index, kInletModes);
    blk::mux<int32_t>(EXH_CTRL_MODE::B_MUX_N_1.addr(), index, first6(kExhaustModes));
    XFER_REQ::OR.set(blk::or_gate({MODE_0_CMD::B_ACTION.raw(), ALT_MODE_CMD::B_ACTION.raw()}));
    MODE_XFER_REQ::B_NAME.set(XFER_REQ::OR.get());

    // A transfer under way when a controlled stop has just cleared is aborted.
    namespace xfer = RATIO_XFER;
    blk::one_shot(xfer::NOT_NSD_DELAY::blk, RATIO_ENBL::NOT_NSD::NOT.raw(), xfer::NOT_NSD_DELAY::DLY_TIME.get(), 0,
                  blk::DT_R80);
    xfer::NSD_ABORT::AND.set(blk::and_gate({RATIO_ENBL::PLS_ON::B_ACTION.raw(),
                                            r80::IFACE_OUT_RATIO::TRANSFERING::B_NAME.raw(),
                                            xfer::NOT_NSD_DELAY::ONE_SHOT.raw()}));
    xfer::RATIO_OFF::NOT.set(blk::not_gate(RATIO_ENBL::RATIO_LIM_ACTIVE::AND.raw()));
}

}  // namespace RATIO_MODE_REQ

namespace RATIO_XFER {

// Transfer settings: the ramp's rate per second (instant, or 1 / transfer time) and the
// offline enable by speed, held off by default.
void xfer_settings() {
    namespace r160 = rd::R160;
    USE_OFFLINE::B_NAME.set(USE_OFFLINE::IN.get());
    ALLOW_OFFL::NOT.set(blk::not_gate(USE_OFFLINE::B_NAME.raw()));
    RATIO_XFER_RATE::DIVIDE.set(blk::divide(1.0f, r160::IFACE_IN_VLV::RATIO_XFER_TIME::A_NAME.get()));
    INST_XFER::A_SW.set(
        blk::select2(r160::IFACE_IN_VLV::USE_INST_XFER::B_NAME.raw(), 1.0e38f, RATIO_XFER_RATE::DIVIDE.get()));
    blk::real_compare(K3_GT_1::A_COMPARE.addr(), K3_GT_1::A_EQUAL.addr(), r160::IFACE_OUT_RATIO::K3_SEL::A_NAME.get(),
                      K3_GT_1::IN_2.get(), 0.0f);
    blk::tunable(SPD_RATLIM::blk, r160::IFACE_IN_SPEED::IDLE_1::A_NAME.get(), r160::IFACE_IN_SPEED::MAX_GOV::A_NAME.get(),
                 1, AllRgExecutedwMMM, nullptr, true);
    blk::real_compare(SPD_THRES::A_COMPARE.addr(), SPD_THRES::A_EQUAL.addr(), r160::SPDC::SPEED_REF::RAMP.get(),
                      SPD_RATLIM::TUNE.get(), 0.0f);
    const std::array<int32_t, 4> reset{r160::SHUTDOWNS::ANY_SD::B_NAME.raw(), ALLOW_OFFL::NOT.raw(),
                                       K3_GT_1::A_COMPARE.raw(), OFFLINE_ENA::RST_4.raw()};
    blk::action(OFFLINE_ENA::blk, blk::Q_S, SPD_THRES::A_COMPARE.raw(), reset, 0.0f, blk::DT_R160);
}

// The HP path's transfer factor: while the auxiliary demand holds the speed-side low select the
// ramp is taken five passes old, otherwise one pass old.
void xfer_factor() {
    namespace r10 = rd::R10;
    AUX_IN_CNTL::AND.set(blk::and_gate({r10::CNFG_AUX::USE_AUX::B_NAME.raw(), r10::HP_DRIVER::S_LSS::SEL_2.raw()}));
    RATIO_XFER_SW::A_SW.set(blk::select2(AUX_IN_CNTL::AND.raw(), RATIO_XFER_Z5::ZMINUS1.get(),
                                         r10::HP_DRIVER::RATIO_XFER_Z::ZMINUS1.get()));
}

}  // namespace RATIO_XFER

}  // namespace app
