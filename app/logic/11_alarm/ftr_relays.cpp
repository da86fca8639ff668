// The fault-tolerant relays: per relay the test selection and permissives, the relay manager
// that drives the six contacts from one command and runs the periodic contact test, and the
// named copies of its drives and supply fault; on relay 1's sheet the module-OK flags and the
// relay reset shared by all twelve; the service-tool test switch and manual test commands.
#include "app/framework/appdata.h"
#include "appgen/sheets/FTR_A_01.h"
#include "appgen/sheets/FTR_A_02.h"
#include "appgen/sheets/FTR_A_03.h"
#include "appgen/sheets/FTR_A_04.h"
#include "appgen/sheets/FTR_A_05.h"
#include "appgen/sheets/FTR_A_06.h"
#include "appgen/sheets/FTR_A_07.h"
#include "appgen/sheets/FTR_A_08.h"
#include "appgen/sheets/FTR_A_09.h"
#include "appgen/sheets/FTR_A_10.h"
#include "appgen/sheets/FTR_A_11.h"
#include "appgen/sheets/FTR_A_12.h"
#include "appgen/sheets/FTR_QLSET.h"
#include "app/logic/11_alarm/ftr_relay.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::FTR_A_01 {

namespace {
// Module-OK flags of one kernel's slot-4 module: OK 0.08 s after it became healthy (0 at once
// when it is not), and a 1 s reset pulse once it has been healthy for 0.2 s.
void module_ok(int32_t healthy, const blk::DelayTimerBlock& ok_dly, const blk::OneShotBlock& pls,
               const blk::DelayTimerBlock& dio_dly, Bool dio_out, Bool mod_ok, Bool ok_name) {
    // The pulse timer uses a longer pick-up than the OK timer: a module healthy from time 0 reads
    // OK at about 0.08 s and pulses from about 0.2 s to 1.2 s. One healthy for only 0.1 s reads OK
    // briefly but gives no pulse.
    blk::delay_timer(ok_dly, healthy, 0.2f, 0.0f, kGroupDt[2]);
    // Runs after its timer so that it sees this pass's DELAY. These times hold only if the step
    // runs once per kGroupDt[2].
    blk::one_shot(pls, *ok_dly.DELAY, 1.0f, 0, kGroupDt[2]);
    blk::delay_timer(dio_dly, healthy, 0.08f, 0.0f, kGroupDt[2]);
    // dio_out must be the DELAY output of the dio_dly block passed beside it, and the timer must
    // already have run; the health term drops the flag in the same pass as the module.
    mod_ok.set(dio_out.get() && healthy != 0);
    ok_name.set(mod_ok.get());
}
}  // namespace

// Run before ftr_reset, which reads the three pulses directly. The OK names also qualify the raw
// faults of the twelve relays in ftr_faults.cpp, so a kernel's flag affects more than this sheet.
void ftr_modules() {
    // The handles are positional and of like types, so a block of another kernel would compile;
    // keep the A, B and C names of a call together.
    module_ok(rd::R20::A1_A04_DIO::A4HEALTHY::NOT.raw(), A_OKDLY::blk, AOK_PLS::blk, DIOA_OKDLY::blk,
              DIOA_OKDLY::DELAY, A_MOD_OK::AND, A_OK_DLY::B_NAME);
    module_ok(rd::R20::B1_A04_DIO::B4HEALTHY::NOT.raw(), B_OKDLY::blk, BOK_PLS::blk, DIOB_OKDLY::blk,
              DIOB_OKDLY::DELAY, B_MOD_OK::AND, B_OK_DLY::B_NAME);
    module_ok(rd::R20::C1_A04_DIO::C4HEALTHY::NOT.raw(), C_OKDLY::blk, COK_PLS::blk, DIOC_OKDLY::blk,
              DIOC_OKDLY::DELAY, C_MOD_OK::AND, C_OK_DLY::B_NAME);
}

