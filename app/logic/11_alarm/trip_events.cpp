// The shutdown events 51 to 80 and the signals they take: the emergency-stop vote over the three
// kernels, the two-channel redundancy of trips 1 to 3, the external trip contacts, the all-failed
// and chassis gates, and the list of shutdowns 1 to 40 that the trip latch reads.
#include "appgen/sheets/A1_A04_DIO.h"
#include "appgen/sheets/B1_A04_DIO.h"
#include "appgen/sheets/C1_A04_DIO.h"
#include "appgen/sheets/CHASSIS.h"
#include "appgen/sheets/CNFG_DI01.h"
#include "appgen/sheets/SD_LOGIC.h"
#include "appgen/sheets/SD_MASTR.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SD_MASTR {

namespace {

void event(const blk::AlarmEventBlock& e, const app::Real& dly, bool cond, bool inhibit, bool reset, float dt) {
    blk::alarm_event(e, cond ? 1 : 0, inhibit ? 1 : 0, dly.get(), reset ? 1 : 0, dt);
}

// A two-channel redundancy: equal channels pass, a disagreement gives the default at once and
// the alarm after 2 s; while disabled the outputs hold.
void redundancy(const blk::BoolRm3Block& rm, const app::Bool& enable, const app::Bool& dflt, bool a, bool b) {
    blk::bool_rm2(rm, a ? 1 : 0, b ? 1 : 0, enable.raw(), dflt.raw(), kGroupDt[1]);
}

}  // namespace

