// Status of the twelve analog outputs beside their redundancy managers: the section demand
// copies for kernels B and C, the output's shutdown stretched by 1.0 s, the load-fault flag and
// the all-sections-failed flag (both masked while the output is shut down and for 1.0 s after),
// the start-up mask of the all-failed flags, and the alarm events of outputs 1 and 2.
// Outputs 1 to 4 run in R10, 5 to 12 in R20; the load-fault gate of outputs 9 to 12 in R40.
#include <cstdint>

#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/ANA_OUT1.h"
#include "appgen/sheets/ANA_OUT10.h"
#include "appgen/sheets/ANA_OUT11.h"
#include "appgen/sheets/ANA_OUT12.h"
#include "appgen/sheets/ANA_OUT2.h"
#include "appgen/sheets/ANA_OUT3.h"
#include "appgen/sheets/ANA_OUT4.h"
#include "appgen/sheets/ANA_OUT5.h"
#include "appgen/sheets/ANA_OUT6.h"
#include "appgen/sheets/ANA_OUT7.h"
#include "appgen/sheets/ANA_OUT8.h"
#include "appgen/sheets/ANA_OUT9.h"
#include "appgen/sheets/CNFG_AO.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

using namespace app;

// One output's status blocks, as its group sees them.
struct Status {
    float dt;                   // group period, s
    BoolIn sd;                  // the output block's shutdown _ubNN.SD
    const blk::DelayTimerBlock& dly;   // DLY_SDRST
    Real neg_dtime;             // DLY_SDRST.NEG_DTIME (1.0 s)
    Real dly_time;              // DLY_SDRST.DLY_TIME (0)
    Bool not_act_sd;
    IntIn num_good;             // AO_RM.NUM_GOOD
    Bool eq, gt, lt;            // GD_EQ_0
    BoolIn boot_done, mask;     // A1_A03_AIO.BOOTDONE.NOT, ANA_OUT1.MASK_INIT.DELAY
    BoolIn enabled;             // CNFG_AO.AO_nn_ENABL
    Bool flt_out, allfld, all_fld;
    Real out_b, out_c;          // section demand copies
    RealIn ao_2_out, ao_3_out;
};

// Load-fault gate of one output (in its own group, or R40 for outputs 9 to 12).
struct LoadFault {
    BoolIn rm_load_flt, enabled, not_act_sd;
    Bool loadflt, load_flt;
};

#define KZ_STATUS(n, nn, G, MASK)                                                             \
    Status {                                                                                  \
        kGroupDt[G], CNFG_AO::AO_##nn.SD.B_NAME,                                              \
            ANA_OUT##n::DLY_SDRST::blk,                                                       \
            ANA_OUT##n::DLY_SDRST::NEG_DTIME, ANA_OUT##n::DLY_SDRST::DLY_TIME,                \
            ANA_OUT##n::NOT_ACT_SD::NOT, ANA_OUT##n::AO_RM::NUM_GOOD, ANA_OUT##n::GD_EQ_0::EQ, \
            ANA_OUT##n::GD_EQ_0::GT, ANA_OUT##n::GD_EQ_0::LT,                                 \
            rd::R##G##0::A1_A03_AIO::BOOTDONE::NOT, MASK,                                     \
            rd::R##G##0::CNFG_AO::AO_##nn##_ENABL::B_NAME, ANA_OUT##n::FLT_OUT::AND,          \
            ANA_OUT##n::ALLFLD::AND, ANA_OUT##n::ALL_FLD::B_NAME, ANA_OUT##n::OUT_B::A_NAME,  \
            ANA_OUT##n::OUT_C::A_NAME, ANA_OUT##n::AO_RM::AO_2_OUT, ANA_OUT##n::AO_RM::AO_3_OUT \
    }

