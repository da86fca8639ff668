// Speed reference sequence chart (chart A, R80) and controlled-variable chart (chart B, R160).
//
// Every step evaluates its transitions from the step flags of the previous recomputation (the
// frame recomputes SFC_STEP at the end of the R80 and R160 passes), so the order of the steps
// within a pass does not matter and at most one step change happens per pass. A condition is
// written only when it is computed: a gated condition keeps its last value while ST_ENABLE is
// 0 (the chart has been in A08 for 0.2 s or more).
#include <array>
#include <cstddef>

#include "appgen/sheets/SPDC.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SPDC {
namespace {


namespace r = ::app::rd::R80;
namespace s = ::app::rd::R160;

// The raw word: steps and timers take a condition as true only when it equals 1.
int32_t w(BoolIn b) { return *b.addr(); }

// A condition computed in this pass.
void cond(Bool b_action, Int act_out, bool v) {
    b_action.set(v);
    // This marks that the action was evaluated in some pass, not that the condition is true. It is
    // written 1 for a false v as well, and neither cond nor gated ever sets it back to 0.
    act_out.set(1);
}
// A gated condition: computed only while the start conditions are enabled.
void gated(Bool b_action, Int act_out, bool v) {
    // With the gate closed neither output is touched, so a condition frozen at 1 would stay 1.
    // Nearly all gated conditions therefore carry a "not A08" term: the gate stays open for a
    // short time after A08 starts, the passes in that time compute them as 0, and 0 is what is
    // then kept. Keep that term when adding a gated condition that must not stay set during A08.
    if (ST_ENABLE::NOT.get()) cond(b_action, act_out, v);
}

// One step: TRAN_k = 1 for the first condition k equal to 1, else the stay flag.
template <std::size_t N>
void step(const blk::SfcStepBlock& b, const std::array<int32_t, N>& c, float dt) {
    // The order of the array is the priority, since the first entry equal to 1 wins. Wherever a
    // step has a shutdown entry it stands first, so a shutdown beats any other condition true in
    // the same pass. The number k counts entries, not the digits in a condition's name: A07 has no
    // C6, so A07_C7 is its sixth entry.
    blk::sfc_step(b, c, dt);
}

// A comparison "reached": the relation holds or the operands are equal.
bool reached(BoolIn cmp, BoolIn eq) { return cmp.get() || eq.get(); }

// The order of the operands sets the direction of the test: the flag tells whether in1 is above
// in2, and equality is reported separately. Swapping the arguments at a call reverses the meaning
// of every condition built on it.
void chart_compare(Bool a_compare, Bool a_equal, float in1, float in2) {
    blk::real_compare(a_compare.addr(), a_equal.addr(), in1, in2, 0.0f);
}

// Shared terms of the conditions, read once per pass.
bool a08() { return A08_STEP::SFC_STEP.is1(); }
bool halt() { return r::AUTO_SEQ::HALT::AND.get(); }
bool csd() { return r::IFACE_OUT_START::CSD_SEQ_ENABLED::B_NAME.get(); }
bool auto_seq_not() { return r::IFACE_IN_START::AUTO_SEQ_NOT::NOT.get(); }
bool frc_tomin() { return r::CRIT_SPD::FRC_TOMIN::B_ACTION.get(); }
bool no_idle() { return r::SPDC::NO_IDLE::AND.get(); }

}  // namespace

// Gate of the start conditions: closed once A08 has been active for 0.2 s.
void spdchart_gate() {
    // This has to run before the conditions, because gated tests the result in the same pass. The
    // off-delay is 0, so the gate opens again in the first pass that sees A08 inactive, and the
    // frozen conditions are then computed afresh.
    blk::delay_timer(DLY_BEAN::blk, A08_STEP::SFC_STEP.get(), DLY_BEAN::DLY_TIME.get(), 0.0f,
                     ::blk::DT_R80);
    // spdref_levels_holds also reads this flag: the idle 1 hold timer keeps all its values while
    // the gate is closed, whereas the idle 2 and idle 3 timers go on running.
    ST_ENABLE::NOT.set(!DLY_BEAN::DELAY.is1());
}