// Chassis and module gates, the emergency-stop vote and the redundant trips 1 to 3 (R10).
void trip_inputs_r10() {
    namespace r = rd::R10;
    const bool fa = r::CHASSIS::A_FAULT::B_NAME.get();
    const bool fb = r::CHASSIS::B_FAULT::B_NAME.get();
    const bool fc = r::CHASSIS::C_FAULT::B_NAME.get();
    CHASSIS::AB_FLT::AND.set(fa && fb);
    CHASSIS::AC_FLT::AND.set(fa && fc);
    CHASSIS::BC_FLT::AND.set(fb && fc);
    CHASSIS::SYS_OS_FLT::OR.set(CHASSIS::AB_FLT::AND.get() || CHASSIS::AC_FLT::AND.get() ||
                                CHASSIS::BC_FLT::AND.get() || CHASSIS::SYS_OS_FLT::IN_4.get());
    MOD3_ALL_FAIL::AND.set(r::A1_A03_AIO::KA_MOD3_FAULT::B_NAME.get() && r::B1_A03_AIO::KB_MOD3_FAULT::B_NAME.get() &&
                           r::C1_A03_AIO::KC_MOD3_FAULT::B_NAME.get());

    // A kernel's contact leaves the vote while its slot-4 module or its chassis has failed.
    A1_A04_DIO::DIS_KA::OR.set(r::A1_A04_DIO::KA_MOD4_FAULT::B_NAME.get() || fa || A1_A04_DIO::DIS_KA::IN_3.get());
    B1_A04_DIO::DIS_KB::OR.set(r::B1_A04_DIO::KB_MOD4_FAULT::B_NAME.get() || fb || B1_A04_DIO::DIS_KB::IN_3.get());
    C1_A04_DIO::DIS_KC::OR.set(r::C1_A04_DIO::KC_MOD4_FAULT::B_NAME.get() || fc || C1_A04_DIO::DIS_KC::IN_3.get());

    // The contact in trip sense per kernel, then the vote. The inversion is the one latched under
    // the I/O lock, applied here once: a running write of the requested inversion changes nothing
    // until the next lock.
    namespace di = CNFG_DI01;
    const bool inv = r::CNFG_DI01::INVERTED::LATCH.get();
    di::SD_INVRT_A::B_SW.set(inv ? r::A1_A04_BI1::DI_01::BIO_BI.get() : r::A1_A04_BI1::DI_01::BI_NOT.get());
    di::SD_INVRT_B::B_SW.set(inv ? r::B1_A04_BI1::DI_01::BIO_BI.get() : r::B1_A04_BI1::DI_01::BI_NOT.get());
    di::SD_INVRT_C::B_SW.set(inv ? r::C1_A04_BI1::DI_01::BIO_BI.get() : r::C1_A04_BI1::DI_01::BI_NOT.get());
    const int32_t in[3] = {di::SD_INVRT_A::B_SW.raw(), di::SD_INVRT_B::B_SW.raw(), di::SD_INVRT_C::B_SW.raw()};
    const int32_t off[3] = {A1_A04_DIO::DIS_KA::OR.raw(), B1_A04_DIO::DIS_KB::OR.raw(), C1_A04_DIO::DIS_KC::OR.raw()};
    blk::bool_rm3(di::VAL_SEL::blk, in, off, di::VAL_SEL::DFLT.raw(), di::VAL_SEL::DLY_TIME.get(),
                  r::RESET::RESET::B_NAME.raw(), kGroupDt[1]);
    di::DI01_VAL::B_NAME.set(di::VAL_SEL::B_3_RM.get());
    // Only the simulation turns the voted sense over after the vote.
    di::ESD_BI01::XOR.set(di::DI01_VAL::B_NAME.get() != r::SPEED_SIM::ENA__SIM::B_NAME.get());

    // Redundant trips: the emergency stop compares the vote before the inversion.
    RED_EXTP2_NOT::NOT.set(!r::BI_MUX::RED_EXTP_2::B_NAME.get());
    RED_EXTP3_NOT::NOT.set(!r::BI_MUX::RED_EXTP_3::B_NAME.get());
    redundancy(ESTOP_RDNT::blk, ESTOP_RDNT::B_ENABLE, ESTOP_RDNT::DFLT, di::DI01_VAL::B_NAME.get(),
               r::SD_MASTR::RED_ESTOP_NOT::NOT.get());
    redundancy(EXTP2_RDNT::blk, EXTP2_RDNT::B_ENABLE, EXTP2_RDNT::DFLT, RED_EXTP2_NOT::NOT.get(),
               r::SD_MASTR::EXT_TRIP_2::B_SW.get());
    redundancy(EXTP3_RDNT::blk, EXTP3_RDNT::B_ENABLE, EXTP3_RDNT::DFLT, RED_EXTP3_NOT::NOT.get(),
               r::SD_MASTR::EXT_TRIP_3::B_SW.get());
    REDUND_E::B_SW.set(r::SD_MASTR::ENA_REDUND::AND.get() ? ESTOP_RDNT::B_2_RM.get() : di::ESD_BI01::XOR.get());
    REDUND_EXTP2::B_SW.set(r::SD_MASTR::ENA_REDUND_EXTP2::AND.get() ? EXTP2_RDNT::B_2_RM.get()
                                                                    : r::SD_MASTR::EXT_TRIP_2::B_SW.get());
    REDUND_EXTP3::B_SW.set(r::SD_MASTR::ENA_REDUND_EXTP3::AND.get() ? EXTP3_RDNT::B_2_RM.get()
                                                                    : r::SD_MASTR::EXT_TRIP_3::B_SW.get());
    ESTOP::B_NAME.set(REDUND_E::B_SW.get());
    EXTP2::B_NAME.set(REDUND_EXTP2::B_SW.get());
    EXTP3::B_NAME.set(REDUND_EXTP3::B_SW.get());
}

// Events 51, 52, 55, 56, 57 (R10).
void trip_events_r10() {
    namespace r = rd::R10;
    const bool reset = r::RESET::RESET::B_NAME.get();
    const bool pu = r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get();
    const float dt = kGroupDt[1];
    event(EVENT51::blk, EVENT51::DLY_TIME, CHASSIS::SYS_OS_FLT::OR.get(), EVENT51::OVRD.get(), reset, dt);
    event(EVENT52::blk, EVENT52::DLY_TIME, MOD3_ALL_FAIL::AND.get(), pu, reset, dt);
    event(EVENT55::blk, EVENT55::DLY_TIME, ESTOP::B_NAME.get(), pu, reset, dt);
    event(EVENT56::blk, EVENT56::DLY_TIME, EXTP2::B_NAME.get(), pu, reset, dt);
    event(EVENT57::blk, EVENT57::DLY_TIME, EXTP3::B_NAME.get(), pu, reset, dt);
}

