// Routing of the analog outputs by function (R160): coil flags and the slot-5 dual-coil
// minimum, the used / force-active / force-setpoint buses (the highest-numbered output with a
// function wins) and the per-valve flags.
#include "appgen/sheets/A1_A05_AIO.h"
#include "appgen/sheets/ACT_MUX.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/sheets/CHAN_ENA.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {
using U = app::ub::AnalogOutputUserBlock;

// Coil flags of one output against its constants, and the dual-coil flag.
struct Coil {
    // The initialisers below are positional and most members share one type, so a swapped pair
    // still compiles: coil A's three results, coil B's three, the dual flag, then the two
    // constants.
    app::Bool a_eq, a_gt, a_lt, b_eq, b_gt, b_lt, dual;
    app::IntIn ca, cb;
};
// Compares the output's function number f with both coil constants. With ca 3 and cb 4, f = 4
// gives a_eq 0, b_eq 1 and dual 1; f = 7 leaves dual 0.
void coil(const Coil& c, int32_t f) {
    blk::int_compare(c.a_eq.addr(), c.a_gt.addr(), c.a_lt.addr(), f, c.ca.get());
    blk::int_compare(c.b_eq.addr(), c.b_gt.addr(), c.b_lt.addr(), f, c.cb.get());
    // One match is enough: dual means this output drives either coil of the pair, not both. It
    // reads the flags just written, so it has to follow both compares.
    c.dual.set(c.a_eq.get() || c.b_eq.get());
}

// Pins of one slot-5 output, also filled by position: the AND result and its last input, the
// selected minimum with its two candidates, then the offset and gain pair with the gain's source.
struct Slot5 {
    app::Bool both_ok;
    app::BoolIn enable;
    app::Real min;
    app::RealIn no, nc;
    app::Real offset, gain;
    app::RealIn gain_in;
};
// Slot-5 outputs: every one tests the HP coils and the forcing of output 1, whatever its own number.
void slot5(const Slot5& s, bool dual) {
    namespace R = app::rd::R160;
    // All five conditions must hold. The two HP coil terms come from the R160 view, while
    // NOT_INCAL1 is whatever aocfg_not_incal1 last stored, so forcing output 1 takes every slot-5
    // output back to its nc minimum.
    s.both_ok.set(dual && R::ACT_MUX::HP_COIL_A_OK::NOT.get() && R::ACT_MUX::HP_COIL_B_OK::NOT.get() &&
                  app::CNFG_AO::NOT_INCAL1::NOT.get() && s.enable.get());
    // With no = 2 and nc = 4, the minimum is 2 while both_ok holds and 4 as soon as one condition
    // drops.
    s.min.set(s.both_ok.get() ? s.no.get() : s.nc.get());
    // The selected minimum doubles as the channel's offset, so a change of both_ok moves the
    // offset in the same call.
    s.offset.set(s.min.get());
    // The gain is a plain copy and does not depend on both_ok.
    s.gain.set(s.gain_in.get());
}
}  // namespace