// Shutdown inputs, delay timers, start pulses, comparisons and composite flags.
void spdchart_inputs() {
    // The shutdown word is read once and copied to all steps, so they all act on the same value in
    // a pass. The copy is true only for a word of exactly 1, the same rule the steps apply to
    // their conditions.
    const int32_t sd = w(r::SHUTDOWNS::ANY_SD::B_NAME);
    for (Bool b : {A00_SD::B_NAME, A00ASD::B_NAME, A01_SD::B_NAME, A02ASD::B_NAME, A02_SD::B_NAME,
                   A03_SD::B_NAME, A04_SD::B_NAME, A05_SD::B_NAME, A06_SD::B_NAME, A07_SD::B_NAME,
                   A08_SD::B_NAME, A09_SD::B_NAME, A10_SD::B_NAME, A11_SD::B_NAME, A12_SD::B_NAME,
                   Z01_SD::B_NAME})
        b.set(sd == 1);

    // The on-delay is 0 and the off-delay is NEG_DTIME, so the output follows a shutdown at once
    // and outlasts it by that time. Z00_C1 is its inverse, so the tripped step is left only after
    // the shutdown has been gone for NEG_DTIME.
    blk::delay_timer(DLY_Z00_C1::blk, sd, 0.0f, DLY_Z00_C1::NEG_DTIME.get(), ::blk::DT_R80);
    // This keeps a reference move in force for NEG_DTIME after it ends. During that time A02AC9,
    // A08_C5 and A08_C6 ignore an idle pulse.
    blk::delay_timer(DLY_MOVE::blk, r::SPDC::MV_REF::OR.get(), 0.0f, DLY_MOVE::NEG_DTIME.get(),
                     ::blk::DT_R80);
    // The idle request must last for DLY_TIME before A07_C5 can act on it, so a short request does
    // not end the ramp to rated.
    blk::delay_timer(DLY_ILDE::blk, r::IDLE_RATE::IDLE::AND.get(), DLY_ILDE::DLY_TIME.get(), 0.0f,
                     ::blk::DT_R80);
    blk::delay_timer(DLY_QUIT::blk, r::IFACE_OUT_START::CSD_DISABLED::B_NAME.get(),
                     DLY_QUIT::DLY_TIME.get(), 0.0f, ::blk::DT_R80);
    // The output stays true for NEG_DTIME after the test enable drops, and A10_C5 is blocked until
    // it clears.
    blk::delay_timer(DLY_OFF::blk, r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get(), 0.0f,
                     DLY_OFF::NEG_DTIME.get(), ::blk::DT_R80);

    // Start from standstill or restart while rolling.
    chart_compare(SPD_GT_IDL::A_COMPARE, SPD_GT_IDL::A_EQUAL, r::IFACE_IN_SPEED::SPEED::A_NAME.get(),
            r::MPU_OVRD::MIN_LVL_1::ADD.get());
    // This is the exact inverse of the comparison, so a start pulse sets exactly one of STRT and
    // RSTRT, never both and never neither. A speed equal to the threshold counts as standstill and
    // gives STRT.
    SPD_LE_IDL::NOT.set(!SPD_GT_IDL::A_COMPARE.get());
    const bool pulse = r::START::PULSE::ONE_SHOT.get();
    STRT::AND.set(pulse && SPD_LE_IDL::NOT.get());
    RSTRT::AND.set(pulse && SPD_GT_IDL::A_COMPARE.get());

    // The chart's own comparisons of the reference (R40 value at this frame's start).
    const float ref = r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get();
    const float idle1 = r::IFACE_IN_SPEED::IDLE_1::A_NAME.get();
    chart_compare(CP_MINCTRL::A_COMPARE, CP_MINCTRL::A_EQUAL, idle1, ref);
    // COMP_MN compares idle 1 with the reference plus an offset, where CP_MINCTRL uses the bare
    // reference. With an offset of 5 and a reference of 995, idle 1 is compared with 1000. A02AC3B
    // ignores the equal flag, so an idle 1 of exactly 1000 does not set it.
    ADD_OFSET::ADD.set(ref + ADD_OFSET::IN_2.get());
    chart_compare(COMP_MN::A_COMPARE, COMP_MN::A_EQUAL, idle1, ADD_OFSET::ADD.get());
    chart_compare(COMP_L2::A_COMPARE, COMP_L2::A_EQUAL, r::IFACE_IN_SPEED::IDLE_2::A_NAME.get(), ref);
    chart_compare(COMP_L3::A_COMPARE, COMP_L3::A_EQUAL, r::IFACE_IN_SPEED::IDLE_3::A_NAME.get(), ref);
    chart_compare(COMP_MINGO::A_COMPARE, COMP_MINGO::A_EQUAL, r::IFACE_IN_SPEED::MIN_GOV::A_NAME.get(),
            ref);
    chart_compare(SR__GE_MXG::A_COMPARE, SR__GE_MXG::A_EQUAL, r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get(),
            ref);
    HHOR_EQUAL::OR.set(reached(SR__GE_MXG::A_COMPARE, SR__GE_MXG::A_EQUAL));
    AND_NORBAC::AND.set(r::IDLE_RATE::IDLE::AND.get() && r::IDLE_RATE::NO_RBACK::B_NAME.get());
    // A08_C2 is blocked by this flag, so the overspeed test can be entered from A08 only while
    // chart B is in step B00.
    NOPERM::NOT.set(!r::SPDC::B00_STEP::SFC_STEP.is1());

    // Hold steps: leave an idle once its hold time has run and the idle is ready.
    const bool tmr1 = r::SPDC::A02_TMR::B_ACTION.get();
    // The three timers and their reached and reset flags are updated by spdref_levels_holds, which
    // must run before these conditions. The timers follow latches, so a hold time can go on
    // running after the reference has left its level.
    const bool tmr2 = r::SPDC::A04_TMR::B_ACTION.get();
    const bool tmr3 = r::SPDC::A06_TMR::B_ACTION.get();
    const bool use2 = r::IFACE_IN_SPEED::USE_IDLE_2::B_NAME.get();
    const bool use23 = r::IFACE_IN_SPEED::USE_IDLE_2_3::B_NAME.get();
    const bool ready1 = r::START_TEMP::IDLE1_READY_USED::B_SW.get();
    const bool ready2 = r::START_TEMP::IDLE2_READY_USED::B_SW.get();
    const bool ready3 = r::START_TEMP::IDLE3_READY_USED::B_SW.get();
    // These terms are not exclusive; the order in step A02 picks the nearest target. With timer 1
    // done, idle 1 ready and both further idles in use, all three A02 terms are true and A02_C2,
    // for idle 2, wins. With neither in use only A02_RATED is true.
    A02_LVL_2::AND.set(tmr1 && use2 && ready1);
    A02_LVL_3::AND.set(tmr1 && use23 && ready1);
    A02_RATED::AND.set(tmr1 && ready1);
    A04_LVL_3::AND.set(tmr2 && use23 && ready2);
    A04_RATED::AND.set(tmr2 && ready2);
    A06_RATED::AND.set(tmr3 && ready3);

    // A12: resume towards the next idle, or rated, from where the reference stands.
    A12_LVL_2::AND.set(tmr1 && use2 && ready1);
    // The upper end of each band includes equality and the lower end does not. With idles at 1000,
    // 2000 and 3000, a reference of 1000 is in no band, 1500 and 2000 belong to the band for idle
    // 2, and 2500 and 3000 to the band for idle 3.
    LT_L2_OR::OR.set(reached(r::SPDC::LT_L2::A_COMPARE, r::SPDC::LT_L2::A_EQUAL));
    LT_L2_GT_L1_TMR::AND.set(A12_LVL_2::AND.get() && LT_L2_OR::OR.get() &&
                             r::SPDC::GT_L1::A_COMPARE.get());
    A12_LVL_3::AND.set(tmr2 && use23 && ready2);
    LT_L3_OR::OR.set(reached(r::SPDC::LT_L3::A_COMPARE, r::SPDC::LT_L3::A_EQUAL));
    LT_L3_GT_L2_TMR::AND.set(A12_LVL_3::AND.get() && LT_L3_OR::OR.get() &&
                             r::SPDC::GT_L2::A_COMPARE.get());
    // The two selects pick the timer of the last idle in use. With idle 2 in use but not idle 3,
    // AS_2_IDLES takes timer 2 and AS_3_IDLES passes it on; with neither in use, timer 1 gets
    // through. The ready flag of idle 3 is required in each of these cases.
    AS_2_IDLES::B_SW.set(use2 ? tmr2 : tmr1);
    AS_3_IDLES::B_SW.set(use23 ? tmr3 : AS_2_IDLES::B_SW.get());
    A12_RATED::AND.set(AS_3_IDLES::B_SW.get() && ready3);
    LT_MG_OR::OR.set(reached(r::SPDC::LT_MIN_GOV::A_COMPARE, r::SPDC::LT_MIN_GOV::A_EQUAL));
    // Only the upper bound is tested here, so this can be true below idle 3 too. A12_C7 stands
    // after A12_C5 and A12_C6 in its step, which gives a resume towards a nearer idle precedence.
    LT_MG_GT_L3_TMR::AND.set(A12_RATED::AND.get() && LT_MG_OR::OR.get());
}