const Status kStatus[12] = {
    KZ_STATUS(1, 01, 1, ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(2, 02, 1, rd::R10::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(3, 03, 1, rd::R10::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(4, 04, 1, rd::R10::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(5, 05, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(6, 06, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(7, 07, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(8, 08, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(9, 09, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(10, 10, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(11, 11, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
    KZ_STATUS(12, 12, 2, rd::R20::ANA_OUT1::MASK_INIT::DELAY),
};

// Outputs 1 to 8 gate the load fault in their own group; 9 to 12 in R40, on the R20 values.
#define KZ_LOAD(n, nn, G)                                                            \
    LoadFault {                                                                      \
        ANA_OUT##n::AO_RM::LOAD_FLT, rd::G::CNFG_AO::AO_##nn##_ENABL::B_NAME,        \
            ANA_OUT##n::NOT_ACT_SD::NOT, ANA_OUT##n::LOADFLT::AND,                   \
            ANA_OUT##n::LOAD_FLT::B_NAME                                             \
    }
#define KZ_LOAD40(n, nn)                                                                       \
    LoadFault {                                                                                \
        rd::R40::ANA_OUT##n::AO_RM::LOAD_FLT, rd::R40::CNFG_AO::AO_##nn##_ENABL::B_NAME,       \
            rd::R40::ANA_OUT##n::NOT_ACT_SD::NOT, ANA_OUT##n::LOADFLT::AND,                    \
            ANA_OUT##n::LOAD_FLT::B_NAME                                                       \
    }
const LoadFault kLoad[12] = {KZ_LOAD(1, 01, R10),  KZ_LOAD(2, 02, R10),  KZ_LOAD(3, 03, R10),
                             KZ_LOAD(4, 04, R10),  KZ_LOAD(5, 05, R20),  KZ_LOAD(6, 06, R20),
                             KZ_LOAD(7, 07, R20),  KZ_LOAD(8, 08, R20),  KZ_LOAD40(9, 09),
                             KZ_LOAD40(10, 10),    KZ_LOAD40(11, 11),    KZ_LOAD40(12, 12)};

// DLY_SDRST and NOT_ACT_SD: the shutdown at once, and 1.0 s after it clears.
void shutdown(int n) {
    const Status& s = kStatus[n - 1];
    blk::delay_timer(s.dly, s.sd.get() ? 1 : 0, s.dly_time.get(), s.neg_dtime.get(), s.dt);
    s.not_act_sd.set(*s.dly.DELAY == 0);
}
void load_gate(int n) {
    const LoadFault& l = kLoad[n - 1];
    l.loadflt.set(l.rm_load_flt.get() && l.enabled.get() && l.not_act_sd.get());
}
void load_name(int n) { kLoad[n - 1].load_flt.set(kLoad[n - 1].loadflt.get()); }
void good_count(int n) {
    const Status& s = kStatus[n - 1];
    const int32_t g = s.num_good.get();
    s.eq.set(g == 0);
    s.gt.set(g > 0);
    s.lt.set(g < 0);
}
// All three sections bad on an enabled output that is not being shut down, once the modules
// have booted and the start-up mask has run out.
void all_failed(int n) {
    const Status& s = kStatus[n - 1];
    s.flt_out.set(s.eq.get() && s.boot_done.get() && s.mask.get() && s.not_act_sd.get());
    s.allfld.set(s.flt_out.get() && s.enabled.get());
    s.all_fld.set(s.allfld.get());
}
// Kernel B's and C's section demands: copies of the manager's AO_2_OUT and AO_3_OUT.
void copies(int n) {
    const Status& s = kStatus[n - 1];
    s.out_b.set(s.ao_2_out.get());
    s.out_c.set(s.ao_3_out.get());
}

// Alarm event: latched while its condition holds (after DLY_TIME), cleared by the global reset
// once the condition is gone.
void event(const blk::AlarmEventBlock& b, const Real& dly, bool cond, bool ovrd) {
    blk::alarm_event(b, cond ? 1 : 0, ovrd ? 1 : 0, dly.get(), rd::R10::RESET::RESET::B_NAME.get() ? 1 : 0,
                     kGroupDt[1]);
}

}  // namespace

#define KZ_STEPS_R10_FULL(n)                                             \
    namespace app::ANA_OUT##n {                                          \
    void aomod_shutdown() { shutdown(n); }                               \
    void aomod_load_fault() { load_gate(n); load_name(n); }              \
    void aomod_all_failed() { good_count(n); all_failed(n); }            \
    void aomod_copies() { copies(n); }                                   \
    }

// Output 1 also runs the start-up mask, between its good-count compare and its all-failed gate.
namespace app::ANA_OUT1 {
void aomod_shutdown() { shutdown(1); }
void aomod_load_fault() { load_gate(1); load_name(1); }
void aomod_all_failed() {
    good_count(1);
    const blk::DelayTimerBlock& m = MASK_INIT::blk;
    blk::delay_timer(m, rd::R10::RESET::DLYPWRUPR::DELAY.get() ? 1 : 0, MASK_INIT::DLY_TIME.get(),
                     MASK_INIT::NEG_DTIME.get(), kGroupDt[1]);
    all_failed(1);
}
void aomod_copies() { copies(1); }
}  // namespace app::ANA_OUT1
KZ_STEPS_R10_FULL(2)
KZ_STEPS_R10_FULL(4)
// Output 3 is split over chunks 20 and 21.
namespace app::ANA_OUT3 {
void aomod_shutdown() { shutdown(3); }
void aomod_load_gate() { load_gate(3); }
void aomod_all_failed() { good_count(3); all_failed(3); }
void aomod_load_name() { load_name(3); }
void aomod_copies() { copies(3); }
}  // namespace app::ANA_OUT3

#define KZ_STEPS_R20(n)                                                  \
    namespace app::ANA_OUT##n {                                          \
    void aomod_good_count() { good_count(n); }                           \
    void aomod_shutdown() { shutdown(n); }                               \
    void aomod_all_failed() { all_failed(n); }                           \
    void aomod_load_fault() { load_gate(n); load_name(n); }              \
    void aomod_copies() { copies(n); }                                   \
    }
KZ_STEPS_R20(5)
KZ_STEPS_R20(6)
KZ_STEPS_R20(7)
KZ_STEPS_R20(8)
KZ_STEPS_R20(9)
KZ_STEPS_R20(10)
KZ_STEPS_R20(11)
KZ_STEPS_R20(12)

namespace app::ALM_MASTR {
void aomod_event408() {
    event(ALM_MASTR::EVENT408::blk, EVENT408::DLY_TIME, rd::R10::ANA_OUT1::LOAD_FLT::B_NAME.get(), false);
}
void aomod_event409() {
    event(ALM_MASTR::EVENT409::blk, EVENT409::DLY_TIME, rd::R10::ANA_OUT1::ALL_FLD::B_NAME.get(),
          rd::R10::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get());
}
void aomod_event413() {
    event(ALM_MASTR::EVENT413::blk, EVENT413::DLY_TIME, rd::R10::ANA_OUT2::LOAD_FLT::B_NAME.get(), false);
}
void aomod_event414() {
    event(ALM_MASTR::EVENT414::blk, EVENT414::DLY_TIME, rd::R10::ANA_OUT2::ALL_FLD::B_NAME.get(),
          rd::R10::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get());
}
}  // namespace app::ALM_MASTR