namespace app::ACT_MUX {

// Outputs 1 to 4 get coil flags only; the slot-5 minimum is worked out for outputs 5 to 12.
void aocfg_coil_01() {
    coil({AO_1_HP_COILA::EQ, AO_1_HP_COILA::GT, AO_1_HP_COILA::LT, AO_1_HP_COILB::EQ, AO_1_HP_COILB::GT, AO_1_HP_COILB::LT, AO_01_DUALCOIL::OR, AO_1_HP_COILA::IN_2, AO_1_HP_COILB::IN_2},
         app::CNFG_AO::AO_01.FUNCT_INT.I_NAME.get());
}
void aocfg_coil_02() {
    coil({AO_2_HP_COILA::EQ, AO_2_HP_COILA::GT, AO_2_HP_COILA::LT, AO_2_HP_COILB::EQ, AO_2_HP_COILB::GT, AO_2_HP_COILB::LT, AO_02_DUALCOIL::OR, AO_2_HP_COILA::IN_2, AO_2_HP_COILB::IN_2},
         app::CNFG_AO::AO_02.FUNCT_INT.I_NAME.get());
}
// Output 3 has the LP coil pins where outputs 1 and 2 have the HP ones; the comparison itself is
// the same.
void aocfg_coil_03() {
    coil({AO_3_LP_COILA::EQ, AO_3_LP_COILA::GT, AO_3_LP_COILA::LT, AO_3_LP_COILB::EQ, AO_3_LP_COILB::GT, AO_3_LP_COILB::LT, AO_03_DUALCOIL::OR, AO_3_LP_COILA::IN_2, AO_3_LP_COILB::IN_2},
         app::CNFG_AO::AO_03.FUNCT_INT.I_NAME.get());
}
void aocfg_coil_04() {
    coil({AO_4_4P_COILA::EQ, AO_4_4P_COILA::GT, AO_4_4P_COILA::LT, AO_4_LP_COILB::EQ, AO_4_LP_COILB::GT, AO_4_LP_COILB::LT, AO_04_DUALCOIL::OR, AO_4_4P_COILA::IN_2, AO_4_LP_COILB::IN_2},
         app::CNFG_AO::AO_04.FUNCT_INT.I_NAME.get());
}
void aocfg_coil_05() {
    coil({AO_5_HP_COILA::EQ, AO_5_HP_COILA::GT, AO_5_HP_COILA::LT, AO_5_HP_COILB::EQ, AO_5_HP_COILB::GT, AO_5_HP_COILB::LT, AO_05_DUALCOIL::OR, AO_5_HP_COILA::IN_2, AO_5_HP_COILB::IN_2},
         app::CNFG_AO::AO_05.FUNCT_INT.I_NAME.get());
    // Must come after coil(), because the dual flag passed here is the one that call has just set.
    // The same order holds in each function down to output 12.
    slot5({app::A1_A05_AIO::BOTH_OK_5::AND, app::A1_A05_AIO::BOTH_OK_5::IN_5, app::A1_A05_AIO::AO_5_MIN::A_SW, app::A1_A05_AIO::AO_5_MIN::NO, app::A1_A05_AIO::AO_5_MIN::NC,
           app::A1_A05_AIO::AO_05_OFFGN::LIST_1, app::A1_A05_AIO::AO_05_OFFGN::LIST_2, app::A1_A05_AIO::AO_05_OFFGN::IN_2},
          AO_05_DUALCOIL::OR.get());
}
void aocfg_coil_06() {
    coil({AO_06_HP_COILA::EQ, AO_06_HP_COILA::GT, AO_06_HP_COILA::LT, AO_06_HP_COILB::EQ, AO_06_HP_COILB::GT, AO_06_HP_COILB::LT, AO_06_DUALCOIL::OR, AO_06_HP_COILA::IN_2, AO_06_HP_COILB::IN_2},
         app::CNFG_AO::AO_06.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_6::AND, app::A1_A05_AIO::BOTH_OK_6::IN_5, app::A1_A05_AIO::AO_6_MIN::A_SW, app::A1_A05_AIO::AO_6_MIN::NO, app::A1_A05_AIO::AO_6_MIN::NC,
           app::A1_A05_AIO::AO_06_OFFGN::LIST_1, app::A1_A05_AIO::AO_06_OFFGN::LIST_2, app::A1_A05_AIO::AO_06_OFFGN::IN_2},
          AO_06_DUALCOIL::OR.get());
}
void aocfg_coil_07() {
    coil({AO_07_HP_COILA::EQ, AO_07_HP_COILA::GT, AO_07_HP_COILA::LT, AO_07_HP_COILB::EQ, AO_07_HP_COILB::GT, AO_07_HP_COILB::LT, AO_07_DUALCOIL::OR, AO_07_HP_COILA::IN_2, AO_07_HP_COILB::IN_2},
         app::CNFG_AO::AO_07.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_7::AND, app::A1_A05_AIO::BOTH_OK_7::IN_5, app::A1_A05_AIO::AO_7_MIN::A_SW, app::A1_A05_AIO::AO_7_MIN::NO, app::A1_A05_AIO::AO_7_MIN::NC,
           app::A1_A05_AIO::AO_07_OFFGN::LIST_1, app::A1_A05_AIO::AO_07_OFFGN::LIST_2, app::A1_A05_AIO::AO_07_OFFGN::IN_2},
          AO_07_DUALCOIL::OR.get());
}
void aocfg_coil_08() {
    coil({AO_08_HP_COILA::EQ, AO_08_HP_COILA::GT, AO_08_HP_COILA::LT, AO_08_HP_COILB::EQ, AO_08_HP_COILB::GT, AO_08_HP_COILB::LT, AO_08_DUALCOIL::OR, AO_08_HP_COILA::IN_2, AO_08_HP_COILB::IN_2},
         app::CNFG_AO::AO_08.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_8::AND, app::A1_A05_AIO::BOTH_OK_8::IN_5, app::A1_A05_AIO::AO_8_MIN::A_SW, app::A1_A05_AIO::AO_8_MIN::NO, app::A1_A05_AIO::AO_8_MIN::NC,
           app::A1_A05_AIO::AO_08_OFFGN::LIST_1, app::A1_A05_AIO::AO_08_OFFGN::LIST_2, app::A1_A05_AIO::AO_08_OFFGN::IN_2},
          AO_08_DUALCOIL::OR.get());
}
void aocfg_coil_09() {
    coil({AO_09_HP_COILA::EQ, AO_09_HP_COILA::GT, AO_09_HP_COILA::LT, AO_09_HP_COILB::EQ, AO_09_HP_COILB::GT, AO_09_HP_COILB::LT, AO_09_DUALCOIL::OR, AO_09_HP_COILA::IN_2, AO_09_HP_COILB::IN_2},
         app::CNFG_AO::AO_09.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_9::AND, app::A1_A05_AIO::BOTH_OK_9::IN_5, app::A1_A05_AIO::AO_9_MIN::A_SW, app::A1_A05_AIO::AO_9_MIN::NO, app::A1_A05_AIO::AO_9_MIN::NC,
           app::A1_A05_AIO::AO_09_OFFGN::LIST_1, app::A1_A05_AIO::AO_09_OFFGN::LIST_2, app::A1_A05_AIO::AO_09_OFFGN::IN_2},
          AO_09_DUALCOIL::OR.get());
}
void aocfg_coil_10() {
    coil({AO_10_HP_COILA::EQ, AO_10_HP_COILA::GT, AO_10_HP_COILA::LT, AO_10_HP_COILB::EQ, AO_10_HP_COILB::GT, AO_10_HP_COILB::LT, AO_10_DUALCOIL::OR, AO_10_HP_COILA::IN_2, AO_10_HP_COILB::IN_2},
         app::CNFG_AO::AO_10.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_10::AND, app::A1_A05_AIO::BOTH_OK_10::IN_5, app::A1_A05_AIO::AO_10_MIN::A_SW, app::A1_A05_AIO::AO_10_MIN::NO, app::A1_A05_AIO::AO_10_MIN::NC,
           app::A1_A05_AIO::AO_10_OFFGN::LIST_1, app::A1_A05_AIO::AO_10_OFFGN::LIST_2, app::A1_A05_AIO::AO_10_OFFGN::IN_2},
          AO_10_DUALCOIL::OR.get());
}
void aocfg_coil_11() {
    coil({AO_11_HP_COILA::EQ, AO_11_HP_COILA::GT, AO_11_HP_COILA::LT, AO_11_HP_COILB::EQ, AO_11_HP_COILB::GT, AO_11_HP_COILB::LT, AO_11_DUALCOIL::OR, AO_11_HP_COILA::IN_2, AO_11_HP_COILB::IN_2},
         app::CNFG_AO::AO_11.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_11::AND, app::A1_A05_AIO::BOTH_OK_11::IN_5, app::A1_A05_AIO::AO_11_MIN::A_SW, app::A1_A05_AIO::AO_11_MIN::NO, app::A1_A05_AIO::AO_11_MIN::NC,
           app::A1_A05_AIO::AO_11_OFFGN::LIST_1, app::A1_A05_AIO::AO_11_OFFGN::LIST_2, app::A1_A05_AIO::AO_11_OFFGN::IN_2},
          AO_11_DUALCOIL::OR.get());
}
void aocfg_coil_12() {
    coil({AO_12_HP_COILA::EQ, AO_12_HP_COILA::GT, AO_12_HP_COILA::LT, AO_12_HP_COILB::EQ, AO_12_HP_COILB::GT, AO_12_HP_COILB::LT, AO_12_DUALCOIL::OR, AO_12_HP_COILA::IN_2, AO_12_HP_COILB::IN_2},
         app::CNFG_AO::AO_12.FUNCT_INT.I_NAME.get());
    slot5({app::A1_A05_AIO::BOTH_OK_12::AND, app::A1_A05_AIO::BOTH_OK_12::IN_5, app::A1_A05_AIO::AO_12_MIN::A_SW, app::A1_A05_AIO::AO_12_MIN::NO, app::A1_A05_AIO::AO_12_MIN::NC,
           app::A1_A05_AIO::AO_12_OFFGN::LIST_1, app::A1_A05_AIO::AO_12_OFFGN::LIST_2, app::A1_A05_AIO::AO_12_OFFGN::IN_2},
          AO_12_DUALCOIL::OR.get());
}