// Z01: controlled stop in progress.
void spdchart_z01() {
    // The stop conditions use cond rather than gated, because a controlled stop can begin in A08,
    // when the gate is closed and gated conditions are no longer computed. The reset pin overrides
    // both inputs.
    cond(Z01_C2::B_ACTION, Z01_C2::ACT_OUT,
         (r::CNTRL_STOP::Z_HPRPLIM::ZMINUS1_B.get() || Z01_C2::IN_2.get()) && !Z01_C2::RST_1.get());
    cond(Z01_C3::B_ACTION, Z01_C3::ACT_OUT, DLY_QUIT::DELAY.get() && !Z01_C3::RST_1.get());
    step<3>(Z01_STEP::blk,
            {w(Z01_SD::B_NAME), w(Z01_C2::B_ACTION), w(Z01_C3::B_ACTION)}, ::blk::DT_R80);
}

// Z00 (tripped) and A00 (ready to start).
void spdchart_z00_a00() {
    // Z00 has no shutdown entry: the end of the shutdown, plus the off-delay, is the very thing it
    // waits for.
    cond(Z00_C1::B_ACTION, Z00_C1::ACT_OUT, !DLY_Z00_C1::DELAY.get());
    step<1>(Z00_STEP::blk,
            {w(Z00_C1::B_ACTION)}, ::blk::DT_R80);

    // The start inhibit blocks both ways out of A00, from standstill and while rolling. Since STRT
    // and RSTRT exclude each other, the order of the two entries does not affect the result.
    const bool inh = r::IFACE_OUT_START::STRT_INH::B_NAME.get();
    cond(A00_C2::B_ACTION, A00_C2::ACT_OUT, STRT::AND.get() && !(inh || A00_C2::RST_2.get()));
    cond(A00_C3::B_ACTION, A00_C3::ACT_OUT, RSTRT::AND.get() && !(inh || A00_C3::RST_2.get()));
    step<3>(A00_STEP::blk,
            {w(A00_SD::B_NAME), w(A00_C2::B_ACTION), w(A00_C3::B_ACTION)}, ::blk::DT_R80);
}

// A00A: started while rolling; waits for the valve ramp to release and the run command.
void spdchart_a00a() {
    gated(A00AC2::B_ACTION, A00AC2::ACT_OUT, csd() && !a08());
    // Both delays come from spdchart_r160_flags and may be one R160 frame old. DLY_ON is true once
    // Z_HPRP has been off for its delay. DLY_OUT stays true for its off-delay after the run
    // command appears, so the command must have stood for that long before the step is left.
    gated(A00AC3::B_ACTION, A00AC3::ACT_OUT,
          r::SPDC::DLY_ON::DELAY.get() && !(a08() || r::SPDC::DLY_OUT::DELAY.get()));
    step<3>(A00ASTEP::blk,
            {w(A00ASD::B_NAME), w(A00AC2::B_ACTION), w(A00AC3::B_ACTION)}, ::blk::DT_R80);
}

