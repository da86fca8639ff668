// Calibration-mode permissives, the cascade deadband and the remote droop flags (R160 chunk 79).
#include "appgen/sheets/CALMODE.h"
#include "appgen/sheets/CASC_CTRL.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/DROOP_CMD.h"
#include "appgen/sheets/MOD_LNK_STAT.h"
#include "appgen/sheets/ZZ_TEST.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::CALMODE {

void links_calibration() {
    // Forcing from Modbus is withdrawn by coil 41, the exit inhibit, no permission or all links
    // failed, and stays withdrawn until it is asked for again (reset wins).
    RST_MODE::OR.set(blk::or_gate({NOCALPERM::NOT.raw(), rd::R160::MOD_BW::BW_CMD::SEL_41.raw(),
                                   rd::R160::CALMODE::EXIT_INHIB::B_NAME.raw(),
                                   MOD_LNK_STAT::MOD1_ALL_LNK_FLD::AND.raw(), RST_MODE::IN_5.raw()}));
    blk::reset_latch(FROM_MODB::LATCH_R.addr(), rd::R160::CALMODE::ENA_MODCAL::B_NAME.raw(), RST_MODE::OR.raw());
    MODFRCCHK::AND.set(blk::and_gate({FROM_MODB::LATCH_R.raw(), rd::R160::CALMODE::CALMODE::B_NAME.raw()}));
    ENA_MODFRC::B_NAME.set(MODFRCCHK::AND.get());
    FORCE_INHI::OR.set(blk::or_gate({NOCALPERM::NOT.raw(), FORCE_INHI::IN_2.raw()}));
    NOT_CAL::NOT.set(blk::not_gate(rd::R160::CALMODE::ENABLE::LATCH.raw()));
    NOTCALMODE::B_NAME.set(NOT_CAL::NOT.get());
    blk::one_shot(USER_STOP::blk, USER_STOP::TRIGGER.raw(), 60.0f, 0, blk::DT_R160);
    STOP_APPL::OR.set(blk::or_gate({CALPERM::B_NAME.raw(), USER_STOP::ONE_SHOT.raw(),
                                    ZZ_TEST::CAL_ON::B_NAME.raw()}));
}

}  // namespace app::CALMODE

namespace app::CASC_CTRL {

void links_cascade() {
    namespace op = app::CNFG_OPERATE;
    AUX_LMTR::NOT.set(blk::not_gate(rd::R160::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.raw()));
    op::FF_CASCADE_ONLY::B_NAME.set(op::CONFIG_B::LIST_11.get());
    SEL_DB_FW::AND.set(blk::and_gate({op::FF_CASCADE_ONLY::B_NAME.raw(), rd::R160::FORWARD_EN::ACTIVE::B_ACTION.raw(),
                                      rd::R160::FORWARD::DB_SEL::A_COMPARE.raw()}));
    const float casc_db = rd::R160::IFACE_IN_CASC::CASC_DB::IN.get();
    NORMAL_DB::A_NAME.set(casc_db);
    op::FF_CASC_DB::A_NAME.set(op::FF_CASC_DB::IN.get());
    DB_FW::A_MAX.set(casc_db > op::FF_CASC_DB::IN.get() ? casc_db : op::FF_CASC_DB::IN.get());
    CASC_DB_SW::A_SW.set(SEL_DB_FW::AND.get() ? DB_FW::A_MAX.get() : NORMAL_DB::A_NAME.get());
    // Taken only while the cascade controller is in use; otherwise the last value stays.
    if (rd::R160::IFACE_IN_CASC::USE_CASC::B_NAME.get()) CASC_DB_CALC::MULTIPLY.set(CASC_DB_SW::A_SW.get());
    USE_MIN_LD::B_NAME.set(rd::R160::IFACE_IN_CASC::USE_MIN_LOAD::IN.get());
    EN_MN_LOAD::AND.set(blk::and_gate(
        {rd::R160::CNFG_CHECK::GEN_SET::B_NAME.raw(), rd::R160::IFACE_IN_CASC::USE_MIN_LOAD::IN.raw()}));
}

}  // namespace app::CASC_CTRL

namespace app::DROOP_CMD {

void links_droop() {
    NOT_USED::NOT.set(blk::not_gate(rd::R160::AI_MUX::RMT_DROOP_USED::B_NAME.raw()));
    OR_RSTREM::OR.set(blk::or_gate({rd::R160::AI_MUX::RMT_DROOP_FLT::B_NAME.raw(), NOT_USED::NOT.raw()}));
}

}  // namespace app::DROOP_CMD
