// The configuration error latch with its reset, override and emergency-stop check, the power-up
// release and the calibration-mode latch (R160).
#include "appgen/sheets/CALMODE.h"
#include "appgen/sheets/CNFG_LATCH.h"
#include "appgen/sheets/PWR_UP_MSG.h"
#include "appgen/sheets/SD_MASTR.h"
#include "appgen/sheets/ZZ_TEST.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/latch_ae_access.h"

namespace app::CALMODE {

// Chunk 52. The set input wins: calibration mode stays while it is requested and permitted,
// whatever exit signal is present.
void cfglatch_calibration() {
    namespace r = rd::R160;
    EXIT_CAL::OR.set(blk::or_gate({r::CALMODE::EXIT_CAL_PLS::B_NAME.raw(), r::ZZ_TEST::CAL_OFF::B_NAME.raw(),
                                   EXIT_CAL::IN_3.raw(), r::CALMODE::OS_MODB_OFF::ONE_SHOT.raw(),
                                   r::CALMODE::NOT_LOWSPD::NOT.raw()}));
    blk::set_latch(ENABLE::LATCH.addr(), r::CALMODE::ENABL::AND.raw(), EXIT_CAL::OR.raw());
    CALMODE::B_NAME.set(ENABLE::LATCH.get());
    CALPERM::B_NAME.set(r::CALMODE::CAL_PERM::AND.get());
    CNFG_ACTS::AND.set(blk::and_gate({CALMODE::B_NAME.raw(), CNFG_ACTS::IN_2.raw()}));
    ENA_MODCAL::B_NAME.set(r::MOD_BW::BW_CMD::SEL_40.get());
    NOCALPERM::NOT.set(blk::not_gate(r::CALMODE::CAL_PERM::AND.raw()));
    EXIT_INHIB::B_NAME.set(EXIT_INHIB::IN.get());
}

}  // namespace app::CALMODE

namespace app::PWR_UP_MSG {

// Chunk 52: the 80 ms group's power-up completion, as that group last left it, delayed 1.0 s.
void cfglatch_complete_delay() {
    blk::delay_timer(COMPLT_DLY::blk, rd::R160::PWR_UP_MSG::PWR_UP_COMPLETE::DELAY.raw(), COMPLT_DLY::DLY_TIME.get(),
                     0.0f, kGroupDt[5]);
}

// Chunk 77, after the latch: an error latched once the completion delay has run withholds the
// release; the release comes after the error-free time and drops with any later error.
void cfglatch_powerup_release() {
    CONFIG_ERR::AND.set(blk::and_gate({COMPLT_DLY::DELAY.raw(), app::CNFG_LATCH::ANY::LATCH_AE.raw()}));
    N_CONF_ERR::NOT.set(blk::not_gate(CONFIG_ERR::AND.raw()));
    ENBL_STRT::AND.set(
        blk::and_gate({N_CONF_ERR::NOT.raw(), rd::R160::PWR_UP_MSG::PWR_UP_COMPLETE::DELAY.raw()}));
    blk::delay_timer(N_ERR_DLY::blk, ENBL_STRT::AND.raw(), N_ERR_DLY::DLY_TIME.get(), 0.0f, kGroupDt[5]);
}

}  // namespace app::PWR_UP_MSG

namespace app::SD_MASTR {

void cfglatch_red_trip1_used() { RED_TRIP1USED::B_NAME.set(RED_TRIP1USED::IN.get()); }

}  // namespace app::SD_MASTR

namespace app::CNFG_LATCH {

constexpr uint32_t kServedType = 23;   // the latch's array number in the service

// Chunk 52. RST: the configuration sample pulse (I/O lock, power-up reset, network simulation),
// the global reset or the stored constant. OVRD: the test switch, or the stored permissive in
// network simulation mode.
void cfglatch_reset_override() {
    namespace r = rd::R160;
    CFG_SAMPL_OK_OR::OR.set(blk::or_gate(
        {r::CALMODE::CFG_SAMPL_OK::B_NAME.raw(), r::RESET::RESET::B_NAME.raw(), CFG_SAMPL_OK_OR::IN_3.raw()}));
    OVRD_PERM::AND.set(blk::and_gate({OVRD_PERM::IN_1.raw(), r::MASTER::NETSIM_MODE::B_NAME.raw()}));
    app::ZZ_TEST::OVRD_CNFLAT::B_NAME.set(app::ZZ_TEST::OVRD_CNFLAT::IN.get());
    OVRD_PERM_OR::OR.set(blk::or_gate({app::ZZ_TEST::OVRD_CNFLAT::B_NAME.raw(), OVRD_PERM::AND.raw()}));
}

// Chunk 66: input 68 is set while the redundant emergency-stop trip is configured and no contact
// input carries its function.
void cfglatch_estop_check() {
    RED_ESTOP_CHK::B_SW.set(blk::select2(rd::R160::SD_MASTR::RED_TRIP1USED::B_NAME.raw(),
                                         rd::R160::BI_MUX::RED_ESTOP_1_USED::B_NAME.raw(), int32_t{1}));
    ESTOP_OK::NOT.set(blk::not_gate(RED_ESTOP_CHK::B_SW.raw()));
}

// Chunk 77, after every check of the pass. STATE_CNT is the served state counter: the block
// counts in its state word, which starts each pass from the pin so that the pin is the counter.
// The service task reads the list without a lock: the pass counter lets it read one pass's list.
void cfglatch_latch() {
    latch_ae_pass_begin(&CNFG_LATCH_ANY_seq);
    ANY::st::CHANGES.set(ANY::STATE_CNT.get());
    blk::latch_ae(ANY::blk, CFG_SAMPL_OK_OR::OR.raw(), 0, ANY::FA_RST.raw(), OVRD_PERM_OR::OR.raw());
    ANY::STATE_CNT.set(ANY::st::CHANGES.get());
    latch_ae_pass_end(&CNFG_LATCH_ANY_seq);
}

// After start-up has filled the served views: array 23 is read one pass at a time.
void cfglatch_serve() { latch_ae_blocks[kServedType - 1].seq = &CNFG_LATCH_ANY_seq; }

}  // namespace app::CNFG_LATCH