// A01 (ramp to idle 1), A02A (halted), A02 (hold at idle 1), A03 (ramp to idle 2).
void spdchart_a01_a03() {
    const bool a8 = a08(), hlt = halt(), c = csd(), asn = auto_seq_not(), noid = no_idle();
    const bool z_hprp = r::SPDC::Z_HPRP::ZMINUS1_B.get();
    const bool ge_l1 = reached(r::SPDC::SR__GE_L1::A_COMPARE, r::SPDC::SR__GE_L1::A_EQUAL);

    // Z_HPRP blocks the normal end of the ramp to idle 1, even when the reference has reached the
    // level. A01_C5 does not test it.
    gated(A01_C2::B_ACTION, A01_C2::ACT_OUT, ge_l1 && !(z_hprp || noid || a8));
    // Implied by A01_C2, so never taken; kept as the chart has it.
    gated(A01_C3::B_ACTION, A01_C3::ACT_OUT,
          ge_l1 && !(z_hprp || r::AUTO_SEQ::CONTINUE::LATCH_R.get() || noid || asn || a8));
    gated(A01_C4::B_ACTION, A01_C4::ACT_OUT, c && !a8);
    // This leaves the ramp without waiting for idle 1, either because no idle is used or because
    // rated is latched and has priority. It is held off while A00 is still active.
    gated(A01_C5::B_ACTION, A01_C5::ACT_OUT,
          (noid || r::SPDC::AND_RATED::AND.get()) && !(a8 || A00_STEP::SFC_STEP.is1()));
    step<5>(A01_STEP::blk,
            {w(A01_SD::B_NAME), w(A01_C2::B_ACTION), w(A01_C3::B_ACTION), w(A01_C4::B_ACTION),
             w(A01_C5::B_ACTION)},
            ::blk::DT_R80);

    gated(A02AC2::B_ACTION, A02AC2::ACT_OUT,
          reached(r::SPDC::SR__GE_MNG::A_COMPARE, r::SPDC::SR__GE_MNG::A_EQUAL) && !a8);
    // Several of the following conditions can be true at once, and the list order then selects the
    // nearest level at or above the reference. With idles at 1000, 2000 and 3000, all in use, and
    // a reference of 1500, A02AC3A is false while the tests for idle 2 and idle 3 are both true,
    // and A02AC4 comes first.
    gated(A02AC3A::B_ACTION, A02AC3A::ACT_OUT,
          reached(CP_MINCTRL::A_COMPARE, CP_MINCTRL::A_EQUAL) && !(a8 || asn || hlt));
    // Unlike A02AC3A, this also acts during a halt and without the automatic sequence.
    gated(A02AC3B::B_ACTION, A02AC3B::ACT_OUT, COMP_MN::A_COMPARE.get() && !a8);
    gated(A02AC4::B_ACTION, A02AC4::ACT_OUT,
          reached(COMP_L2::A_COMPARE, COMP_L2::A_EQUAL) &&
              !(r::SPDC::NO_L2::NOT.get() || hlt || asn || a8));
    gated(A02AC5::B_ACTION, A02AC5::ACT_OUT,
          reached(COMP_L3::A_COMPARE, COMP_L3::A_EQUAL) &&
              !(r::SPDC::NO_L3::NOT.get() || hlt || asn || a8));
    // Going on to rated is blocked by an idle request and not by a missing automatic sequence, in
    // contrast to the conditions for idle 2 and idle 3 above.
    gated(A02AC6::B_ACTION, A02AC6::ACT_OUT,
          reached(COMP_MINGO::A_COMPARE, COMP_MINGO::A_EQUAL) &&
              !(r::IDLE_RATE::IDLE::AND.get() || hlt || a8));
    gated(A02AC7::B_ACTION, A02AC7::ACT_OUT, c && !a8);
    gated(A02AC9::B_ACTION, A02AC9::ACT_OUT,
          r::IDLE_RATE::IDLE_PLS::OR.get() &&
              !(r::IDLE_RATE::NO_RBACK::B_NAME.get() || a8 || DLY_MOVE::DELAY.get()));
    // The forced move to minimum is computed with cond in every step that has it, so it stays
    // current while the gate is closed. Here it stands last and yields to any other true
    // condition.
    cond(A02AC10::B_ACTION, A02AC10::ACT_OUT, frc_tomin());
    step<10>(A02ASTEP::blk,
             {w(A02ASD::B_NAME), w(A02AC2::B_ACTION), w(A02AC3A::B_ACTION), w(A02AC3B::B_ACTION),
              w(A02AC4::B_ACTION), w(A02AC5::B_ACTION), w(A02AC6::B_ACTION), w(A02AC7::B_ACTION),
              w(A02AC9::B_ACTION), w(A02AC10::B_ACTION)},
             ::blk::DT_R80);

    gated(A02_C2::B_ACTION, A02_C2::ACT_OUT, A02_LVL_2::AND.get() && !(asn || a8 || hlt));
    gated(A02_C3::B_ACTION, A02_C3::ACT_OUT, A02_LVL_3::AND.get() && !(asn || a8 || hlt));
    gated(A02_C4::B_ACTION, A02_C4::ACT_OUT, A02_RATED::AND.get() && !(asn || a8));
    gated(A02_C5::B_ACTION, A02_C5::ACT_OUT, hlt && !(asn || a8));
    gated(A02_C6::B_ACTION, A02_C6::ACT_OUT, c && !(A02_C6::RST_1.get() || a8));
    gated(A02_C7::B_ACTION, A02_C7::ACT_OUT, r::IDLE_RATE::RATED::LATCH_R.get() && !a8);
    // An overspeed entry or a move of the reference by another source ends the hold at idle 1,
    // whether or not its timer has run out.
    gated(A02_C8::B_ACTION, A02_C8::ACT_OUT,
          (r::ENTR_SETPT::IN_OVRSPD::B_SW.get() || r::SPDC::MV_REF::OR.get() ||
           A02_C8::IN_3.get()) &&
              !a8);
    gated(A02_C9::B_ACTION, A02_C9::ACT_OUT, noid && !a8);
    step<9>(A02_STEP::blk,
            {w(A02_SD::B_NAME), w(A02_C2::B_ACTION), w(A02_C3::B_ACTION), w(A02_C4::B_ACTION),
             w(A02_C5::B_ACTION), w(A02_C6::B_ACTION), w(A02_C7::B_ACTION), w(A02_C8::B_ACTION),
             w(A02_C9::B_ACTION)},
            ::blk::DT_R80);

    gated(A03_C2::B_ACTION, A03_C2::ACT_OUT,
          reached(r::SPDC::SR__GE_L2::A_COMPARE, r::SPDC::SR__GE_L2::A_EQUAL) && !a8);
    // Halt stands after the "reached" condition, so if the ramp reaches idle 2 in the same pass as
    // the halt, the ramp is taken as complete.
    gated(A03_C3::B_ACTION, A03_C3::ACT_OUT, hlt && !a8);
    gated(A03_C4::B_ACTION, A03_C4::ACT_OUT, (A03_C4::IN_1.get() || c) && !a8);
    cond(A03_C6::B_ACTION, A03_C6::ACT_OUT, frc_tomin());
    step<5>(A03_STEP::blk,
            {w(A03_SD::B_NAME), w(A03_C2::B_ACTION), w(A03_C3::B_ACTION), w(A03_C4::B_ACTION),
             w(A03_C6::B_ACTION)},
            ::blk::DT_R80);
}