// Which of the functions 1..15 some output carries.
void aocfg_act_used() {
    // Cleared first, so a function that no output carries any longer drops out on this pass.
    for (const app::Bool& o : kActUsed) o.set(false);
    for (const U* u : CNFG_AO::kOutputs) {
        const int32_t k = u->FUNCT_INT.I_NAME.get();
        // Functions count from 1 and the bus from 0, so function 12 sets entry 11. Numbers outside
        // 1 to 15 are skipped, which also keeps the index inside the bus.
        if (k >= 1 && k <= 15) kActUsed[k - 1].set(true);
    }
}

// The force state of the output carrying each function (output 12's as this pass's snapshot).
void aocfg_frc_active() {
    for (const app::Bool& o : kFrcActive) o.set(false);
    for (const U* u : CNFG_AO::kOutputs) {
        const int32_t k = u->FUNCT_INT.I_NAME.get();
        // This assigns rather than ORs, so with a shared function the later output decides: if
        // output 3 is forced and output 7 is not, both at function 2, entry 1 ends up false.
        if (k >= 1 && k <= 15) kFrcActive[k - 1].set(u->FORCE_ACTIVE.B_NAME.get());
    }
}

// The force setpoints by function, then the per-valve flags.
void aocfg_frc_sel() {
    // A function without an output reads a setpoint of 0.
    for (const app::Real& o : kFrcSel) o.set(0.0f);
    for (const U* u : CNFG_AO::kOutputs) {
        const int32_t k = u->FUNCT_INT.I_NAME.get();
        // Stored whether or not the output is being forced, so a nonzero entry alone does not mean
        // forcing; the kFrcActive entry of the same function tells that.
        if (k >= 1 && k <= 15) kFrcSel[k - 1].set(u->FORCE_SETPT.RAMP.get());
    }
    // These copies read the ACT_USED and FRC_ACTIVE pins, which this function does not refresh:
    // aocfg_act_used and aocfg_frc_active have to run earlier in the pass, or the flags lag behind
    // the setpoints.
    HP_USED::B_NAME.set(ACT_USED::OUT_2.get());
    HP_COILA_USED::B_NAME.set(ACT_USED::OUT_3.get());
    HP_COILB_USED::B_NAME.set(ACT_USED::OUT_4.get());
    HP_ACT_A_USED::B_NAME.set(ACT_USED::OUT_5.get());
    HP_ACT_B_USED::B_NAME.set(ACT_USED::OUT_6.get());
    LP_USED::B_NAME.set(ACT_USED::OUT_7.get());
    LP_COILA_USED::B_NAME.set(ACT_USED::OUT_8.get());
    LP_COILB_USED::B_NAME.set(ACT_USED::OUT_9.get());
    LP_ACT_A_USED::B_NAME.set(ACT_USED::OUT_10.get());
    LP_ACT_B_USED::B_NAME.set(ACT_USED::OUT_11.get());
    HP2_USED::B_NAME.set(ACT_USED::OUT_12.get());
    LP2_USED::B_NAME.set(ACT_USED::OUT_13.get());
    // Only four force states get a flag of their own, taken from the same pin numbers as HP_USED,
    // LP_USED, HP2_USED and LP2_USED.
    HP_FRC_ENBL::B_NAME.set(FRC_ACTIVE::OUT_2.get());
    LP_FRC_ENBL::B_NAME.set(FRC_ACTIVE::OUT_7.get());
    HP2_FRC_ENBL::B_NAME.set(FRC_ACTIVE::OUT_12.get());
    LP2_FRC_ENBL::B_NAME.set(FRC_ACTIVE::OUT_13.get());
}

}  // namespace app::ACT_MUX

