// Signal side of the local contact inputs: the voted contact, inverted as the last completed
// configuration pass latched it, becomes the contact's final signal.
#include "app/logic/07_dio/contact_input.h"
#include "appgen/sheets/CNFG_BI.h"

namespace app::CNFG_BI {

// Activation must come before publishing, since contact_publish only copies the BI_ACTIV result. A
// voted 1 with the inversion latched gives 1 != 1, so a final signal of 0; a voted 0 gives 1. The
// steps start at contact 2 because contacts_mux takes contact 1 directly from its R20 value.
void contacts_signal_02() {
    contact_activate(BI_02, rd::R20::CNFG_DI02::DI02_VAL::B_NAME.raw());
    contact_publish(BI_02);
}
void contacts_signal_03() {
    contact_activate(BI_03, rd::R20::CNFG_DI03::DI03_VAL::B_NAME.raw());
    contact_publish(BI_03);
}
void contacts_signal_04() {
    contact_activate(BI_04, rd::R20::CNFG_DI04::DI04_VAL::B_NAME.raw());
    contact_publish(BI_04);
}
void contacts_signal_05() {
    contact_activate(BI_05, rd::R20::CNFG_DI05::DI05_VAL::B_NAME.raw());
    contact_publish(BI_05);
}
void contacts_signal_06() {
    contact_activate(BI_06, rd::R20::CNFG_DI06::DI06_VAL::B_NAME.raw());
    contact_publish(BI_06);
}
void contacts_signal_07() {
    contact_activate(BI_07, rd::R20::CNFG_DI07::DI07_VAL::B_NAME.raw());
    contact_publish(BI_07);
}
void contacts_signal_08() {
    contact_activate(BI_08, rd::R20::CNFG_DI08::DI08_VAL::B_NAME.raw());
    contact_publish(BI_08);
}
void contacts_signal_09() {
    contact_activate(BI_09, rd::R20::CNFG_DI09::DI09_VAL::B_NAME.raw());
    contact_publish(BI_09);
}
void contacts_signal_10() {
    contact_activate(BI_10, rd::R20::CNFG_DI10::DI10_VAL::B_NAME.raw());
    contact_publish(BI_10);
}
void contacts_signal_11() {
    contact_activate(BI_11, rd::R20::CNFG_DI11::DI11_VAL::B_NAME.raw());
    contact_publish(BI_11);
}
// From this contact on, the voted value is read through rd::R40; contacts 2 to 11 use rd::R20. The
// contact number in the source must match the instance.
void contacts_signal_12() {
    contact_activate(BI_12, rd::R40::CNFG_DI12::DI12_VAL::B_NAME.raw());
    contact_publish(BI_12);
}
// Contact 13 is the only one split into two steps. After this one BI_ACTIV is new, but BI_SIGNAL
// still holds the state of the previous pass.
void contacts_signal_13() { contact_activate(BI_13, rd::R40::CNFG_DI13::DI13_VAL::B_NAME.raw()); }
// Must run after contacts_signal_13 in the same pass. Run earlier, it would publish the previous
// state, and if it were left out, the final signal of contact 13 would never follow its input.
void contacts_signal_13_out() { contact_publish(BI_13); }
void contacts_signal_14() {
    contact_activate(BI_14, rd::R40::CNFG_DI14::DI14_VAL::B_NAME.raw());
    contact_publish(BI_14);
}
void contacts_signal_15() {
    contact_activate(BI_15, rd::R40::CNFG_DI15::DI15_VAL::B_NAME.raw());
    contact_publish(BI_15);
}
void contacts_signal_16() {
    contact_activate(BI_16, rd::R40::CNFG_DI16::DI16_VAL::B_NAME.raw());
    contact_publish(BI_16);
}
void contacts_signal_17() {
    contact_activate(BI_17, rd::R40::CNFG_DI17::DI17_VAL::B_NAME.raw());
    contact_publish(BI_17);
}
void contacts_signal_18() {
    contact_activate(BI_18, rd::R40::CNFG_DI18::DI18_VAL::B_NAME.raw());
    contact_publish(BI_18);
}
void contacts_signal_19() {
    contact_activate(BI_19, rd::R40::CNFG_DI19::DI19_VAL::B_NAME.raw());
    contact_publish(BI_19);
}
void contacts_signal_20() {
    contact_activate(BI_20, rd::R40::CNFG_DI20::DI20_VAL::B_NAME.raw());
    contact_publish(BI_20);
}
void contacts_signal_21() {
    contact_activate(BI_21, rd::R40::CNFG_DI21::DI21_VAL::B_NAME.raw());
    contact_publish(BI_21);
}
void contacts_signal_22() {
    contact_activate(BI_22, rd::R40::CNFG_DI22::DI22_VAL::B_NAME.raw());
    contact_publish(BI_22);
}
void contacts_signal_23() {
    contact_activate(BI_23, rd::R40::CNFG_DI23::DI23_VAL::B_NAME.raw());
    contact_publish(BI_23);
}
// Like its neighbours, this step touches its own instance only, so the contacts do not depend on
// each other's order.
void contacts_signal_24() {
    contact_activate(BI_24, rd::R40::CNFG_DI24::DI24_VAL::B_NAME.raw());
    contact_publish(BI_24);
}

}  // namespace app::CNFG_BI