// A04 .. A06 (idle 2 and 3), A07 (ramp to rated), A08 (in control), A09 and A10 (overspeed test).
void spdchart_a04_a10() {
    const bool a8 = a08(), hlt = halt(), c = csd(), frc = frc_tomin();

    // As in A02, both this and A04_RATED can be true and the order prefers idle 3. The
    // automatic-sequence flag is not tested in A04 or A06.
    gated(A04_C2::B_ACTION, A04_C2::ACT_OUT, A04_LVL_3::AND.get() && !a8);
    gated(A04_C3::B_ACTION, A04_C3::ACT_OUT, A04_RATED::AND.get() && !a8);
    gated(A04_C4::B_ACTION, A04_C4::ACT_OUT, hlt && !a8);
    gated(A04_C5::B_ACTION, A04_C5::ACT_OUT, c && !a8);
    cond(A04_C7::B_ACTION, A04_C7::ACT_OUT, frc);
    step<6>(A04_STEP::blk,
            {w(A04_SD::B_NAME), w(A04_C2::B_ACTION), w(A04_C3::B_ACTION), w(A04_C4::B_ACTION),
             w(A04_C5::B_ACTION), w(A04_C7::B_ACTION)},
            ::blk::DT_R80);

    gated(A05_C2::B_ACTION, A05_C2::ACT_OUT,
          reached(r::SPDC::SR__GE_L3::A_COMPARE, r::SPDC::SR__GE_L3::A_EQUAL) && !a8);
    gated(A05_C3::B_ACTION, A05_C3::ACT_OUT, hlt && !a8);
    gated(A05_C4::B_ACTION, A05_C4::ACT_OUT, (A05_C4::IN_1.get() || c) && !a8);
    cond(A05_C6::B_ACTION, A05_C6::ACT_OUT, frc);
    step<5>(A05_STEP::blk,
            {w(A05_SD::B_NAME), w(A05_C2::B_ACTION), w(A05_C3::B_ACTION), w(A05_C4::B_ACTION),
             w(A05_C6::B_ACTION)},
            ::blk::DT_R80);

    gated(A06_C2::B_ACTION, A06_C2::ACT_OUT, A06_RATED::AND.get() && !a8);
    gated(A06_C3::B_ACTION, A06_C3::ACT_OUT, hlt && !a8);
    gated(A06_C4::B_ACTION, A06_C4::ACT_OUT, (A06_C4::IN_1.get() || c) && !a8);
    cond(A06_C6::B_ACTION, A06_C6::ACT_OUT, frc);
    step<5>(A06_STEP::blk,
            {w(A06_SD::B_NAME), w(A06_C2::B_ACTION), w(A06_C3::B_ACTION), w(A06_C4::B_ACTION),
             w(A06_C6::B_ACTION)},
            ::blk::DT_R80);

    const bool no_idl = r::SPDC::AND_NO_IDL::AND.get();
    const bool mv_ref = r::SPDC::MV_REF::OR.get();
    const bool ge_mng = r::SPDC::SR__GE_MNG::A_COMPARE.get();
    gated(A07_C2::B_ACTION, A07_C2::ACT_OUT, (A07_C2::IN_1.get() || c) && !a8);
    // This and several other A07 conditions are computed even with the gate closed, so they carry
    // their own A08 term to stay false while A08 is active.
    cond(A07_C3::B_ACTION, A07_C3::ACT_OUT,
         reached(r::SPDC::SR__GE_RAT::A_COMPARE, r::SPDC::SR__GE_RAT::A_EQUAL) && !(a8 || no_idl));
    // A07_C4 needs the reference above minimum governor and A07_C7 and A07_C8 need the opposite,
    // so a halt or a move sets one side only. Both flags come from the same comparison: with a
    // minimum governor of 3500, a compared value of 3600 allows A07_C4, while 3400 allows the
    // other two. Exactly 3500 counts as below, because the equal flag is not used.
    cond(A07_C4::B_ACTION, A07_C4::ACT_OUT,
         (mv_ref || hlt || r::SPDC::AND_NORB::AND.get()) &&
             !(r::SPDC::SR__LT_MNG::NOT.get() || a8 || no_idl));
    cond(A07_C5::B_ACTION, A07_C5::ACT_OUT,
         DLY_ILDE::DELAY.get() && !(r::IDLE_RATE::NO_RBACK::B_NAME.get() || a8));
    gated(A07_C7::B_ACTION, A07_C7::ACT_OUT, hlt && !(a8 || ge_mng));
    cond(A07_C8::B_ACTION, A07_C8::ACT_OUT, (mv_ref || AND_NORBAC::AND.get()) && !(a8 || ge_mng));
    cond(A07_C9::B_ACTION, A07_C9::ACT_OUT, frc);
    step<8>(A07_STEP::blk,
            {w(A07_SD::B_NAME), w(A07_C2::B_ACTION), w(A07_C3::B_ACTION), w(A07_C4::B_ACTION),
             w(A07_C5::B_ACTION), w(A07_C7::B_ACTION), w(A07_C8::B_ACTION), w(A07_C9::B_ACTION)},
            ::blk::DT_R80);

    const bool ospd_pls = r::OSPD::OSPD_PLS::B_ACTION.get();
    const bool ref_chk = r::OSPD::REF_CHK::AND.get();
    const bool or_dis = r::OSPD::OR_DISABLE::OR.get();
    const bool rem_act = r::SPDC::REM_ACT::NOT.get();
    const bool gen_brkr = r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.get();
    const bool idle_pls = r::IDLE_RATE::IDLE_PLS::OR.get();
    const bool dly_move = DLY_MOVE::DELAY.get();
    // Entering the test needs the pulse and none of three blocks: the reference check, the missing
    // chart B permission and the test disable.
    cond(A08_C2::B_ACTION, A08_C2::ACT_OUT, ospd_pls && !(ref_chk || NOPERM::NOT.get() || or_dis));
    cond(A08_C3::B_ACTION, A08_C3::ACT_OUT, (A08_C3::IN_1.get() || c) && !A08_C3::RST_1.get());
    // The two returns on an idle pulse differ in their blocks. This one ignores the remote and
    // generator breaker flags that stop A08_C6, and it comes first when both are true.
    cond(A08_C5::B_ACTION, A08_C5::ACT_OUT,
         idle_pls && !(r::IDLE_RATE::NO_PRIOR::NOT.get() || dly_move));
    cond(A08_C6::B_ACTION, A08_C6::ACT_OUT,
         idle_pls && !(r::IDLE_RATE::NO_RBACK::B_NAME.get() || rem_act || gen_brkr || dly_move));
    // A rated pulse does nothing once the reference is above rated, or while the remote or
    // generator breaker flag is set.
    cond(A08_C7::B_ACTION, A08_C7::ACT_OUT,
         r::IDLE_RATE::RATED_PLS::OR.get() &&
             !(r::SPDC::SR__GE_RAT::A_COMPARE.get() || rem_act || gen_brkr));
    cond(A08_C8::B_ACTION, A08_C8::ACT_OUT, frc);
    step<7>(A08_STEP::blk,
            {w(A08_SD::B_NAME), w(A08_C2::B_ACTION), w(A08_C3::B_ACTION), w(A08_C5::B_ACTION),
             w(A08_C6::B_ACTION), w(A08_C7::B_ACTION), w(A08_C8::B_ACTION)},
            ::blk::DT_R80);

    // A09's transition 2 is constant false: the chart has it, and it never fires.
    cond(A09_C2::B_ACTION, A09_C2::ACT_OUT, false);
    // The test step ends when the test is no longer enabled or is actively disabled. A09 and A10
    // have no entry for the forced move to minimum.
    cond(A09_C3::B_ACTION, A09_C3::ACT_OUT,
         (r::OSPD::DISABLED::NOT.get() || or_dis) && !A09_C3::RST_1.get());
    cond(A09_C4::B_ACTION, A09_C4::ACT_OUT, (A09_C4::IN_1.get() || c) && !A09_C4::RST_1.get());
    step<4>(A09_STEP::blk,
            {w(A09_SD::B_NAME), w(A09_C2::B_ACTION), w(A09_C3::B_ACTION), w(A09_C4::B_ACTION)},
            ::blk::DT_R80);

    cond(A10_C2::B_ACTION, A10_C2::ACT_OUT, HHOR_EQUAL::OR.get() && !A10_C2::RST_1.get());
    cond(A10_C3::B_ACTION, A10_C3::ACT_OUT, (A10_C3::IN_1.get() || c) && !A10_C3::RST_1.get());
    cond(A10_C5::B_ACTION, A10_C5::ACT_OUT,
         ospd_pls && !(ref_chk || DLY_OFF::DELAY.get() || or_dis));
    step<4>(A10_STEP::blk,
            {w(A10_SD::B_NAME), w(A10_C2::B_ACTION), w(A10_C3::B_ACTION), w(A10_C5::B_ACTION)},
            ::blk::DT_R80);
}

