// The analog outputs' signal side and redundancy manager calls. Each output n is the user
// block CNFG_AO.AO_nn (kind AnalogOutputUserBlock) plus the parts of sheet ANA_OUTn around it;
// outputs 1 to 4 run in R10 (slot-3 modules), 5 to 12 in R20 (slot-5 modules). The pieces of
// one pass run in the chunks each ANA_OUTn sheet places them in, in this order: shutdown
// sources, readback fault of the last pass, zero request, function value and scaling, channel
// limit and force, soft ramp with the section requests and the manager call, display value,
// source fault, readback-fault enable.
#include <cmath>
#include <cstdint>

#include "app/frame/frame.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/sheets/ANA_OUT1.h"
#include "appgen/sheets/ANA_OUT2.h"
#include "appgen/sheets/ANA_OUT3.h"
#include "appgen/sheets/ANA_OUT4.h"
#include "appgen/sheets/ANA_OUT5.h"
#include "appgen/sheets/ANA_OUT6.h"
#include "appgen/sheets/ANA_OUT7.h"
#include "appgen/sheets/ANA_OUT8.h"
#include "appgen/sheets/ANA_OUT9.h"
#include "appgen/sheets/ANA_OUT10.h"
#include "appgen/sheets/ANA_OUT11.h"
#include "appgen/sheets/ANA_OUT12.h"
#include "runtime/blocks/aormdvr.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/channels/actuator.h"

