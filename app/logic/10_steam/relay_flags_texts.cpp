// Relay-function flags of the steam controllers: the relay channels pick the flag of their
// configured function from these names.
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_OUT_LOAD.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BO_MUX {

void texts_relay_flags_r10() {
    namespace r = rd::R10;
    AUX_ACTIVE::B_NAME.set(r::AUX_ACTIVE::USE_AUX::AND.raw());
    // The auxiliary demand passes the actuator low-signal select and is not limited by the HP
    // select: the auxiliary controller is in control once that has held for the pick-up delay.
    AUX_NOTLMTR::AND.set(
        blk::and_gate({r::IFACE_OUT_VLV::ACT_LSS_SEL_2::B_NAME.raw(), blk::not_gate(r::HP_DRIVER::HP_LSS::SEL_2.raw())}));
    blk::delay_timer(DLY_LSS2::blk, AUX_NOTLMTR::AND.raw(), DLY_LSS2::DLY_TIME.get(), DLY_LSS2::NEG_DTIME.get(),
                     blk::DT_R10);
    AUX_CTRL::B_NAME.set(DLY_LSS2::DELAY.raw());
    BO_OTH_OK::B_NAME.set(r::SHUTDOWNS::NO_HARD_SD::NOT.raw());
    EXH_CTRL_ACTIVE::B_NAME.set(r::EXH_ACTIVE::EXH_EN_CTL::AND.raw());
    EXT_ADM_CTRL_ACTIVE::B_NAME.set(r::EXT_ACTIVE::EXT_EN_CTL::AND.raw());
}

void texts_relay_enabled_19() {
    namespace r = rd::R80;
    EXT_ADM_CTRL_ENBLD::B_NAME.set(r::EXT_ENBL::EXT_EN::B_SW.raw());
    FREQ_ARMD::B_NAME.set(r::FREQ::FREQ_ARMD::B_SW.raw());
    IFACE_OUT_LOAD::FREQ_ARMD::B_NAME.set(FREQ_ARMD::B_NAME.raw());
    INL_PRES_CTRL_ENBLD::B_NAME.set(r::INL_ENBL::INL_EN::B_SW.raw());
}

void texts_relay_enabled_18() {
    namespace r = rd::R80;
    AUTO_HALT::B_NAME.set(r::AUTO_SEQ::HALT::AND.raw());
    AUX_ENBLD::B_NAME.set(r::AUX_ENBL::AUX_EN::B_SW.raw());
    CASC_ENBLD::B_NAME.set(r::IFACE_OUT_CASC::ENABLED::B_NAME.raw());
    EXH_CTRL_ENBLD::B_NAME.set(r::EXH_ENBL::EXH_EN::B_SW.raw());
}

}  // namespace app::BO_MUX