// A11 (ramp back to idle) and A12 (resumed after a halt).
void spdchart_a11_a12() {
    const bool a8 = a08(), hlt = halt(), c = csd();

    gated(A11_C2::B_ACTION, A11_C2::ACT_OUT, (A11_C2::IN_1.get() || c) && !a8);
    gated(A11_C3::B_ACTION, A11_C3::ACT_OUT, r::SPDC::MV_REF::OR.get() && !a8);
    gated(A11_C4::B_ACTION, A11_C4::ACT_OUT, r::IDLE_RATE::RATED_PLS::OR.get() && !a8);
    // Only exact equality ends the ramp back to idle. The reference comes down from above, where
    // "at or above idle 1" is true from the start, so using reached here would end the ramp in its
    // first pass.
    gated(A11_C6::B_ACTION, A11_C6::ACT_OUT, r::SPDC::SR__GE_L1::A_EQUAL.get() && !a8);
    gated(A11_C7::B_ACTION, A11_C7::ACT_OUT, no_idle() && !r::CRIT_SPD::CRIT_BAND::OR.get());
    step<6>(A11_STEP::blk,
            {w(A11_SD::B_NAME), w(A11_C2::B_ACTION), w(A11_C3::B_ACTION), w(A11_C4::B_ACTION),
             w(A11_C6::B_ACTION), w(A11_C7::B_ACTION)},
            ::blk::DT_R80);

    const bool asn = auto_seq_not();
    gated(A12_C2::B_ACTION, A12_C2::ACT_OUT, (A12_C2::IN_1.get() || c) && !a8);
    gated(A12_C3::B_ACTION, A12_C3::ACT_OUT, hlt && !a8);
    // In A12 the forced move to minimum stands ahead of the three resume conditions, unlike the
    // other steps, where it is last. Resuming must not win over it.
    cond(A12AC10::B_ACTION, A12AC10::ACT_OUT, frc_tomin());
    gated(A12_C5::B_ACTION, A12_C5::ACT_OUT,
          LT_L2_GT_L1_TMR::AND.get() && !(r::SPDC::NO_L2_W::NOT.get() || hlt || asn || a8));
    gated(A12_C6::B_ACTION, A12_C6::ACT_OUT,
          LT_L3_GT_L2_TMR::AND.get() && !(r::SPDC::NO_L3_W::NOT.get() || hlt || asn || a8));
    gated(A12_C7::B_ACTION, A12_C7::ACT_OUT,
          LT_MG_GT_L3_TMR::AND.get() && !(r::IDLE_RATE::IDLE::AND.get() || hlt || a8));
    step<7>(A12_STEP::blk,
            {w(A12_SD::B_NAME), w(A12_C2::B_ACTION), w(A12_C3::B_ACTION), w(A12AC10::B_ACTION),
             w(A12_C5::B_ACTION), w(A12_C6::B_ACTION), w(A12_C7::B_ACTION)},
            ::blk::DT_R80);
}