// Entries 1 to 40 of the trip latch: the shutdowns in number order.
void trip_list() {
    for (size_t k = 0; k < kCoreList.size(); ++k) kCoreList[k].set(kShutdowns[k].get());
}

// The discrepancy alarms of the redundant trips 1 to 3 (R20). The trip contacts, slot 4 all
// failed and events 53 and 58 to 61 run after the driver devices (app/logic/15_can).
void trip_contacts_r20() {
    namespace r = rd::R20;
    RED_ESTOP_NOT::NOT.set(!r::BI_MUX::RED_ESTOP_1::B_NAME.get());
    REXTP1_ERR::AND.set(r::SD_MASTR::ESTOP_RDNT::ALM.get() && r::SD_MASTR::RED_TRIP1USED::B_NAME.get());
    REXTP2_ERR::AND.set(r::SD_MASTR::EXTP2_RDNT::ALM.get() && r::SD_MASTR::RED_TRIP2USED::B_NAME.get());
    REXTP3_ERR::AND.set(r::SD_MASTR::EXTP3_RDNT::ALM.get() && r::SD_MASTR::RED_TRIP3USED::B_NAME.get());
}

// External trips 9 to 15 and events 62 to 69 (external trips 8 to 15, R20).
void trip_contacts_late() {
    namespace r = rd::R20;
    for (size_t k = 7; k < kTripSwitch.size(); ++k)
        kTripSwitch[k].set(kTripCtrl[k].get() ? kTripNot[k].get() : kTripContacts[k].get());
    const bool reset = r::RESET::RESET::B_NAME.get();
    const bool pu = r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get();
    // Events 62 to 69 take external trips 8 to 15.
    for (size_t k = 0; k < kEventsR20b.size(); ++k)
        blk::alarm_event(*kEventsR20b[k], kTripSwitch[k + 6].raw(), pu ? 1 : 0, *kEventsR20b[k]->dly_time,
                         reset ? 1 : 0, kGroupDt[2]);
}

// Slot 5 all failed (only where the setting enables it) and event 54 (R40).
void trip_events_r40() {
    namespace r = rd::R40;
    MOD5_ALL_FAIL::AND.set(r::SLOTS_A5_A6::KA_MOD5_FLT::B_NAME.get() && r::SLOTS_A5_A6::KB_MOD5_FLT::B_NAME.get() &&
                           r::SLOTS_A5_A6::KC_MOD5_FLT::B_NAME.get() && MOD5_ALL_FAIL::IN_4.get());
    event(EVENT54::blk, EVENT54::DLY_TIME, MOD5_ALL_FAIL::AND.get(), r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get(),
          r::RESET::RESET::B_NAME.get(), kGroupDt[3]);
}

// Event 70, the distributed I/O summary trip, and the spares 71 to 80 on a constant false (R80).
void trip_events_r80() {
    namespace r = rd::R80;
    const bool reset = r::RESET::RESET::B_NAME.get();
    event(EVENT70::blk, EVENT70::DLY_TIME, r::VTRX_OUTS::VTRX_TRIP_SUM::B_NAME.get(), EVENT70::OVRD.get(), reset,
          kGroupDt[4]);
    for (size_t k = 1; k < kEventsR80.size(); ++k)
        blk::alarm_event(*kEventsR80[k], r::ALM_MASTR::Z_UNUSED::B_NAME.raw(), 0, *kEventsR80[k]->dly_time,
                         reset ? 1 : 0, kGroupDt[4]);
}

}  // namespace app::SD_MASTR