// The relay reset: the global reset or a module's return, replaced by the saved value while the
// power-up override lasts if the reset is not always enabled.
void ftr_reset() {
    // With CTRL on this stays false, so the power-up override cannot block a reset.
    ENBL_RST::B_SW.set(ENBL_RST::CTRL.get() ? false : rd::R20::RESET::PWRUP_OVRD::ONE_SHOT.get());
    // A returning module resets the relays without an operator, by its 1 s pulse.
    RST_RLY_OR::OR.set(rd::R20::RESET::RESET::B_NAME.get() || AOK_PLS::ONE_SHOT.get() || BOK_PLS::ONE_SHOT.get() ||
                       COK_PLS::ONE_SHOT.get());
    // Example: with CTRL off during the power-up one-shot, the output is the saved NO value even
    // if a module pulse is on; afterwards it follows the OR gate again.
    RST_RLYS::B_SW.set(ENBL_RST::B_SW.get() ? RST_RLYS::NO.get() : RST_RLY_OR::OR.get());
}

}  // namespace app::FTR_A_01

namespace app::FTR_QLSET {

// This switch does two things in the permissives: it forces TEST_RELAY on and it lets a manual
// pulse through as QSET_TST.
void ftr_test_enable() { ENA_TEST::B_NAME.set(ENA_TEST::IN.get()); }

// Each manual test command shows for 1 s after it was written, then clears itself.
void ftr_latency_commands() {
    namespace L = LATENTPULS;
    // The index k ties a command to its copy and its timer, so the three tables must keep the same
    // order and length. Output n is the pulse that relay n's permissives read; without ENA_TEST it
    // has no effect there.
    for (size_t k = 0; k < kLatencyOut.size(); ++k)
        blk::hmi_command(kLatencyOut[k].addr(), kLatencyIn[k].addr(), L::st::TMR[k].addr(), 1.0f, kGroupDt[4]);
}

}  // namespace app::FTR_QLSET