// The target handed to the speed reference ramp (highest-numbered true select wins) and its
// select STRT_SEQ. The step flags are still those this pass evaluated.
void spdchart_target() {
    const float low_idle = r::SPDC::NO_LOW_IDL::A_SW.get();
    const float z_setpoint = r::IFACE_OUT_SPEED::Z_SETPOINT::A_NAME.get();
    const float idle1 = r::IFACE_IN_SPEED::IDLE_1::A_NAME.get();
    const float idle2 = r::IFACE_IN_SPEED::IDLE_2::A_NAME.get();
    const float idle3 = r::IFACE_IN_SPEED::IDLE_3::A_NAME.get();
    // This is the target for A11: idle 1, or the SET_LOW1 value when no idle is used.
    SW_NO_IDLE::A_SW.set(no_idle() ? r::IFACE_IN_START::SET_LOW1::A_NAME.get() : idle1);
    // The target for a controlled stop is never above Z_SETPOINT, so a stop does not raise the
    // reference. With a low idle of 1000 and a Z_SETPOINT of 600 the target is 600.
    SEL_MIN::A_MIN.set(low_idle < z_setpoint ? low_idle : z_setpoint);

    // Flags and values are paired by position, so an entry added or moved in one array must be
    // added or moved in the other. Later entries override earlier ones: with A10 and the overspeed
    // test enable both true, OST_LIMIT replaces MAX_GOV, and Z01 in turn overrides a rated latch.
    const std::array<int32_t, 14> flag = {
        A01_STEP::SFC_STEP.is1(),
        A02_STEP::SFC_STEP.is1(),
        A03_STEP::SFC_STEP.is1(),
        A04_STEP::SFC_STEP.is1(),
        A05_STEP::SFC_STEP.is1(),
        A06_STEP::SFC_STEP.is1(),
        A07_STEP::SFC_STEP.is1(),
        A10_STEP::SFC_STEP.is1(),
        A11_STEP::SFC_STEP.is1(),
        r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get(),
        r::IFACE_OUT_LOAD::RTD_LTCH::B_NAME.get(),
        r::SPDC::EM_MINGOV::AND.get(),
        Z01_STEP::SFC_STEP.is1(),
        r::SPDC::GO_MINLOAD::OR.get(),
    };
    const std::array<float, 14> value = {
        low_idle,
        idle1,
        idle2,
        idle2,
        idle3,
        idle3,
        r::SPDC::RATED_SELD::A_SW.get(),
        r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get(),
        SW_NO_IDLE::A_SW.get(),
        r::IFACE_IN_SPEED::OST_LIMIT::A_NAME.get(),
        r::CNFG_SETPT::RATED::A_NAME.get(),
        r::CNFG_SETPT::MIN_GOV::A_NAME.get(),
        SEL_MIN::A_MIN.get(),
        r::MOD_SPD_SP::MIN_LOAD::ADD.get(),
    };
    // With no flag set, as in A08 with no override, the result is Z_SETPOINT.
    blk::priority_select<float>(SEL_SP::A_MUX_HSS.addr(), SEL_SP::INT_SEL.addr(), flag, value,
                                z_setpoint);

    // This list is not the same as the selector's flags. The overspeed test counts only together
    // with a raise command, through AND_OSPD, and GO_MINLOAD is left out, so on its own it changes
    // the target while STRT_SEQ stays 0.
    STRT_SEQ::OR.set(A01_STEP::SFC_STEP.is1() || A02_STEP::SFC_STEP.is1() ||
                     A03_STEP::SFC_STEP.is1() || A04_STEP::SFC_STEP.is1() ||
                     A05_STEP::SFC_STEP.is1() || A06_STEP::SFC_STEP.is1() ||
                     A07_STEP::SFC_STEP.is1() || Z01_STEP::SFC_STEP.is1() ||
                     r::SPDC::AND_OSPD::AND.get() || A10_STEP::SFC_STEP.is1() ||
                     A11_STEP::SFC_STEP.is1() || r::IFACE_OUT_LOAD::RTD_LTCH::B_NAME.get() ||
                     r::SPDC::EM_MINGOV::AND.get());
}

