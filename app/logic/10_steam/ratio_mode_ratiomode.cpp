// Ratio limiter modes in the 10 ms group: the controllers of the active pair, decoded from the
// previous pass's mode (index mode + 1; an index outside 1..9 keeps the tables); a controller
// about to enter the pair; map errors and process-value faults of the active mode; and the force
// to mode 0 with the transfer inhibits given to the limiter.
#include <array>

#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/RATIO_MODE.h"
#include "appgen/sheets/RATIO_MODE_REQ.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app {

namespace {
namespace r = rd::R10;

// Modes 0 .. 8: speed/extraction, speed/inlet, extraction/inlet, speed/exhaust,
// extraction/exhaust, inlet/exhaust, none, full-decoupled speed/extraction and speed/exhaust.
constexpr std::array<int32_t, 9> kSpeedModes{1, 1, 0, 1, 0, 0, 0, 1, 1};
constexpr std::array<int32_t, 9> kExtractionModes{1, 0, 1, 0, 1, 0, 0, 1, 0};
constexpr std::array<int32_t, 9> kExhaustModes{0, 0, 0, 1, 1, 1, 0, 0, 1};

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

}  // namespace RATIO_MODE

}  // namespace app
