// The event-logging first-out latches of the CAN subsystem: the main alarm latch of the whole
// application (R40), and the distributed I/O network's summary alarm and summary trip latches with
// the node and network fault flags that feed them (R80, the network-B preference in R160).
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/VTRX_ALMS.h"
#include "appgen/sheets/VTRX_OUTS.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/timers.h"

// Each latch's event flag of the pass (set by any event of the pass), by the names the
// service side gives them.
int32_t& bEventStatusChanged20 = ALM_MASTR_ALM_LAT_changed;
int32_t& bEventStatusChanged21 = VTRX_ALMS_SUMMARY_changed;
int32_t& bEventStatusChanged22 = VTRX_ALMS_TRIP_SUM_changed;

namespace app::ALM_MASTR {

// Every alarm event of the pass has run: the latch sees this pass's alarms. The power-up inhibit
// keeps it empty and lets a reset clear everything latched.
void canlatch_main() {
    blk::latch_ae(ALM_LAT::blk, rd::R40::ALM_MASTR::MASTR_LATDLY_OR::OR.raw(), rd::R40::RESET::ACKN::B_NAME.raw(),
                  ALM_LAT::FA_RST.raw(), rd::R40::ALM_MASTR::PWRUP1::OR.raw());
    ALM_OUT::B_NAME.set(ALM_LAT::LATCH_AE.get());
}

}  // namespace app::ALM_MASTR

namespace app::VTRX_ALMS {

namespace {

// Node n's flags (k = n - 1) after the networks' failure flags: the port-side fault of the network
// in control counts while the networks run as a pair, the failure of network A unless network B
// is in control or preferred; both only for an enabled node.
void node_flags(size_t k) {
    const bool enabled = kEnable[k].get();
    const bool comm = rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get() ? kKbCommFlt1[k].get() : kKaCommFlt1[k].get();
    kCommFlt[k].set(comm);
    kCommFltEna[k].set(rd::R80::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get() && comm && enabled);
    const bool failed = rd::R80::VTRX_ALMS::USE_KB::OR.get() ? kKbFlt[k].get() : kKaFlt[k].get();
    kNodeFlt[k].set(failed);
    kNodeFltEna[k].set(failed && enabled);
}

}  // namespace

// Network errors and failures, and every node's failure on each network. The message errors of
// both networks count only once they have lasted the delay.
void canlatch_network_flags() {
    const bool ka_flt = rd::R80::KA_CAN1_NTW::CAN_FLT::AND.get();
    const bool kb_flt = rd::R80::KB_CAN1_NTW::CAN_FLT::AND.get();
    BOTH_ERR::AND.set(rd::R80::KA_CAN1_NTW::COPEN_ERRS::OR.get() && rd::R80::KB_CAN1_NTW::COPEN_ERRS::OR.get());
    BOTH_FLT::AND.set(ka_flt && kb_flt);
    CAN_VTRX_LOST::B_NAME.set(BOTH_FLT::AND.get());
    blk::delay_timer(ERR_DELAY::blk, BOTH_ERR::AND.raw(), ERR_DELAY::DLY_TIME.get(), 0.0f, kGroupDt[4]);
    COPEN_FAULT::B_NAME.set(ERR_DELAY::DELAY.get());
    KA_CAN1_FAULT::B_NAME.set(ka_flt);
    for (size_t k = 0; k < kKaFlt.size(); ++k)
        kKaFlt[k].set(kKaNodeFlt[k].get() || kKaCfgFault[k].get() || kKaIdFault[k].get());
    KB_CAN1_FAULT::B_NAME.set(kb_flt);
    for (size_t k = 0; k < kKbFlt.size(); ++k)
        kKbFlt[k].set(kKbNodeFlt[k].get() || kKbCfgFault[k].get() || kKbIdFault[k].get());
}

void canlatch_node_flags() {
    for (size_t k = 0; k < 4; ++k) node_flags(k);
}

// Node 5, then the overrides: both are set while the distributed I/O is not used.
void canlatch_node5_overrides() {
    node_flags(4);
    JV_NOT_USED::NOT.set(!rd::R80::CAN_CNTRL::USE_VTRX::B_NAME.get());
    OVRD_ALMS::OR.set(OVRD_ALMS::IN_1.get() || JV_NOT_USED::NOT.get());
    OVRD_SDS::OR.set(OVRD_SDS::IN_1.get() || JV_NOT_USED::NOT.get());
}

// Both latches share network A's reset chain; an override blocks new entries and lets a reset
// clear every entry. Neither has a first-alarm reset.
void canlatch_vtrx_latches() {
    const int32_t reset = rd::R80::KA_CAN1_NTW::JV_RST::OR.raw();
    blk::latch_ae(SUMMARY::blk, reset, SUMMARY::ACKN.raw(), 0, OVRD_ALMS::OR.raw());
    blk::latch_ae(TRIP_SUM::blk, reset, TRIP_SUM::ACKN.raw(), 0, OVRD_SDS::OR.raw());
}

// The R80 logic reads this preference as of the last R160 pass.
void canlatch_use_kb() {
    USE_KB::OR.set(USE_KB::IN_1.get() || rd::R160::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get());
}

}  // namespace app::VTRX_ALMS

namespace app::VTRX_OUTS {

void canlatch_vtrx_summary() {
    VTRX_ALM_FO::I_NAME.set(VTRX_ALMS::SUMMARY::FIRST_ALM.get());
    VTRX_ALM_SUM::B_NAME.set(VTRX_ALMS::SUMMARY::LATCH_AE.get());
    VTRX_TRIP_FO::I_NAME.set(VTRX_ALMS::TRIP_SUM::FIRST_ALM.get());
    VTRX_TRIP_SUM::B_NAME.set(VTRX_ALMS::TRIP_SUM::LATCH_AE.get());
}

}  // namespace app::VTRX_OUTS