// R160 flags the chart A conditions read one R160 frame old.
void spdchart_r160_flags() {
    const bool z_hprp = s::SPDC::Z_HPRP::ZMINUS1_B.get();
    // These are the same two terms as AND_NORBAC, but evaluated in the R160 group. A07_C4 uses
    // this copy and A07_C8 the R80 one, so for a short time after a change the two can differ.
    AND_NORB::AND.set(s::IDLE_RATE::IDLE::AND.get() && s::IDLE_RATE::NO_RBACK::B_NAME.get());
    AND_NO_IDL::AND.set(s::SPDC::NO_IDLE::AND.get() && z_hprp);
    RATD_PRIOR::B_NAME.set(s::IFACE_IN_SPEED::RATED_PRIORITY::B_NAME.get());
    AND_RATED::AND.set(s::IDLE_RATE::RATED::LATCH_R.get() && RATD_PRIOR::B_NAME.get());
    NOT_HPRAMP::NOT.set(!z_hprp);
    // The timers in this function must be given the R160 time step, since they advance once per
    // R160 pass. The R80 step would make their delays run at the wrong speed.
    blk::delay_timer(DLY_ON::blk, NOT_HPRAMP::NOT.get(), DLY_ON::DLY_TIME.get(), 0.0f, ::blk::DT_R160);
    NO_START::NOT.set(!s::START::RUN_CMD::LATCH_R.get());
    blk::delay_timer(DLY_OUT::blk, NO_START::NOT.get(), 0.0f, DLY_OUT::NEG_DTIME.get(), ::blk::DT_R160);
    // Idle 2 and idle 3 that are not configured block both the hold at the level and the wait
    // for its timer.
    const bool use_l2 = s::IFACE_IN_SPEED::USE_IDLE_2::B_NAME.get();
    const bool use_l3 = s::IFACE_IN_SPEED::USE_IDLE_2_3::B_NAME.get();
    // The plain flags block A02AC4 and A02AC5 after a halt; the _W flags block the matching resume
    // conditions A12_C5 and A12_C6.
    NO_L2::NOT.set(!use_l2);
    NO_L2_W::NOT.set(!use_l2);
    NO_L3::NOT.set(!use_l3);
    NO_L3_W::NOT.set(!use_l3);
}

// Chart B: transition k of step Bnn is the condition RCTRL.Bnn_Ck of this R160 pass.
template <std::size_t N>
void chart_b_step(const blk::SfcStepBlock& b, const std::array<BoolIn, N>& cond) {
    std::array<int32_t, N> c{};
    // The raw word is copied rather than a bool, so the step can apply its rule that only a value
    // of exactly 1 is true.
    for (std::size_t k = 0; k < N; ++k) c[k] = cond[k].raw();
    step(b, c, ::blk::DT_R160);
}

// This must run after the RCTRL conditions of the pass have been computed, since it only reads
// them. Each step is paired with its own condition table, whose length sets the number of
// transitions, and the table order is the priority.
void spdchart_chart_b() {
    chart_b_step(B00_STEP::blk, kB00Cond);
    chart_b_step(B01_STEP::blk, kB01Cond);
    chart_b_step(B02_STEP::blk, kB02Cond);
    chart_b_step(B03_STEP::blk, kB03Cond);
    chart_b_step(B04_STEP::blk, kB04Cond);
    chart_b_step(B05_STEP::blk, kB05Cond);
    chart_b_step(B06_STEP::blk, kB06Cond);
    chart_b_step(B07_STEP::blk, kB07Cond);
    chart_b_step(B08_STEP::blk, kB08Cond);
    chart_b_step(B09_STEP::blk, kB09Cond);
}

}  // namespace app::SPDC
