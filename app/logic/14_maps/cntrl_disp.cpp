// Controller faceplates for the operator display: visibility, raise/lower offers and count.
#include <cstdint>

#include "appgen/sheets/CNTRL_DISP.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNTRL_DISP {

// Works in three stages that depend on their order: the mode compares and configuration flags give
// the DISP words, the DISP words give the count, and separate control-mode flags give the
// raise/lower offers. The inlet offer is only prepared here, in INL_ADJ.
void maps_controller_display() {
    namespace r = rd::R160;
    const int32_t mode = r::IFACE_OUT_RATIO::MODE::I_NAME.get();
    // Each compare holds one mode code in IN_2, and just the EQ outputs are used below. If mode
    // equals SPD_INL::IN_2, for example, SPD_INL::EQ shows both the speed and the inlet faceplate,
    // even with cascade configured.
    blk::int_compare(SPD_EXT::EQ.addr(), SPD_EXT::GT.addr(), SPD_EXT::LT.addr(), mode, SPD_EXT::IN_2.get());
    blk::int_compare(SPD_INL::EQ.addr(), SPD_INL::GT.addr(), SPD_INL::LT.addr(), mode, SPD_INL::IN_2.get());
    blk::int_compare(INL_EXT::EQ.addr(), INL_EXT::GT.addr(), INL_EXT::LT.addr(), mode, INL_EXT::IN_2.get());
    blk::int_compare(SPD_EXH::EQ.addr(), SPD_EXH::GT.addr(), SPD_EXH::LT.addr(), mode, SPD_EXH::IN_2.get());
    blk::int_compare(EXT_EXH::EQ.addr(), EXT_EXH::GT.addr(), EXT_EXH::LT.addr(), mode, EXT_EXH::IN_2.get());
    blk::int_compare(INL_EXH::EQ.addr(), INL_EXH::GT.addr(), INL_EXH::LT.addr(), mode, INL_EXH::IN_2.get());
    blk::int_compare(DCPL_SPD_EXT::EQ.addr(), DCPL_SPD_EXT::GT.addr(), DCPL_SPD_EXT::LT.addr(), mode,
                     DCPL_SPD_EXT::IN_2.get());
    blk::int_compare(DCPL_SPD_EXH::EQ.addr(), DCPL_SPD_EXH::GT.addr(), DCPL_SPD_EXH::LT.addr(), mode,
                     DCPL_SPD_EXH::IN_2.get());

    const int32_t use_aux = r::CNFG_AUX::USE_AUX::B_NAME.raw();
    const int32_t use_casc = r::CNFG_CASC::USE_CASC::B_NAME.raw();
    const int32_t use_ext = r::CNFG_EXTRACT::USE_EXT::B_NAME.raw();
    const int32_t use_inl = r::CNFG_INLET::USE_INL::B_NAME.raw();
    const int32_t use_exh = r::CNFG_EXHAUST::USE_EXH::B_NAME.raw();

    // Without cascade or auxiliary control the speed and extraction faceplates always show;
    // inlet and exhaust then show whenever configured (also without extraction).
    NO_CASC_OR_AUX::NOR.set(blk::nor_gate({use_aux, use_casc}));
    NOT_EXT::NOT.set(blk::not_gate(use_ext));
    // With use_casc = 1, use_ext = 0 and use_inl = 1, the NOR is 0 but NOT_EXT is 1, so this is 1
    // and the inlet faceplate shows in any mode.
    NO_CASC_OR_AUX_OR::OR.set(blk::or_gate({NO_CASC_OR_AUX::NOR.raw(), NOT_EXT::NOT.raw()}));

    SPD::OR.set(blk::or_gate({SPD_EXT::EQ.raw(), SPD_INL::EQ.raw(), SPD_EXH::EQ.raw(), NO_CASC_OR_AUX::NOR.raw(),
                              DCPL_SPD_EXT::EQ.raw()}));
    DISP_SPD::B_NAME.set(SPD::OR.get());

    DISP_INL_CTRL::AND.set(blk::and_gate({use_inl, NO_CASC_OR_AUX_OR::OR.raw()}));
    INL::OR.set(blk::or_gate({SPD_INL::EQ.raw(), INL_EXT::EQ.raw(), INL_EXH::EQ.raw(), DISP_INL_CTRL::AND.raw()}));
    DISP_INL::B_NAME.set(INL::OR.get());

    EXT::OR.set(blk::or_gate({SPD_EXT::EQ.raw(), INL_EXT::EQ.raw(), EXT_EXH::EQ.raw(), NO_CASC_OR_AUX::NOR.raw(),
                              DCPL_SPD_EXT::EQ.raw()}));
    // Extraction is gated after the OR, so a matching mode cannot show it unless it is configured.
    // For inlet and exhaust the configuration flag gates only the DISP_..._CTRL term, and a mode
    // match is enough by itself.
    EXT_AND::AND.set(blk::and_gate({EXT::OR.raw(), use_ext}));
    DISP_EXT::B_NAME.set(EXT_AND::AND.get());

    DISP_EXH_CTRL::AND.set(blk::and_gate({use_exh, NO_CASC_OR_AUX_OR::OR.raw()}));
    EXH::OR.set(blk::or_gate({SPD_EXH::EQ.raw(), EXT_EXH::EQ.raw(), INL_EXH::EQ.raw(), DCPL_SPD_EXH::EQ.raw(),
                              DISP_EXH_CTRL::AND.raw()}));
    DISP_EXH::B_NAME.set(EXH::OR.get());

    // One per faceplate shown.
    SPD_CNT::A_SW.set(blk::select2(DISP_SPD::B_NAME.raw(), 1.0f, 0.0f));
    INL_CNT::A_SW.set(blk::select2(DISP_INL::B_NAME.raw(), 1.0f, 0.0f));
    EXT_CNT::A_SW.set(blk::select2(DISP_EXT::B_NAME.raw(), 1.0f, 0.0f));
    EXH_CNT::A_SW.set(blk::select2(DISP_EXH::B_NAME.raw(), 1.0f, 0.0f));
    // Cascade and auxiliary have no display word here, so they count whenever configured, whatever
    // the mode.
    CASC_CNT::A_SW.set(blk::select2(use_casc, 1.0f, 0.0f));
    AUX_CNT::A_SW.set(blk::select2(use_aux, 1.0f, 0.0f));
    // The sum is a whole number held as a float, from 0 to 6. Speed and inlet shown with cascade
    // configured, and nothing else, gives 1 + 1 + 1 = 3.
    CNTRL_VISIBLE::ADD.set(blk::add({EXT_CNT::A_SW.get(), EXH_CNT::A_SW.get(), INL_CNT::A_SW.get(), SPD_CNT::A_SW.get(),
                                     CASC_CNT::A_SW.get(), AUX_CNT::A_SW.get()}));
    CONTROLLERS_VISIBLE::A_NAME.set(CNTRL_VISIBLE::ADD.get());

    // Raise/lower only for a controller in control whose setpoint is not given remotely.
    NOT_RMT_EXH::NOT.set(blk::not_gate(r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw()));
    NOT_RMT_EXT::NOT.set(blk::not_gate(r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw()));
    NOT_RMT_INL::NOT.set(blk::not_gate(r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw()));
    NOT_RMT_SPD::NOT.set(blk::not_gate(r::CONT_MESS_XT::RMT_SPEED_ACT::OR.raw()));
    NOT_CASCADE::NOT.set(blk::not_gate(r::IFACE_OUT_CASC::ENABLED::B_NAME.raw()));
    // The offers use the control-mode flags, not the DISP words, so a faceplate that is visible
    // does not by itself offer raise and lower.
    EXH_ADJ::AND.set(blk::and_gate({NOT_RMT_EXH::NOT.raw(), r::IFACE_OUT_RATIO::EXH_CTRL_MODE::B_NAME.raw()}));
    EXT_ADJ::AND.set(blk::and_gate({NOT_RMT_EXT::NOT.raw(), r::IFACE_OUT_RATIO::EXT_CTRL_MODE::B_NAME.raw()}));
    INL_ADJ::AND.set(blk::and_gate({NOT_RMT_INL::NOT.raw(), r::IFACE_OUT_RATIO::INL_CTRL_MODE::B_NAME.raw()}));
    // Speed has a third condition: while cascade is enabled its raise/lower is withdrawn, even if
    // the speed setpoint is not remote.
    SPD_ADJ::AND.set(blk::and_gate(
        {r::IFACE_OUT_RATIO::S_CTRL_MODE::B_NAME.raw(), NOT_RMT_SPD::NOT.raw(), NOT_CASCADE::NOT.raw()}));
    DISP_EXH_RL::B_NAME.set(EXH_ADJ::AND.get());
    DISP_EXT_RL::B_NAME.set(EXT_ADJ::AND.get());
    DISP_SPD_RL::B_NAME.set(SPD_ADJ::AND.get());
}

// Publishes the INL_ADJ worked out by maps_controller_display, so it must run after that function;
// run before it, the display would get the previous pass's offer.
void maps_controller_display_inlet() { DISP_INL_RL::B_NAME.set(INL_ADJ::AND.get()); }

}  // namespace app::CNTRL_DISP
