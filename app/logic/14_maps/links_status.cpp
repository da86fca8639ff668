// Modbus link alarms and the all-links-failed flag (R160 chunk 79).
#include "appgen/sheets/MOD.h"
#include "appgen/sheets/MOD_LNK_STAT.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MOD_LNK_STAT {

void links_status() {
    const BoolIn used[4] = {MOD::PORT1_USED::B_NAME, MOD::PORT2_USED::B_NAME, MOD::PORT3_USED::B_NAME,
                            rd::R160::MOD::PORT4_USED::B_NAME};
    const BoolIn lnk_err[4] = {MOD::MOD1::LNK_ERR_1, MOD::MOD1::LNK_ERR_2, MOD::MOD1::LNK_ERR_3, MOD::MOD1::LNK_ERR_4};
    const Bool err[4] = {LNK1_ERR::AND, LNK2_ERR::AND, LNK3_ERR::AND, LNK4_ERR::AND};
    const Bool n_err[4] = {N_LNK1_ERR::NOT, N_LNK2_ERR::NOT, N_LNK3_ERR::NOT, N_LNK4_ERR::NOT};
    const Bool ok_lat[4] = {LNK1_OK_LAT::LATCH, LNK2_OK_LAT::LATCH, LNK3_OK_LAT::LATCH, LNK4_OK_LAT::LATCH};
    const BoolIn alm_z[4] = {LNK1_Z::ZMINUS1_B, LNK2_Z::ZMINUS1_B, LNK3_Z::ZMINUS1_B, LNK4_Z::ZMINUS1_B};
    const Bool alm[4] = {LNK1_ALM::AND, LNK2_ALM::AND, LNK3_ALM::AND, LNK4_ALM::AND};
    const BoolIn ctrl[4] = {LINK1_ALM_SW::CTRL, LINK2_ALM_SW::CTRL, LINK3_ALM_SW::CTRL, LINK4_ALM_SW::CTRL};
    const Bool alm_sw[4] = {LINK1_ALM_SW::B_SW, LINK2_ALM_SW::B_SW, LINK3_ALM_SW::B_SW, LINK4_ALM_SW::B_SW};
    const Bool link_alm[4] = {LINK1_ALM::B_NAME, LINK2_ALM::B_NAME, LINK3_ALM::B_NAME, LINK4_ALM::B_NAME};
    for (int k = 0; k < 4; ++k) {
        err[k].set(blk::and_gate({used[k].raw(), lnk_err[k].raw()}));
        n_err[k].set(blk::not_gate(err[k].raw()));
        // Set while the link is healthy, cleared in the pass after an alarm: with CTRL the alarm
        // lasts one pass at the start of each failure.
        blk::set_latch(ok_lat[k].addr(), n_err[k].raw(), alm_z[k].raw());
        alm[k].set(blk::and_gate({err[k].raw(), ok_lat[k].raw()}));
        alm_sw[k].set(ctrl[k].get() ? alm[k].get() : err[k].get());
        link_alm[k].set(alm_sw[k].get());
    }
    MOD1_ALL_LNK_FLD::AND.set(blk::and_gate(
        {LINK1_ALM::B_NAME.raw(), LINK2_ALM::B_NAME.raw(), LINK3_ALM::B_NAME.raw(), LINK4_ALM::B_NAME.raw()}));
    ALL_LNK_FAIL::B_NAME.set(MOD1_ALL_LNK_FLD::AND.get());
}

}  // namespace app::MOD_LNK_STAT