namespace app::CNFG_AO {
// Output 1 not forced (its fast side's force state as the R160 snapshot).
void aocfg_not_incal1() { NOT_INCAL1::NOT.set(!AO_01.rd___ub__FORCE__FRC.get()); }
}  // namespace app::CNFG_AO

// Enables and disables of the twelve outputs.

namespace app::CHAN_ENA {
// A channel with a function above 1 is enabled; ENA_ALL_CH enables every channel's output.
void aocfg_enables() {
    // The enable-all switch and output 1's enable are the analog-input channel side's.
    for (int k = 0; k < 12; ++k) {
        // Index 0 is output 1: its enable is only read below, since writing it here would give it
        // a second writer.
        if (k > 0) {
            CNFG_AO::kOutputs[k]->ENABL.B_NAME.set(CNFG_AO::kOutputs[k]->USED.GT.get());
            CNFG_AO::kEnabl[k].set(CNFG_AO::kOutputs[k]->ENABL.B_NAME.get());
        }
        // The enable-all switch wins over the function number, so a channel at function 0 or 1 is
        // switched on here too.
        kAoChan[k].set(ENA_ALL_CH::B_NAME.get() || CNFG_AO::kEnabl[k].get());
    }
    // The index runs to the size of kAouts, so that table must not be longer than kAoChan. A
    // separate loop, so it copies values already settled for this pass.
    for (size_t k = 0; k < kAouts.size(); ++k) kAouts[k].set(kAoChan[k].get());
}
}  // namespace app::CHAN_ENA