namespace app::FTR_A_01 {

// Run before ftr_permit, which reads NO_TEST, TEST_OPEN and TEST_CLSD. The setting is copied first
// because the comparisons use the copy.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    // Selection 3 is greater than 2 and equal to 3, giving closed tests only; 2 gives open tests
    // only and 4 gives both. A value below 1 acts like 1, and one above 4 acts like 4.
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    // TEST_RLY compares with 2, so this is on for selections 3 and 4.
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// Relay 1 has no NOTUSED flag and passes a null handle, which stop_and_pulse takes as in use.
void ftr_permit() {
    // The members are filled by position and neighbours share a type, so a swapped pair compiles
    // unnoticed; check the order against ftr::Permissives when editing.
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_1, rd::R20::CHASSIS::NO_LFDT::B_NAME, BoolIn{nullptr}, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Relay 1's manager takes its inputs through rd::R10 while its permissives work on rd::R20, so
// even its own stop and enables arrive by the R10 reads and not straight from the handles.
void ftr_manager() {
    // The vars object is this relay's own manager state and must not be shared with another relay.
    // TESTFREQ, the test interval in hours, and RST_RLYS live on this sheet but serve all twelve
    // managers.
    ftr::manage(FTR_A_01_RELAY_RM_8237_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R10::CNFG_BO::RLY1_OUT::B_SW, rd::R10::FTR_A_01::NORM_OPEN::B_NAME, rd::R10::FTR_A_01::RST_RLYS::B_SW, rd::R10::FTR_A_01::STOP_TEST::B_SW, rd::R10::FTR_A_01::TST_OPEN::B_SW, rd::R10::FTR_A_01::TST_CLSD::B_SW, rd::R10::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    // Only A1 is copied here; the other drives and the supply fault are copied by the separate
    // steps below.
    OUT_A1::B_NAME.set(RELAY_RM::DO_A1.get());
}

// This step and the other copies must follow ftr_manager, or the named outputs show the drives of
// the pass before.
void ftr_copy_a2() {
    OUT_A2::B_NAME.set(RELAY_RM::DO_A2.get());
}

void ftr_copy_b() {
    OUT_B1::B_NAME.set(RELAY_RM::DO_B1.get());
    OUT_B2::B_NAME.set(RELAY_RM::DO_B2.get());
}

void ftr_copy_c() {
    OUT_C1::B_NAME.set(RELAY_RM::DO_C1.get());
    OUT_C2::B_NAME.set(RELAY_RM::DO_C2.get());
}

// The named copy is separate from the block's pin, so readers of PWR_FLT see a change only after
// this step has run.
void ftr_copy_fault() {
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_01

namespace app::FTR_A_02 {

// Unlike relay 1, USE_TEST is not written here but at the end of ftr_copy_c.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
}

// NOTUSED is written by ftr_status in ftr_faults.cpp. While it is on, TEST_OFF is on and, unless
// testing is forced, the manager is told to stop testing.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_2, rd::R20::CHASSIS::NO_LFDT::B_NAME, rd::R20::FTR_A_02::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Stop and enables are read straight from this sheet's handles, so ftr_permit must run first for
// the manager to act on this pass's permissives. Only the command, contact type, reset and
// interval come through rd::R20.
void ftr_manager() {
    ftr::manage(FTR_A_02_RELAY_RM_8299_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY02_CMD::B_SW, rd::R20::FTR_A_02::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    // The A and B drives are copied in the manager's own step; those of C follow in ftr_copy_c.
    OUT_A1::B_NAME.set(RELAY_RM::DO_A1.get());
    OUT_A2::B_NAME.set(RELAY_RM::DO_A2.get());
    OUT_B1::B_NAME.set(RELAY_RM::DO_B1.get());
    OUT_B2::B_NAME.set(RELAY_RM::DO_B2.get());
}

void ftr_copy_c() {
    OUT_C1::B_NAME.set(RELAY_RM::DO_C1.get());
    OUT_C2::B_NAME.set(RELAY_RM::DO_C2.get());
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
    // Reads the comparison made in ftr_select, so a changed selection shows here only once that
    // step has run.
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

}  // namespace app::FTR_A_02

namespace app::FTR_A_03 {

// The copy, both comparisons and USE_TEST are done in one step, so they agree on one setting.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// Relays 1 to 3 feed the kern_down member from CHASSIS::NO_LFDT; relays 4 to 12 feed it from
// CHASSIS::KERN_DOWN.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_3, rd::R20::CHASSIS::NO_LFDT::B_NAME, rd::R20::FTR_A_03::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

void ftr_manager() {
    ftr::manage(FTR_A_03_RELAY_RM_8359_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY03_CMD::B_SW, rd::R20::FTR_A_03::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    // Source first, destination second: both are Drives, so reversing them would compile and
    // overwrite the manager's pins with the old named copies.
    ftr::copy_drives(ftr::Drives{RELAY_RM::DO_A1, RELAY_RM::DO_A2, RELAY_RM::DO_B1, RELAY_RM::DO_B2, RELAY_RM::DO_C1, RELAY_RM::DO_C2},
                     ftr::Drives{OUT_A1::B_NAME, OUT_A2::B_NAME, OUT_B1::B_NAME, OUT_B2::B_NAME, OUT_C1::B_NAME, OUT_C2::B_NAME});
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_03

namespace app::FTR_A_04 {

void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// Example with testing not forced: a kernel down gives TEST_OFF 1 and STOP_TEST 1. With
// calibration mode on, TEST_RELAY is 1 and STOP_TEST takes its NO value instead, whatever TEST_OFF
// says.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_4, rd::R20::CHASSIS::KERN_DOWN::OR, rd::R20::FTR_A_04::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// The drives and the supply fault are copied after the manager in the same step, so no separate
// copy step exists for this relay.
void ftr_manager() {
    ftr::manage(FTR_A_04_RELAY_RM_8418_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY04_CMD::B_SW, rd::R20::FTR_A_04::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    ftr::copy_drives(ftr::Drives{RELAY_RM::DO_A1, RELAY_RM::DO_A2, RELAY_RM::DO_B1, RELAY_RM::DO_B2, RELAY_RM::DO_C1, RELAY_RM::DO_C2},
                     ftr::Drives{OUT_A1::B_NAME, OUT_A2::B_NAME, OUT_B1::B_NAME, OUT_B2::B_NAME, OUT_C1::B_NAME, OUT_C2::B_NAME});
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_04

namespace app::FTR_A_05 {

// First half of the selection: it makes only the comparison with 2 and NO_TEST. The closed and
// open test flags wait for ftr_select_2.
void ftr_select_1() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::compare_with_two(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
}

// Must follow ftr_select_1, because TEST_OPEN also uses TEST_RLY::EQ. On a change from 1 to 2,
// running this first would still find EQ at 0 and leave the open test off for that pass.
void ftr_select_2() {
    ftr::compare_with_three(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// Manual test example: with ENA_TEST on, pulse OUT_5 makes QSET_TST 1 and both enables 0; when the
// 1 s pulse ends, the enables return to what the selection gives.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_5, rd::R20::CHASSIS::KERN_DOWN::OR, rd::R20::FTR_A_05::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// The command is this relay's own, but reset and interval come from relay 1's sheet, so a change
// there reaches this relay too.
void ftr_manager() {
    ftr::manage(FTR_A_05_RELAY_RM_8477_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY05_CMD::B_SW, rd::R20::FTR_A_05::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    ftr::copy_drives(ftr::Drives{RELAY_RM::DO_A1, RELAY_RM::DO_A2, RELAY_RM::DO_B1, RELAY_RM::DO_B2, RELAY_RM::DO_C1, RELAY_RM::DO_C2},
                     ftr::Drives{OUT_A1::B_NAME, OUT_A2::B_NAME, OUT_B1::B_NAME, OUT_B2::B_NAME, OUT_C1::B_NAME, OUT_C2::B_NAME});
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_05

namespace app::FTR_A_06 {

// Needed before ftr_permit in the pass, so that a selection just set to 1 stops testing without a
// pass of delay.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// With testing not forced, any one of no selection, a kernel down or an unused relay is enough to
// set STOP_TEST.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_6, rd::R20::CHASSIS::KERN_DOWN::OR, rd::R20::FTR_A_06::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// kReadbackFault must list the contacts in the order the manager expects, since manage copies it
// by index.
void ftr_manager() {
    ftr::manage(FTR_A_06_RELAY_RM_8536_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY06_CMD::B_SW, rd::R20::FTR_A_06::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    ftr::copy_drives(ftr::Drives{RELAY_RM::DO_A1, RELAY_RM::DO_A2, RELAY_RM::DO_B1, RELAY_RM::DO_B2, RELAY_RM::DO_C1, RELAY_RM::DO_C2},
                     ftr::Drives{OUT_A1::B_NAME, OUT_A2::B_NAME, OUT_B1::B_NAME, OUT_B2::B_NAME, OUT_C1::B_NAME, OUT_C2::B_NAME});
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_06

namespace app::FTR_A_07 {

void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// Leaves out the closed-state enable, which ftr_closed_enable writes; TST_CLSD is therefore not
// updated by this step.
void ftr_permit() {
    const ftr::Permissives p{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_7, rd::R20::CHASSIS::KERN_DOWN::OR, rd::R20::FTR_A_07::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW};
    // TEST_RELAY must be written before stop_and_pulse, which uses it to choose between
    // STOP_TEST::NO and TEST_OFF.
    ftr::test_forced(p);
    ftr::stop_and_pulse(p);
}

// The closed-state enable runs beside the manager, after the other permissives.
void ftr_closed_enable() {
    // Only QSET_TST, TEST_CLSD and TST_CLSD are touched here; the remaining handles just fill the
    // structure. QSET_TST must already hold this pass's value from ftr_permit.
    ftr::closed_enable(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_7, rd::R20::CHASSIS::KERN_DOWN::OR, rd::R20::FTR_A_07::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Takes TST_CLSD directly, so if it runs ahead of ftr_closed_enable it works with the enable from
// the previous pass, while stop and open enable are already new.
void ftr_manager() {
    ftr::manage(FTR_A_07_RELAY_RM_8595_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY07_CMD::B_SW, rd::R20::FTR_A_07::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    ftr::copy_drives(ftr::Drives{RELAY_RM::DO_A1, RELAY_RM::DO_A2, RELAY_RM::DO_B1, RELAY_RM::DO_B2, RELAY_RM::DO_C1, RELAY_RM::DO_C2},
                     ftr::Drives{OUT_A1::B_NAME, OUT_A2::B_NAME, OUT_B1::B_NAME, OUT_B2::B_NAME, OUT_C1::B_NAME, OUT_C2::B_NAME});
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_07

namespace app::FTR_A_08 {

// The selection is complete after this one step, including USE_TEST.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

// The three permissive stages run together here, so TST_OPEN and TST_CLSD are withheld by the same
// manual pulse.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R20::CALMODE::CALMODE::B_NAME, rd::R20::FTR_QLSET::ENA_TEST::B_NAME, rd::R20::FTR_QLSET::LATENTPULS::OUT_8, rd::R20::CHASSIS::KERN_DOWN::OR, rd::R20::FTR_A_08::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Relays 3 to 8 finish their six drive copies and the supply fault in this step, so the named
// copies always come from one manager pass.
void ftr_manager() {
    ftr::manage(FTR_A_08_RELAY_RM_8654_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R20::CNFG_BO::RLY08_CMD::B_SW, rd::R20::FTR_A_08::NORM_OPEN::B_NAME, rd::R20::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R20::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    ftr::copy_drives(ftr::Drives{RELAY_RM::DO_A1, RELAY_RM::DO_A2, RELAY_RM::DO_B1, RELAY_RM::DO_B2, RELAY_RM::DO_C1, RELAY_RM::DO_C2},
                     ftr::Drives{OUT_A1::B_NAME, OUT_A2::B_NAME, OUT_B1::B_NAME, OUT_B2::B_NAME, OUT_C1::B_NAME, OUT_C2::B_NAME});
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
}

}  // namespace app::FTR_A_08

namespace app::FTR_A_09 {

// Besides copying the setting, this step decides whether testing is forced, ahead of the rest of
// the permissives. From this relay on, the permissives and managers read through rd::R80.
void ftr_select_1() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::test_forced(ftr::Permissives{rd::R80::CALMODE::CALMODE::B_NAME, rd::R80::FTR_QLSET::ENA_TEST::B_NAME, rd::R80::FTR_QLSET::LATENTPULS::OUT_9, rd::R80::CHASSIS::KERN_DOWN::OR, rd::R80::FTR_A_09::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Works on the copy made by ftr_select_1 and must finish before ftr_permit reads its flags.
void ftr_select_2() {
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
}

// Does not call test_forced, since ftr_select_1 has already written TEST_RELAY; without that step
// STOP_TEST would be chosen by an old value.
void ftr_permit() {
    const ftr::Permissives p{rd::R80::CALMODE::CALMODE::B_NAME, rd::R80::FTR_QLSET::ENA_TEST::B_NAME, rd::R80::FTR_QLSET::LATENTPULS::OUT_9, rd::R80::CHASSIS::KERN_DOWN::OR, rd::R80::FTR_A_09::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW};
    // QSET_TST is written here and read by closed_enable, so the two calls cannot be swapped
    // without delaying the closed enable by a pass.
    ftr::stop_and_pulse(p);
    ftr::closed_enable(p);
}

// The shared reset and test interval are taken through rd::R80, unlike relays 2 to 8, which use
// rd::R20.
void ftr_manager() {
    ftr::manage(FTR_A_09_RELAY_RM_8713_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R80::CNFG_BO::RLY09_CMD::B_SW, rd::R80::FTR_A_09::NORM_OPEN::B_NAME, rd::R80::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R80::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    // Only the A drives are copied with the manager; B, C and the supply fault have their own
    // steps, so the six named drives may briefly mix two manager passes.
    OUT_A1::B_NAME.set(RELAY_RM::DO_A1.get());
    OUT_A2::B_NAME.set(RELAY_RM::DO_A2.get());
}

void ftr_copy_b() {
    OUT_B1::B_NAME.set(RELAY_RM::DO_B1.get());
    OUT_B2::B_NAME.set(RELAY_RM::DO_B2.get());
}

void ftr_copy_c() {
    OUT_C1::B_NAME.set(RELAY_RM::DO_C1.get());
    OUT_C2::B_NAME.set(RELAY_RM::DO_C2.get());
}

// Also writes USE_TEST, which has no part in the fault copy but depends on the comparison in
// ftr_select_2.
void ftr_copy_fault() {
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

}  // namespace app::FTR_A_09

namespace app::FTR_A_10 {

// Makes only the copy of the setting; the comparisons follow in ftr_select_2.
void ftr_select_1() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
}

// Reads the copied setting through rd::R80 and not straight from the handle as the other relays
// do, so what it compares is the R80 view of the value that ftr_select_1 wrote.
void ftr_select_2() {
    ftr::select(ftr::Selection{rd::R80::FTR_A_10::TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
}

// Calls the full permit, so TEST_RELAY is decided here and not in the first selection step as for
// relay 9.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R80::CALMODE::CALMODE::B_NAME, rd::R80::FTR_QLSET::ENA_TEST::B_NAME, rd::R80::FTR_QLSET::LATENTPULS::OUT_10, rd::R80::CHASSIS::KERN_DOWN::OR, rd::R80::FTR_A_10::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Stop and enables bypass the rd::R80 reads, so they count in the same pass if ftr_permit has
// already run.
void ftr_manager() {
    ftr::manage(FTR_A_10_RELAY_RM_8772_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R80::CNFG_BO::RLY10_CMD::B_SW, rd::R80::FTR_A_10::NORM_OPEN::B_NAME, rd::R80::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R80::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    OUT_A1::B_NAME.set(RELAY_RM::DO_A1.get());
    OUT_A2::B_NAME.set(RELAY_RM::DO_A2.get());
}

void ftr_copy_b() {
    OUT_B1::B_NAME.set(RELAY_RM::DO_B1.get());
    OUT_B2::B_NAME.set(RELAY_RM::DO_B2.get());
}

void ftr_copy_c() {
    OUT_C1::B_NAME.set(RELAY_RM::DO_C1.get());
    OUT_C2::B_NAME.set(RELAY_RM::DO_C2.get());
}

// Run after both ftr_manager and ftr_select_2, whose results it publishes.
void ftr_copy_fault() {
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

}  // namespace app::FTR_A_10

namespace app::FTR_A_11 {

// Does the copy and both comparisons at once; USE_TEST is left to ftr_copy_fault.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
}

// Example with selection 4, relay in use, kernels up and nothing forced: TEST_OFF 0, STOP_TEST 0
// and both enables 1.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R80::CALMODE::CALMODE::B_NAME, rd::R80::FTR_QLSET::ENA_TEST::B_NAME, rd::R80::FTR_QLSET::LATENTPULS::OUT_11, rd::R80::CHASSIS::KERN_DOWN::OR, rd::R80::FTR_A_11::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// Readback faults go in with the command, so the manager sees contact state and demand for the
// same call.
void ftr_manager() {
    ftr::manage(FTR_A_11_RELAY_RM_8831_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R80::CNFG_BO::RLY11_CMD::B_SW, rd::R80::FTR_A_11::NORM_OPEN::B_NAME, rd::R80::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R80::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    OUT_A1::B_NAME.set(RELAY_RM::DO_A1.get());
    OUT_A2::B_NAME.set(RELAY_RM::DO_A2.get());
}

void ftr_copy_b() {
    OUT_B1::B_NAME.set(RELAY_RM::DO_B1.get());
    OUT_B2::B_NAME.set(RELAY_RM::DO_B2.get());
}

void ftr_copy_c() {
    OUT_C1::B_NAME.set(RELAY_RM::DO_C1.get());
    OUT_C2::B_NAME.set(RELAY_RM::DO_C2.get());
}

// Publishes the manager's supply fault and the earlier selection result; skipping it freezes both
// names at their last values.
void ftr_copy_fault() {
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

}  // namespace app::FTR_A_11

namespace app::FTR_A_12 {

// Selection 2 here gives TEST_OPEN 1, TEST_CLSD 0 and NO_TEST 0; the later USE_TEST copy is then
// 0, because the setting is not above 2.
void ftr_select() {
    TRIP_TEST::I_NAME.set(TRIP_TEST::IN.get());
    ftr::select(ftr::Selection{TRIP_TEST::I_NAME, TEST_RLY::EQ, TEST_RLY::GT, TEST_RLY::LT, NO_TEST::B_NAME, TESTING::EQ, TESTING::GT, TESTING::LT, TEST_CLSD::OR, TEST_OPEN::OR});
}

// Forcing changes only the stop input: with selection 1, calibration mode lets STOP_TEST follow
// its NO value, but both enables remain 0.
void ftr_permit() {
    ftr::permit(ftr::Permissives{rd::R80::CALMODE::CALMODE::B_NAME, rd::R80::FTR_QLSET::ENA_TEST::B_NAME, rd::R80::FTR_QLSET::LATENTPULS::OUT_12, rd::R80::CHASSIS::KERN_DOWN::OR, rd::R80::FTR_A_12::NOTUSED::NOT, NO_TEST::B_NAME, TEST_OPEN::OR, TEST_CLSD::OR, STOP_TEST::NO, TEST_RELAY::OR, TEST_OFF::OR, STOP_TEST::B_SW, QSET_TST::AND, TST_OPEN::B_SW, TST_CLSD::B_SW});
}

// The vars object and the pins must both be relay 12's, since the manager keeps its state in one
// and drives its contacts through the other.
void ftr_manager() {
    ftr::manage(FTR_A_12_RELAY_RM_8890_vars, RELAY_RM::blk,
                ftr::ManagerInputs{rd::R80::CNFG_BO::RLY12_CMD::B_SW, rd::R80::FTR_A_12::NORM_OPEN::B_NAME, rd::R80::FTR_A_01::RST_RLYS::B_SW, STOP_TEST::B_SW, TST_OPEN::B_SW, TST_CLSD::B_SW, rd::R80::FTR_A_01::TESTFREQ::A_NAME},
                kReadbackFault);
    OUT_A1::B_NAME.set(RELAY_RM::DO_A1.get());
    OUT_A2::B_NAME.set(RELAY_RM::DO_A2.get());
}

void ftr_copy_b() {
    OUT_B1::B_NAME.set(RELAY_RM::DO_B1.get());
    OUT_B2::B_NAME.set(RELAY_RM::DO_B2.get());
}

void ftr_copy_c() {
    OUT_C1::B_NAME.set(RELAY_RM::DO_C1.get());
    OUT_C2::B_NAME.set(RELAY_RM::DO_C2.get());
}

// Last of the copy steps; USE_TEST comes from the selection and not from the manager, so it
// changes even if the drives do not.
void ftr_copy_fault() {
    PWR_FLT::B_NAME.set(RELAY_RM::FLT_POWER.get());
    USE_TEST::B_NAME.set(TEST_RLY::GT.get());
}

}  // namespace app::FTR_A_12