namespace {

using U = app::ub::AnalogOutputUserBlock;

// Force release: 10000 mA/s, so 100 mA per R10 pass and 200 per R20 pass, more than any mA
// distance: a released force ends in the pass that sees the release.
constexpr float kForceReleaseRate = 10000.0f;

// One output's parts outside its user block.
struct Output {
    const U& u;
    int n;                          // output number 1..12
    float dt;                       // its group's period, s
    app::Bool sd_out[3];            // ANA_OUTn.SD_OUT_A .. C
    app::BoolIn section_dis[3];     // kernel A's, B's, C's module of the slot disabled
    app::BoolIn section_sd[3];      // ANA_OUTn.SD_A .. C from the slow logic
    app::BoolIn disabled;           // CNFG_AO.AO_nn_DISABL
    app::Real ma;                   // CNFG_AO.AO_nn_MA
    app::Real dmd;                  // CNFG_AO.AO_nn_DMD
    app::Bool rdbk_flt;             // CNFG_AO.AO_nn_RDBK_FLT
    app::Bool src_flt;              // CNFG_AO.AO_nn_SRC_FLT
    app::BoolIn all_fld, load_flt;  // ANA_OUTn.ALL_FLD, LOAD_FLT
    app::BoolIn use_mod05;          // slot-5 modules used (outputs 5 to 12); null: always
    app::BoolIn reset, enable, calib_min, calib_max;
    app::BoolIn fault[3];           // FAULT of the section channel blocks
    app::RealIn readback[3];        // READBACK of the section channel blocks
    aormdvr_vars* vars;
    aormdvr_vars_ptr* ptr;
};

// 1. Shutdown sources: the first part (HP and LP) and the rest with the function's source.
void sd_a(const Output& o) {
    o.u.HP_SD.B_NAME.set(o.u.rd__DRVR_SCALE__SDDRV_HP__B_NAME.get());
    o.u.LP_SD.B_NAME.set(o.u.rd__DRVR_SCALE__SDDRV_LP__B_NAME.get());
}
void sd_b(const Output& o) {
    const U& u = o.u;
    u.ISO_SD.B_NAME.set(u.rd__IFACE_OUT_ISOL__SD_DRIVER__B_NAME.get());
    const int32_t f = u.rd___ub__FUNCTION__SAMP_ITUNE.get();
    // Functions 56 to 60 and numbers outside 1..55 keep the last source.
    if (f == 1) u.SD_SW.B_MUX_N_1.set(true);
    else if ((f >= 2 && f <= 6) || f == 12) u.SD_SW.B_MUX_N_1.set(u.HP_SD.B_NAME.get());
    else if ((f >= 7 && f <= 11) || f == 13) u.SD_SW.B_MUX_N_1.set(u.LP_SD.B_NAME.get());
    else if (f == 14) u.SD_SW.B_MUX_N_1.set(u.ISO_SD.B_NAME.get());
    else if (f >= 15 && f <= 55) u.SD_SW.B_MUX_N_1.set(false);
}
// 2. The readback fault of the last pass, and the zero request.
void dbk(const Output& o) { o.u.DBK_FLT.B_NAME.set(o.u.ZMINUS1_B1.ZMINUS1_B.get()); }
void sd_or(const Output& o) { o.u.SD_SW_OR.OR.set(o.u.SD_SW.B_MUX_N_1.get() || o.u.DBK_FLT.B_NAME.get()); }

// 3-4. Function value and its scaling to 4-20 mA.
void value(const Output& o) {
    const U& u = o.u;
    const int32_t f = u.rd___ub__FUNCTION__SAMP_ITUNE.get();
    if (f >= 1 && f <= 60) u.SEL.A_MUX_N_1.set(u.kSel[static_cast<size_t>(f - 1)].get());
    const float lo = u.rd___ub__MIN_VAL__A_SW.get(), hi = u.rd___ub__MAX_VAL__A_SW.get();
    blk::store_finite(u.OUTPUT.CALCULATE.addr(), (u.SEL.A_MUX_N_1.get() - lo) / (hi - lo) * 16.0f + 4.0f);
    u.OUTPUT.ALM.set(false);
}

// 5-7. Channel limit, force and zeroing.
void force(const Output& o) {
    const U& u = o.u;
    const float x = u.OUTPUT.CALCULATE.get(), chan_hi = u.rd___ub__CHAN_HI__A_NAME.get(),
                chan_lo = u.rd___ub__CHAN_LO__A_NAME.get();
    u.CHAN.A_LIMITER.set(x > chan_hi ? chan_hi : (x > chan_lo ? x : chan_lo));
    // The release rate is a constant of the diagram, not a pin of the block.
    blk::ForceBlock fb = u.FORCE.blk;
    fb.RATE = &kForceReleaseRate;
    blk::force_step(fb, u.CHAN.A_LIMITER.get(), u.rd___ub__FRC_ENBL__LATCH_R.raw(), u.rd___ub__FORCE_SETPT__RAMP.get(),
                    u.rd___ub__FORCE_FINH__B_NAME.raw(), o.dt);
    u.DMD_0.A_SW.set(u.SD_SW_OR.OR.get() ? 0.0f : u.FORCE.AO_FORCE.get());
    u.FRC_NOT.NOT.set(!u.FORCE.FRC.get());
}

// 8-10. Soft ramp, mA demand, section shutdown requests; then the redundancy manager.
void demand(const Output& o) {
    const U& u = o.u;
    u.SOFT_DISABLE.AND.set(u.rd___ub__NOT_INH__NOT.get() && u.FRC_NOT.NOT.get() && u.SOFT_DISABLE.IN_3.get());
    const blk::RateLimitBlock& rl = u.ACT_DMD.blk;
    const float rate = u.rd___ub__FORCE_RATE__A_NAME.get();
    blk::rate_limit(rl, u.DMD_0.A_SW.get(), rate, rate, o.dt, u.SOFT_DISABLE.AND.raw());
    u.MA_SIGNAL.A_NAME.set(u.ACT_DMD.RATE_LIMIT.get());
    o.ma.set(u.MA_SIGNAL.A_NAME.get());
    u.SD.B_NAME.set(u.SD_SW.B_MUX_N_1.get());
    for (int x = 0; x < 3; ++x)
        o.sd_out[x].set(o.section_dis[x].get() || o.disabled.get() || o.section_sd[x].get() || u.SD.B_NAME.get());
}

// Output words of the channel as each kernel read it (bits 15 and 14 go to the manager).
uint16_t output_word(int n, int kernel) {
    if (n <= 4) {
        const int16_t* part[3] = {R7_TMRioA, R7_TMRioB, R7_TMRioC};
        const int byte = kernel == 0 ? 60 + 10 * (n - 1) : 60 + 2 * (n - 1);
        return static_cast<uint16_t>(part[kernel][byte / 2]);
    }
    const int16_t* part[3] = {R6_TMRioA, R6_TMRioB, R6_TMRioC};
    const int byte = kernel == 0 ? 34 + 8 * (n - 5) : 26 + 2 * (n - 5);
    return static_cast<uint16_t>(part[kernel][byte / 2]);
}

// The redundancy manager's fill and call (skipped while the output is not enabled: the record,
// the call and every output keep their values), then section A's demand.
// The manager block's pins and state words.
struct Manager {
    app::Real gain, offset, ma_min_c, ma_max_c, c4, c20;
    app::Bool reset_edge;
    app::Real ma_min, ma_max, rdbk_ma, ao_1_out;
};
void manager(const Output& o, const Manager& rm, app::Real out_a) {
    if (o.enable.is1()) {
        ao_redundancy_state st{rm.gain.get(), rm.offset.get(), rm.ma_min_c.get(),
                               rm.ma_max_c.get(), rm.c4.get(), rm.c20.get(),
                               rm.reset_edge.get() ? 1 : 0};
        ao_redundancy_inputs in{};
        in.enable = 1;
        in.reset = o.reset.raw();
        for (int x = 0; x < 3; ++x) {
            in.sd_out[x] = o.sd_out[x].raw();
            in.status[x] = output_word(o.n, x);
            in.module_fault[x] = o.fault[x].raw();
            in.readback[x] = o.readback[x].get();
        }
        in.ma_min = rm.ma_min.get();
        in.ma_max = rm.ma_max.get();
        in.cnfg_ma = o.ma.get();
        in.ma_signal = o.u.MA_SIGNAL.A_NAME.get();
        in.force_active = o.u.rd___ub__FORCE_ACTIVE__B_NAME.raw();
        in.calib_min = o.calib_min.raw();
        in.calib_max = o.calib_max.raw();
        float unused = 0.0f;
        const ao_redundancy_outputs out{rm.rdbk_ma.addr(), &unused};
        AnalogOutputRedundancyBlock(o.vars, o.ptr, &st, &in, &out);
        rm.gain.set(st.gain);
        rm.offset.set(st.offset);
        rm.ma_min_c.set(st.ma_min);
        rm.ma_max_c.set(st.ma_max);
        rm.c4.set(st.c4);
        rm.c20.set(st.c20);
        rm.reset_edge.set(st.reset_edge != 0);
    }
    out_a.set(rm.ao_1_out.get());
}

// 11. Display value (the forced value in engineering units while forcing is enabled) and the
// source fault.
void display(const Output& o) {
    const U& u = o.u;
    u.FORCE_SW.A_SW.set(u.rd___ub__FRC_ENBL__LATCH_R.get() ? u.rd___ub__FORCED_VALUE__CALCULATE.get()
                                                             : u.SEL.A_MUX_N_1.get());
    u.VAL.A_NAME.set(u.FORCE_SW.A_SW.get());
    o.dmd.set(u.VAL.A_NAME.get());
}
void src_flt(const Output& o) { o.src_flt.set(o.all_fld.get() || o.load_flt.get()); }

// 12. Readback-fault enable (stored by the unit delay for the next pass's zero request).
void chn_flt(const Output& o) { o.u.CHN_RDBK_FLT.B_NAME.set(o.src_flt.get()); }
void enable(const Output& o) {
    const U& u = o.u;
    u.NODE_USED.B_NAME.set(o.use_mod05.p == nullptr ? true : o.use_mod05.get());
    u.RDBK_FLT_ENBL.AND.set(u.rd___ub__ENBL_RDBK_FLT_OR__OR.get() && u.CHN_RDBK_FLT.B_NAME.get() &&
                            u.rd___ub__USED__GT.get() && u.NODE_USED.B_NAME.get());
    // Copies of functions 56 to 60.
    for (size_t k = 0; k < u.kFnCopies.size(); ++k) u.kFnCopies[k].set(u.kSel[55 + k].get());
}
void rdbk_copy(const Output& o) { o.rdbk_flt.set(o.u.DBK_FLT.B_NAME.get()); }

}  // namespace

