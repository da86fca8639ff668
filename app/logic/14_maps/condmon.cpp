// Condition monitoring: the capture of the eleven logged values and the write request to the
// NV-log task (R80 chunk 24); save triggers, resets, counters, prior counts and the rewrite
// (R160 chunks 101 to 103); the three run-hour totals (chunks 103 and 104).
#include "appgen/sheets/COND_MON.h"
#include "appgen/sheets/NV_MEM.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/persist/nvlog.h"
#include "runtime/platform/bsp.h"
#include "runtime/tmr/dualport.h"

namespace {

constexpr float kCmDt80 = 0.08f;
constexpr float kCmDt = 0.16f;
constexpr float kCmHourStep = 0.16f / 3600.0f;   // one R160 pass in hours
constexpr float kCmPowerUp = 10.0f;               // no save pulse this long after start
constexpr float kCmCountPulse = 1.0f;             // count inputs and the trip-save wait
constexpr float kCmRewriteSave = 4.0f;            // save pulse of a rewrite, 1 s after it began
constexpr float kCmRewriteReset = 3.0f;           // reset pulse of a rewrite, 2 s after it began
constexpr float kCmRewriteEnd = 6.0f;             // the rewrite latch clears after this
constexpr int kCmSlots = 11;

}  // namespace

namespace app::COND_MON {

namespace {

static_assert(kStored.size() == kCmSlots && kLogDown.size() == kCmSlots && kSlotIn.size() == kCmSlots &&
              kLog.size() == kCmSlots && kOut.size() == kCmSlots && kStoredBack.size() == kCmSlots);

// This CPU's own words of the handshake with the NV-log task: the request as handed over, the
// task's done flag, its write result and write count, the values it loads at its start and the
// count the next write's file carries; and whether this CPU's file still needs the values
// captured last (a save, or its own rejoin). None of them feeds a shared word: the task's pace
// differs from CPU to CPU, and a rejoined CPU alone writes its file.
int32_t g_trigger = 0;
int32_t g_done = 0;
int32_t g_write_result = 0;
int32_t g_task_count = 0;
float g_task_stored[kCmSlots] = {};
int32_t g_write_count = 0;
bool g_wanted = false;

}  // namespace

// The NV-log task works on the request and values as the transfer hands them down, and on its
// own words. The shared words start from the file here already, before the rate groups run;
// once the CPUs have voted their files at start they take the voted values and count instead.
void condmon_nv_bind() {
    // The task takes each set of eleven words as one array.
    for (int k = 1; k < kCmSlots; ++k) {
        if (kLogDown[0].addr() + k != kLogDown[k].addr() || kStored[0].addr() + k != kStored[k].addr()) {
            KZLogMsg("COND_MON.NV_MEM_LOG: logged words not in sequence, NV log not bound\n");
            return;
        }
    }
    for (int k = 0; k < kCmSlots; ++k) kStored[k].set(EEget(k));
    NV_MEM_LOG::COUNT.set(static_cast<int32_t>(EEget(-1)));
    g_trigger = g_done = 0;
    g_write_count = 0;
    g_wanted = false;
    nvlog_block = {&g_trigger,         &g_done,       &g_write_result,
                   kLogDown[0].addr(), g_task_stored, &g_task_count,
                   &g_write_count,     kStored[0].addr(), NV_MEM_LOG::COUNT.addr()};
}

// Power-up pulse, then the capture: on a save pulse (after power-up) or a change of the R80
// CPU-good mask the eleven values are taken once per trigger. A save re-bases the saved
// copies, counts on COUNT and sets TRIG while its pulse lasts; every CPU then writes its file.
// A CPU that has just rejoined (all three good, its bit missing from the previous mask) writes
// its own file as well. The decisions and every shared word come from shared state only (the
// mask, the save pulse, ARMED, TRIG, COUNT and the previous mask, which a rejoining CPU
// receives with the rest); the handshake with this CPU's task only follows them.
void condmon_nv_capture() {
    blk::one_shot(PWRUPOS::blk, 1, kCmPowerUp, 0, kCmDt80);
    NOTPWRUPOS::NOT.set(!PWRUPOS::ONE_SHOT.get());
    OKTOTRIG::AND.set(NOTPWRUPOS::NOT.get() && rd::R80::COND_MON::TRIGNV::ONE_SHOT.get());
    OKTOTRIGNV::B_NAME.set(OKTOTRIG::AND.get());
    if (!NV_MEM_LOG::B_ENABLE.get()) return;   // outputs and count hold

    // The task gets a request as it stood at the end of the last pass (the values to write came
    // down with this frame's transfer); the next request waits until the task has let go of the
    // last one.
    if (g_trigger == 1) {
        if (g_done == 1) g_trigger = 0;
    } else if (g_done == 0 && g_wanted) {
        g_wanted = false;
        g_trigger = 1;
    }

    const int32_t mask = rg_cpusgood(4);
    const bool save = OKTOTRIGNV::B_NAME.is1();
    if (!save) NV_MEM_LOG::TRIG.set(false);
    if (!save && mask == NVLogCpuGoodZ) {
        NV_MEM_LOG::st::ARMED.set(false);
    } else {
        if (!NV_MEM_LOG::st::ARMED.get() && !NV_MEM_LOG::TRIG.get()) {
            NV_MEM_LOG::st::ARMED.set(true);
            for (int k = 0; k < kCmSlots; ++k) kLog[k].set(kSlotIn[k].get());
            // Only a save re-bases the counters and totals (its reset follows); a capture on a
            // mask change alone leaves the saved copies, or the totals would count twice.
            if (save) {
                for (int k = 0; k < kCmSlots; ++k) kStored[k].set(kSlotIn[k].get());
                NV_MEM_LOG::TRIG.set(true);
                NV_MEM_LOG::COUNT.set(static_cast<int32_t>(static_cast<uint32_t>(NV_MEM_LOG::COUNT.get()) + 1u));
                g_wanted = true;
            } else if (mask == 7 && (NVLogCpuGoodZ & (1 << who_i_am)) == 0) {
                // The rejoined CPU's file takes the values captured here and the count the
                // others' files hold (COUNT came with the section it received).
                g_wanted = true;
            }
        }
        NVLogCpuGoodZ = mask;
    }
    if (g_wanted) g_write_count = NV_MEM_LOG::COUNT.get();
    for (int k = 0; k < kCmSlots; ++k) kOut[k].set(kStoredBack[k].get());
}

// Presets from the NV block's outputs; trip, periodic, rewrite and forced saves; the save
// pulse and the resets (power-up, rewrite, and a few seconds after each save).
void condmon_saves() {
    namespace r = rd::R160;
    RST_11::OUT_1.set(blk::real_to_int(r::COND_MON::NV_MEM_LOG::OUT_11.get()));
    RST_1::OUT_1.set(blk::real_to_int(r::COND_MON::NV_MEM_LOG::OUT_1.get()));
    RST_2::OUT_1.set(blk::real_to_int(r::COND_MON::NV_MEM_LOG::OUT_2.get()));
    RST_3::OUT_1.set(blk::real_to_int(r::COND_MON::NV_MEM_LOG::OUT_3.get()));
    RST_4::OUT_1.set(blk::real_to_int(r::COND_MON::NV_MEM_LOG::OUT_4.get()));
    RST_5::OUT_1.set(blk::real_to_int(r::COND_MON::NV_MEM_LOG::OUT_5.get()));

    WRITE::B_NAME.set(r::DATALOG_SLOW::TURB_TRIP::B_NAME.get());
    blk::real_compare(ABV_MIN::A_COMPARE.addr(), ABV_MIN::A_EQUAL.addr(), r::DATALOG_SLOW::SPEED::A_NAME.get(),
                      r::IFACE_IN_SPEED::IDLE_1::A_NAME.get(), 0.0f);
    SD_WRITE::AND.set(WRITE::B_NAME.get() && ABV_MIN::A_COMPARE.get());
    blk::delay_timer(WAIT4COUNT::blk, SD_WRITE::AND.raw(), kCmCountPulse, 0.0f, kCmDt);

    // Periodic save. Its timer restarts at 1.0 h (so the saves after the first come every
    // threshold - 1 h); a threshold at or below 1.0 h restarts it at 0, or the compare would
    // stay true and hold the save input at 1 for good.
    const float threshold = RSTNVTRIG::IN_2.get();
    blk::elapsed_time(NV_TRIG::blk, 1, LOOP1::ZMINUS1_B.raw(), kCmDt, kCmHourStep, threshold > 1.0f ? 1.0f : 0.0f);
    blk::real_compare(RSTNVTRIG::A_COMPARE.addr(), RSTNVTRIG::A_EQUAL.addr(), NV_TRIG::OUT_1.get(), threshold, 0.0f);

    // Rewrite: save at 1 s, reset from 2 s to 5 s, latch cleared after 6 s.
    const int32_t begin = BEGIN::LATCH.raw();
    blk::delay_timer(RSET_DELAY::blk, begin, 1.0f, 0.0f, kCmDt);
    blk::one_shot(NV_WRITE::blk, RSET_DELAY::DELAY.raw(), kCmRewriteSave, 0, kCmDt);
    blk::delay_timer(SAVE_DELAY::blk, begin, 2.0f, 0.0f, kCmDt);
    blk::one_shot(COUNT_CLR::blk, SAVE_DELAY::DELAY.raw(), kCmRewriteReset, 0, kCmDt);
    blk::delay_timer(END::blk, begin, kCmRewriteEnd, 0.0f, kCmDt);

    SAVE::OR.set(WAIT4COUNT::DELAY.get() || NV_WRITE::ONE_SHOT.get() || RSTNVTRIG::A_COMPARE.get() ||
                 SAVE::IN_4.get());
    const int32_t pwrup = r::COND_MON::PWRUPOS::ONE_SHOT.raw();
    blk::one_shot(TRIGNV::blk, SAVE::OR.raw(), TRIGNV::DLY_TIME.get(), pwrup, kCmDt);

    blk::delay_timer(TRIG_DLY::blk, pwrup, TRIG_DLY::DLY_TIME.get(), 0.0f, kCmDt);
    blk::one_shot(RST_DYN::blk, TRIGNV::ONE_SHOT.raw(), RST_DYN::DLY_TIME.get(), 0, kCmDt);
    blk::delay_timer(RESET_DLY::blk, RST_DYN::ONE_SHOT.raw(), RESET_DLY::DLY_TIME.get(), 0.0f, kCmDt);
    RSET::OR.set(TRIG_DLY::DELAY.get() || COUNT_CLR::ONE_SHOT.get() || RESET_DLY::DELAY.get() || RSET::IN_4.get());
    RESET::B_NAME.set(RSET::OR.get());
}

// The six counters; each takes its preset on the rising reset before it counts, so a count in
// the pass of the reset is kept.
void condmon_counters() {
    namespace r = rd::R160;
    const int32_t reset = RESET::B_NAME.raw();
    OSPD_IN::B_NAME.set(r::SHUTDOWNS::TRIPSD_LAT::SEL_11.get());
    blk::one_shot(OSPD_OS::blk, OSPD_IN::B_NAME.raw(), kCmCountPulse, 0, kCmDt);
    blk::counter(OSPD_CNT::blk, OSPD_OS::ONE_SHOT.raw(), reset, blk::int_to_real(RST_11::OUT_1.get()), 0.0f);

    SD_IN::B_NAME.set(r::DATALOG_SLOW::TURB_TRIP::B_NAME.get());
    blk::one_shot(SD_OS::blk, SD_IN::B_NAME.raw(), kCmCountPulse, 0, kCmDt);
    ABV_LVL1::AND.set(SD_OS::ONE_SHOT.get() && LOAD_LVL1::B_NAME.get());
    ABV_LVL2::AND.set(SD_OS::ONE_SHOT.get() && LOAD_LVL2::B_NAME.get());
    blk::counter(SDWLOAD1_CNT::blk, ABV_LVL1::AND.raw(), reset, blk::int_to_real(RST_4::OUT_1.get()), 0.0f);
    blk::counter(SDWLOAD2_CNT::blk, ABV_LVL2::AND.raw(), reset, blk::int_to_real(RST_5::OUT_1.get()), 0.0f);
    blk::counter(SD_CNT::blk, SD_OS::ONE_SHOT.raw(), reset, blk::int_to_real(RST_3::OUT_1.get()), 0.0f);

    START::B_NAME.set(r::START::RUN_CMD::LATCH_R.get() && r::SPDC::MIN_SPEED_REACHED::LATCH_R.get());
    HOT_START::B_NAME.set(r::MESSAGE_START::HOT_MESS::A_EQUAL.get());
    AND::AND.set(START::B_NAME.get() && HOT_START::B_NAME.get());
    blk::one_shot(HOTSTART_OS::blk, AND::AND.raw(), kCmCountPulse, 0, kCmDt);
    blk::counter(STARTS_HOT::blk, HOTSTART_OS::ONE_SHOT.raw(), reset, blk::int_to_real(RST_2::OUT_1.get()), 0.0f);
    blk::one_shot(START_OS::blk, START::B_NAME.raw(), kCmCountPulse, 0, kCmDt);
    blk::counter(START_TURB::blk, START_OS::ONE_SHOT.raw(), reset, blk::int_to_real(RST_1::OUT_1.get()), 0.0f);
}

// The slot values: last pass's counts, or the entered prior counts while a rewrite shows them;
// the peaks start again from 0 with a rewrite.
void condmon_prior_counts() {
    namespace r = rd::R160;
    const bool rewrite = WRITE_OS::ONE_SHOT.get();
    struct Slot {
        IntIn prior_in;
        Real prior;
        Real sel;
        RealIn last;
        Real count;
        Real display;
    };
    const Slot slots[] = {
        {PRIORCNT1::IN_1, PRIORCNT1::OUT_1, SEL_CNT_1::A_SW, WAIT_CNT_1::ZMINUS1, COUNT_1::A_NAME, STRT_TURB::A_NAME},
        {PRIORCNT2::IN_1, PRIORCNT2::OUT_1, SEL_CNT_2::A_SW, WAIT_CNT_2::ZMINUS1, COUNT_2::A_NAME, STRTS_HOT::A_NAME},
        {PRIORCNT3::IN_1, PRIORCNT3::OUT_1, SEL_CNT_3::A_SW, WAIT_CNT_3::ZMINUS1, COUNT_3::A_NAME, SD_NUM::A_NAME},
        {PRIORCNT4::IN_1, PRIORCNT4::OUT_1, SEL_CNT_4::A_SW, WAIT_CNT_4::ZMINUS1, COUNT_4::A_NAME, SDLOAD1_NUM::A_NAME},
        {PRIORCNT5::IN_1, PRIORCNT5::OUT_1, SEL_CNT_5::A_SW, WAIT_CNT_5::ZMINUS1, COUNT_5::A_NAME, SDLOAD2_NUM::A_NAME},
        {PRIORCNT11::IN_1, PRIORCNT11::OUT_1, SEL_CNT_11::A_SW, WAIT_CNT_11::ZMINUS1, COUNT_11::A_NAME,
         OSPD_NUM::A_NAME},
    };
    for (const Slot& s : slots) {
        s.prior.set(blk::int_to_real_block(s.prior_in.get()));
        s.sel.set(rewrite ? s.prior.get() : s.last.get());
        s.count.set(s.sel.get());
        s.display.set(s.sel.get());
    }
    PEAK_ACCEL::A_SW.set(rewrite ? 0.0f : r::ACCEL::MAX_RATE::A_NAME.get());
    PEAK_SPD::A_SW.set(rewrite ? 0.0f : r::OSPD::SPEED_HOLD::HSS_BUS.get());
}

// Totals 2 and 3 take the entered hours while a rewrite shows them (total 1 is selected with
// the rewrite command); whole hours of each for display.
void condmon_hours_select() {
    const bool rewrite = WRITE_OS::ONE_SHOT.get();
    TRUNLDSET::A_NAME.set(TRUNLDSET::IN.get());
    TRUNLD2SET::A_NAME.set(TRUNLD2SET::IN.get());
    SEL_TMR_2::A_SW.set(rewrite ? TRUNLDSET::A_NAME.get() : WAIT_TMR_2::ZMINUS1.get());
    SEL_TMR_3::A_SW.set(rewrite ? TRUNLD2SET::A_NAME.get() : WAIT_TMR_3::ZMINUS1.get());
    RLDIHOURS::OUT_1.set(blk::real_to_int(SEL_TMR_2::A_SW.get()));
    RLD2IHOURS::OUT_1.set(blk::real_to_int(SEL_TMR_3::A_SW.get()));
    RHOURS::OUT_1.set(blk::int_to_real_block(RIHOURS::OUT_1.get()));
    RLDHOURS::OUT_1.set(blk::int_to_real_block(RLDIHOURS::OUT_1.get()));
    RLD2HOURS::OUT_1.set(blk::int_to_real_block(RLD2IHOURS::OUT_1.get()));
    TRUNHRS::A_NAME.set(RHOURS::OUT_1.get());
    TRUNLDHRS::A_NAME.set(RLDHOURS::OUT_1.get());
    TRUNLD2HRS::A_NAME.set(RLD2HOURS::OUT_1.get());
}

namespace {

struct Total {
    const blk::ElapsedTimeBlock& accum;
    int32_t run;
    Timer elap;
    Real seconds;
    Real calc;
    RealIn base;
    Real in_seconds;
    Timer as_time;
    blk::TimeFieldsOut hms;
    Real minutes;
};

// Accumulate (the reset wins), total = seconds / 3600 + the loaded base, and the minutes of
// the hour through the calendar conversion of the total in seconds.
void run_total(const Total& t) {
    blk::elapsed_time(t.accum, t.run, RESET::B_NAME.raw(), kCmDt, kCmHourStep);
    t.seconds.set(blk::time_to_real(t.elap.get()));
    float hours = t.seconds.get() / 3600.0f + t.base.get();
    blk::store_finite(t.calc.addr(), hours);
    t.in_seconds.set(t.calc.get() * 3600.0f);
    t.as_time.set(blk::real_to_time(t.in_seconds.get()));
    blk::time_to_fields(t.hms, t.as_time.get());
    t.minutes.set(*t.hms.MIN);
}

}  // namespace

void condmon_hours_all() {
    namespace r = rd::R160;
    const float speed = r::DATALOG_SLOW::SPEED::A_NAME.get();
    blk::real_compare(app::NV_MEM::ABV_IDLE::A_COMPARE.addr(), app::NV_MEM::ABV_IDLE::A_EQUAL.addr(), speed,
                      r::DATALOG_SLOW::MIN_GOV::A_NAME.get(), 0.0f);
    const bool above = app::NV_MEM::ABV_IDLE::A_COMPARE.get();
    TURB_RUN::AND.set(above && TURB_RUN::IN_2.get());
    TURB_RUNLD::AND.set(above && LOAD_LVL1::B_NAME.get());
    TURB_RUNLD2::AND.set(above && LOAD_LVL2::B_NAME.get());
    run_total({TRUNACCUM::blk, TURB_RUN::AND.raw(), TRUNACCUM::ELAP_TIME, TRUNANALOG::T_TO_AN, TRUNCALC::CALCULATE,
               r::COND_MON::NV_MEM_LOG::OUT_6, TRUNCVTBK::MULTIPLY, TRUNTOTIME::A_TO_T,
               {TRUN_HMS::YEAR.addr(), TRUN_HMS::MONTH.addr(), TRUN_HMS::DAY.addr(), TRUN_HMS::HOUR.addr(),
                TRUN_HMS::MIN.addr(), TRUN_HMS::SEC.addr(), TRUN_HMS::MICROSEC.addr()},
               TRUNMINS::A_NAME});
}

void condmon_hours_load() {
    namespace r = rd::R160;
    run_total({TRUNLDACCUM::blk, TURB_RUNLD::AND.raw(), TRUNLDACCUM::ELAP_TIME, TRUNLD::T_TO_AN,
               TRUNLDCALC::CALCULATE, r::COND_MON::NV_MEM_LOG::OUT_7, TRUNCVTBK2::MULTIPLY, TRUNLDTOTIME::A_TO_T,
               {TRUNLD_HMS::YEAR.addr(), TRUNLD_HMS::MONTH.addr(), TRUNLD_HMS::DAY.addr(), TRUNLD_HMS::HOUR.addr(),
                TRUNLD_HMS::MIN.addr(), TRUNLD_HMS::SEC.addr(), TRUNLD_HMS::MICROSEC.addr()},
               TRUNLDMINS::A_NAME});
    run_total({TRUNLD2ACCUM::blk, TURB_RUNLD2::AND.raw(), TRUNLD2ACCUM::ELAP_TIME, TRUNLD2::T_TO_AN,
               TRUNLD2CALC::CALCULATE, r::COND_MON::NV_MEM_LOG::OUT_8, TRUNCVTBK3::MULTIPLY, TRUNLD2TOTIME::A_TO_T,
               {TRUNLD2_HMS::YEAR.addr(), TRUNLD2_HMS::MONTH.addr(), TRUNLD2_HMS::DAY.addr(),
                TRUNLD2_HMS::HOUR.addr(), TRUNLD2_HMS::MIN.addr(), TRUNLD2_HMS::SEC.addr(),
                TRUNLD2_HMS::MICROSEC.addr()},
               TRUNLD2MINS::A_NAME});
}

}  // namespace app::COND_MON