namespace app::CNFG_AO {
// A channel at function 1 is disabled (the fast side shuts it down); the current display.
// Outputs 1 to 9 and output 10's disable run in one chunk, the rest in the next.
namespace {
// Counterpart of the enable above: function 1 disables, a function above 1 enables, and function 0
// does neither.
void disable(int k) {
    kOutputs[k]->DISABL.B_NAME.set(kOutputs[k]->USED.EQ.get());
    kDisabl[k].set(kOutputs[k]->DISABL.B_NAME.get());
}
// The displayed current is offset plus signal: 4 and 6.5 show 10.5.
void current(int k) { blk::store_finite(kMaJx[k].addr(), kMinOffset[k].get() + kMa[k].get()); }
}  // namespace

void aocfg_disables_1_10() {
    for (int k = 0; k < 9; ++k) {
        disable(k);
        current(k);
    }
    // Index 9 is output 10; its current is left to aocfg_disables_10_12.
    disable(9);
}

void aocfg_disables_10_12() {
    // Completes output 10. Together the two functions handle each of the twelve outputs once, so
    // moving an index in one means moving it in the other.
    current(9);
    for (int k = 10; k < 12; ++k) {
        disable(k);
        current(k);
    }
}
}  // namespace app::CNFG_AO

namespace app::CNFG_AO {
// Outputs 2 to 4 not forced.
void aocfg_not_incal() {
    // The same inverted force snapshot as for output 1, but slot5 does not look at these three.
    NOT_INCAL2::NOT.set(!AO_02.rd___ub__FORCE__FRC.get());
    NOT_INCAL3::NOT.set(!AO_03.rd___ub__FORCE__FRC.get());
    NOT_INCAL4::NOT.set(!AO_04.rd___ub__FORCE__FRC.get());
}
}  // namespace app::CNFG_AO