// The twelve outputs differ only in their numbers, their group and module slot (outputs 1-4 on
// the slot-3 modules in R10, 5-12 on slot 5 in R20, which also needs the module in use) and the
// name of their manager's record: one text, expanded per output. The start-up binds each
// manager from its record types' wiring.
// KZ_AO_OUTPUT(n, NN, REC, G, DT, SLOT, USEMOD)
#define KZ_AO_OUTPUT(n, NN, REC, G, DT, SLOT, USEMOD)                                                 \
namespace app::ANA_OUT##n {                                                                           \
namespace {                                                                                           \
namespace R = app::rd::G;                                                                             \
const Output kOut{app::CNFG_AO::AO_##NN, n, DT,                                                       \
                  {SD_OUT_A::OR, SD_OUT_B::OR, SD_OUT_C::OR},                                         \
                  {R::A1_##SLOT##_AIO::DIS_KA::OR, R::B1_##SLOT##_AIO::DIS_KB::OR,                    \
                   R::C1_##SLOT##_AIO::DIS_KC::OR},                                                   \
                  {R::ANA_OUT##n::SD_A::B_NAME, R::ANA_OUT##n::SD_B::B_NAME,                          \
                   R::ANA_OUT##n::SD_C::B_NAME},                                                      \
                  R::CNFG_AO::AO_##NN##_DISABL::B_NAME,                                               \
                  app::CNFG_AO::AO_##NN##_MA::A_NAME, app::CNFG_AO::AO_##NN##_DMD::A_NAME,            \
                  app::CNFG_AO::AO_##NN##_RDBK_FLT::B_NAME, app::CNFG_AO::AO_##NN##_SRC_FLT::OR,      \
                  R::ANA_OUT##n::ALL_FLD::B_NAME, R::ANA_OUT##n::LOAD_FLT::B_NAME, USEMOD,            \
                  R::ANA_OUT1::RST_AO::B_NAME, R::CHAN_ENA::AOUTS::LIST_##n,                          \
                  R::ANA_OUT##n::CALIB_MIN::AND, R::ANA_OUT##n::CALIB_MAX::AND,                       \
                  {R::A1_##SLOT##_AIO::AO_##NN::FAULT,                                                \
                   R::B1_##SLOT##_AIO::AO_##NN::FAULT,                                                \
                   R::C1_##SLOT##_AIO::AO_##NN::FAULT},                                               \
                  {R::A1_##SLOT##_AIO::AO_##NN::READBACK,                                             \
                   R::B1_##SLOT##_AIO::AO_##NN::READBACK,                                             \
                   R::C1_##SLOT##_AIO::AO_##NN::READBACK},                                            \
                  &ANA_OUT##n##_AO_RM_##REC##_vars, &ANA_OUT##n##_AO_RM_##REC##_vars_ptr};            \
const Manager kRm{AO_RM::st::GAIN, AO_RM::st::OFFSET, AO_RM::st::MA_MIN_C, AO_RM::st::MA_MAX_C,       \
                  AO_RM::st::C4, AO_RM::st::C20, AO_RM::st::RESET_EDGE, AO_RM::MA_MIN, AO_RM::MA_MAX, \
                  AO_RM::RDBK_MA, AO_RM::AO_1_OUT};                                                   \
}                                                                                                     \
void aosig_sd_a() { sd_a(kOut); }                                                                     \
void aosig_sd_b() { sd_b(kOut); }                                                                     \
void aosig_dbk() { dbk(kOut); }                                                                       \
void aosig_sd_or() { sd_or(kOut); }                                                                   \
void aosig_value() { value(kOut); }                                                                   \
void aosig_force() { force(kOut); }                                                                   \
void aosig_demand() {                                                                                 \
    demand(kOut);                                                                                     \
    manager(kOut, kRm, OUT_A::A_NAME);                                                                \
}                                                                                                     \
void aosig_display() { display(kOut); }                                                               \
void aosig_src_flt() { src_flt(kOut); }                                                               \
void aosig_chn_flt() { chn_flt(kOut); }                                                               \
void aosig_enable() { enable(kOut); }                                                                 \
void aosig_rdbk_copy() { rdbk_copy(kOut); }                                                           \
}

KZ_AO_OUTPUT(1, 01, 1674, R10, 0.01f, A03, app::BoolIn{nullptr})
KZ_AO_OUTPUT(2, 02, 1792, R10, 0.01f, A03, app::BoolIn{nullptr})
KZ_AO_OUTPUT(3, 03, 1819, R10, 0.01f, A03, app::BoolIn{nullptr})
KZ_AO_OUTPUT(4, 04, 1846, R10, 0.01f, A03, app::BoolIn{nullptr})
KZ_AO_OUTPUT(5, 05, 1873, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(6, 06, 1902, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(7, 07, 1931, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(8, 08, 1960, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(9, 09, 1989, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(10, 10, 1705, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(11, 11, 1734, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)
KZ_AO_OUTPUT(12, 12, 1763, R20, 0.02f, A05, app::rd::R20::CHASSIS::USE_MOD05::B_NAME)

#undef KZ_AO_OUTPUT
