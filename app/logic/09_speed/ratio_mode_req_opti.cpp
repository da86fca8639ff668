// Ratio-mode availability (R80): mode 0 is speed alone and always available; the others need
// their controllers configured, their pressure inputs assigned, not being disabled, the
// alternative modes allowed, a valid steam map and, for the extraction pairs, a generator set.
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/RATIO_MODE_REQ.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::RATIO_MODE_REQ {

void opti_modes() {
    namespace r = rd::R80;
    namespace out = app::IFACE_OUT_RATIO;
    const int32_t alt = r::IFACE_IN_RATIO::USE_ALT_MODES::B_NAME.raw();
    const int32_t gen_set = r::CNFG_CHECK::GEN_SET::B_NAME.raw();
    // Map k valid: the configuration check's flag of mode k (NOT its map error) is 1.
    const int32_t map_ok[6] = {1,
                               r::CNFG_CHECK_MAP::MODE1_MAP_OK::NOT.raw(),
                               r::CNFG_CHECK_MAP::MODE2_MAP_OK::NOT.raw(),
                               r::CNFG_CHECK_MAP::MODE3_MAP_OK::NOT.raw(),
                               r::CNFG_CHECK_MAP::MODE4_MAP_OK::NOT.raw(),
                               r::CNFG_CHECK_MAP::MODE5_MAP_OK::NOT.raw()};

    S_AVAIIL::B_NAME.set(S_AVAIIL::IN.get());
    out::AVAIL_MODE_0::B_NAME.set(S_AVAIIL::B_NAME.get());
    INL_NO_DISABLE::NOT.set(::blk::not_gate(r::INL_ENBL::OR_DISABLE::OR.raw()) != 0);
    INL_AVAIL::AND.set(::blk::and_gate({INL_NO_DISABLE::NOT.raw(), r::CNFG_INLET::USE_INL::B_NAME.raw(),
                                        r::AI_MUX::INLET_PRES1_USED::B_NAME.raw()}));
    S_INL_AVAIL::AND.set(::blk::and_gate({S_AVAIIL::B_NAME.raw(), INL_AVAIL::AND.raw(), alt, map_ok[1]}));
    out::AVAIL_MODE_1::B_NAME.set(S_INL_AVAIL::AND.get());
    EXT_NO_DISABLE::NOT.set(::blk::not_gate(r::EXT_DMD_ENBL::OR_DISABLE::OR.raw()) != 0);
    EXT_AVAIL::AND.set(::blk::and_gate({EXT_NO_DISABLE::NOT.raw(), r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.raw()}));
    INL_EXT_AVAIL::AND.set(::blk::and_gate({INL_AVAIL::AND.raw(), EXT_AVAIL::AND.raw(), gen_set, alt, map_ok[2]}));
    out::AVAIL_MODE_2::B_NAME.set(INL_EXT_AVAIL::AND.get());
    EXH_NO_DISABLE::NOT.set(::blk::not_gate(r::EXH_ENBL::OR_DISABLE::OR.raw()) != 0);
    EXH_AVAIL::AND.set(::blk::and_gate({EXH_NO_DISABLE::NOT.raw(), r::CNFG_EXHAUST::USE_EXH::B_NAME.raw(),
                                        r::AI_MUX::EXH_PRES1_USED::B_NAME.raw()}));
    S_EXH_AVAIL::AND.set(::blk::and_gate({S_AVAIIL::B_NAME.raw(), EXH_AVAIL::AND.raw(), alt, map_ok[3]}));
    out::AVAIL_MODE_3::B_NAME.set(S_EXH_AVAIL::AND.get());
    EXH_EXT_AVAIL::AND.set(::blk::and_gate({EXH_AVAIL::AND.raw(), EXT_AVAIL::AND.raw(), gen_set, alt, map_ok[4]}));
    out::AVAIL_MODE_4::B_NAME.set(EXH_EXT_AVAIL::AND.get());
    // Modes 5 and 6 report the same availability.
    INL_EXH_AVAIL::AND.set(::blk::and_gate({INL_AVAIL::AND.raw(), EXH_AVAIL::AND.raw(), gen_set, alt, map_ok[5]}));
    out::AVAIL_MODE_5::B_NAME.set(INL_EXH_AVAIL::AND.get());
    out::AVAIL_MODE_6::B_NAME.set(INL_EXH_AVAIL::AND.get());
}

}  // namespace app::RATIO_MODE_REQ
