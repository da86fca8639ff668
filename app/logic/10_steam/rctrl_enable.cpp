// Conditions of the controller-selection branch of the speed chart (160 ms group). Each cell is
// an action of qualifier N: its output is its condition in the same pass, nothing is stored.
// Values of faster groups are the copies of their last completed passes.
#include "appgen/sheets/RCTRL.h"

namespace app::RCTRL {

namespace {

// The named conditions the cells combine.
struct Signals {
    // The fields play two parts in the cells. RS, CAS, AUX, INL, EXH and their R forms raise
    // requests, while the forms ending in X or _IH block them. CSD and INH serve as both,
    // depending on the cell.
    bool INH, CSD, RS, RSX, RSOFF, CAS, CASX, CASOFF, RCAS, AUX, AUXX, RAUX, AUXDE, INL, INLX, RINL, INLDE, EXH,
        EXHX, REXH, EXHDE, S00, S02, RCASC_IH, RAUX_IH, RINL_IH, REXH_IH;
};

// INH comes from CTRL_INHIB::NAND, which rctrl_cells_163 writes, so that write has to come before
// this call. The other fields are read through rd::R160.
Signals signals() {
    namespace r = rd::R160;
    // Value initialisation starts each flag at false, so a field added to the struct but not
    // assigned here would silently read as false in the cells.
    Signals s{};
    s.INH = CTRL_INHIB::NAND.get();
    s.CSD = r::IFACE_OUT_START::CSD_SEQ_ENABLED::B_NAME.get();
    s.RS = r::RMT_ENBL::RMT_SPD_KW_SW::B_SW.get();
    // The RMT_SP_INH latch feeds both RSX and RSOFF: one set latch blocks the cells that request
    // on RS and also raises the request of B01_C4.
    s.RSX = r::IFACE_IN_SPEED::NO_REMOTE::B_SW.get() || r::RMT_ENBL::RMT_SP_INH::LATCH1.get();
    s.RSOFF = r::RMT_ENBL::DISABLED::NOT.get() || r::RMT_ENBL::RMT_SP_INH::LATCH1.get();
    s.CAS = r::IFACE_OUT_CASC::ENABLED::B_NAME.get();
    s.CASX = r::CASC_ENBL::INHIBITED::LATCH1.get() || r::CONF_VAL_1::NO_CASC::NOT.get();
    // CASOFF shares the INHIBITED latch with CASX but pairs it with DISABLED instead of NO_CASC,
    // so the two can differ. With only DISABLED::NOT at 1, CASOFF is true and CASX stays false.
    s.CASOFF = r::CASC_ENBL::DISABLED::NOT.get() || r::CASC_ENBL::INHIBITED::LATCH1.get();
    s.RCAS = r::IFACE_OUT_CASC::RMT_CAS_EN::B_NAME.get();
    s.AUX = r::IFACE_OUT_AUX::AUX_EN_CTL::B_NAME.get();
    // One of the three conditions is enough to block: a controller set up as a limiter is refused
    // just like an inhibited or unused one. INLX and EXHX are built the same way.
    s.AUXX = r::IFACE_OUT_AUX::INHIBITED::B_NAME.get() || r::IFACE_OUT_AUX::NOT_USED::B_NAME.get() ||
             r::IFACE_OUT_AUX::AUX_IS_LIMITER::B_NAME.get();
    s.RAUX = r::IFACE_OUT_AUX::RMT_AUX_ENABLED::B_NAME.get();
    s.AUXDE = r::AUX_ACTIVE::DSBL_ENTER::AND.get();
    s.INL = r::IFACE_OUT_INL::INL_EN_CTL::B_NAME.get();
    s.INLX = r::IFACE_OUT_INL::INHIBITED::B_NAME.get() || r::IFACE_OUT_INL::NOT_USED::B_NAME.get() ||
             r::IFACE_OUT_INL::INL_IS_LIMITER::B_NAME.get();
    s.RINL = r::IFACE_OUT_INL::RMT_INL_ENABLED::B_NAME.get();
    s.INLDE = r::INL_ACTIVE::DSBL_ENTER::AND.get();
    s.EXH = r::IFACE_OUT_EXH::EXH_EN_CTL::B_NAME.get();
    s.EXHX = r::IFACE_OUT_EXH::INHIBITED::B_NAME.get() || r::IFACE_OUT_EXH::NOT_USED::B_NAME.get() ||
             r::IFACE_OUT_EXH::EXH_IS_LIMITER::B_NAME.get();
    s.REXH = r::IFACE_OUT_EXH::RMT_EXH_ENABLED::B_NAME.get();
    s.EXHDE = r::EXH_ACTIVE::DSBL_ENTER::AND.get();
    s.S00 = r::SPDC::B00_STEP::SFC_STEP.get();
    s.S02 = r::SPDC::B02_STEP::SFC_STEP.get();
    s.RCASC_IH = r::RMT_CAS_EN::RCASC_IH::LATCH1.get();
    s.RAUX_IH = r::RMT_AUX_EN::RAUX_IH::LATCH1.get();
    s.RINL_IH = r::RMT_INL_EN::RINL_IH::LATCH1.get();
    s.REXH_IH = r::RMT_EXH_EN::REXH_IH::LATCH1.get();
    return s;
}

// The inhibit wins: request 1 with inhibit 1 gives 0. Nothing is latched, so the output falls in
// the pass its request falls. act_out is written as 1 in either case and therefore says nothing
// about the condition.
void cell(Bool out, Int act_out, bool request, bool inhibit) {
    out.set(request && !inhibit);
    act_out.set(1);
}

}  // namespace

// Forms the common inhibit first, then evaluates the cells from B00_C1 to B04_C5 against one
// snapshot. The inhibit is 0 only when step A08 and IN_2 are both 1; A08 at 1 with IN_2 at 0 still
// gives 1.
void rctrl_cells_163() {
    // Outside step A08 of the start/speed chart no outer controller may take over.
    CTRL_INHIB::NAND.set(!(rd::R160::SPDC::A08_STEP::SFC_STEP.get() && CTRL_INHIB::IN_2.get()));
    // Taken after the NAND is written; taken earlier, INH would carry the value of the previous
    // pass.
    const Signals s = signals();
    cell(B00_C1::B_ACTION, B00_C1::ACT_OUT, s.RS || B00_C1::IN_2.get(), B00_C1::RST_1.get() || s.INH || s.RSX || s.CSD);
    cell(B00_C2::B_ACTION, B00_C2::ACT_OUT, s.CAS || B00_C2::IN_2.get(), s.CSD || s.INH || s.CASX);
    cell(B00_C3::B_ACTION, B00_C3::ACT_OUT, s.AUX, s.AUXX || s.INH || s.CSD);
    cell(B00_C4::B_ACTION, B00_C4::ACT_OUT, s.INL, s.INLX || s.INH || s.CSD);
    cell(B00_C5::B_ACTION, B00_C5::ACT_OUT, s.EXH || B00_C5::IN_2.get(), s.EXHX);
    // CSD and INH change sides here: they block B00_C1 to B00_C4, but from B01 to B09 they are the
    // request of the C1 cell, held off only by its own RST_1.
    cell(B01_C1::B_ACTION, B01_C1::ACT_OUT, s.CSD || s.INH, B01_C1::RST_1.get());
    cell(B01_C2::B_ACTION, B01_C2::ACT_OUT, s.AUX || B01_C2::IN_2.get() || B01_C2::IN_3.get(), s.AUXX);
    cell(B01_C3::B_ACTION, B01_C3::ACT_OUT, s.CAS || B01_C3::IN_2.get(), B01_C3::RST_1.get() || s.CASX);
    // RS blocks the request, so with the RMT_SP_INH latch set the cell stays 0 while RS is 1 and
    // becomes 1 once RS is 0.
    cell(B01_C4::B_ACTION, B01_C4::ACT_OUT, s.RSOFF, s.RS);
    cell(B01_C5::B_ACTION, B01_C5::ACT_OUT, s.INL || B01_C5::IN_2.get() || B01_C5::IN_3.get(), s.INLX);
    cell(B01_C6::B_ACTION, B01_C6::ACT_OUT, s.EXH || B01_C6::IN_2.get(), s.EXHX);
    cell(B02_C1::B_ACTION, B02_C1::ACT_OUT, s.CSD || s.INH, B02_C1::RST_1.get());
    cell(B02_C2::B_ACTION, B02_C2::ACT_OUT, s.RS || B02_C2::IN_2.get(), B02_C2::RST_1.get() || s.RSX);
    cell(B02_C3::B_ACTION, B02_C3::ACT_OUT, s.AUX || B02_C3::IN_2.get(), s.AUXX);
    cell(B02_C4::B_ACTION, B02_C4::ACT_OUT, s.RCAS || B02_C4::IN_2.get(), B02_C4::RST_1.get() || B02_C4::RST_2.get() || s.RCASC_IH);
    cell(B02_C5::B_ACTION, B02_C5::ACT_OUT, s.CASOFF, s.S00);
    cell(B02_C6::B_ACTION, B02_C6::ACT_OUT, s.INL || B02_C6::IN_2.get(), s.INLX);
    cell(B02_C7::B_ACTION, B02_C7::ACT_OUT, s.EXH || B02_C7::IN_2.get(), s.EXHX);
    cell(B03_C1::B_ACTION, B03_C1::ACT_OUT, s.CSD || s.INH, B03_C1::RST_1.get());
    cell(B03_C2::B_ACTION, B03_C2::ACT_OUT, s.RS || B03_C2::IN_2.get(), B03_C2::RST_1.get() || s.RSX);
    cell(B03_C3::B_ACTION, B03_C3::ACT_OUT, s.AUX || B03_C3::IN_2.get(), s.AUXX);
    // Unlike B02_C5, this cell is also blocked by step B02, so a CASOFF that persists while B02 is
    // active does not raise it.
    cell(B03_C4::B_ACTION, B03_C4::ACT_OUT, s.CASOFF, s.S00 || s.S02);
    // The request is the absence of RCAS, a level and not an edge: the cell stays 1 for as long as
    // RCAS is 0 and step B02 is inactive.
    cell(B03_C5::B_ACTION, B03_C5::ACT_OUT, !s.RCAS, s.S02);
    cell(B03_C6::B_ACTION, B03_C6::ACT_OUT, s.INL || B03_C6::IN_2.get(), s.INLX);
    cell(B03_C7::B_ACTION, B03_C7::ACT_OUT, s.EXH || B03_C7::IN_2.get(), s.EXHX);
    cell(B04_C1::B_ACTION, B04_C1::ACT_OUT, s.CSD || s.INH, B04_C1::RST_1.get());
    cell(B04_C2::B_ACTION, B04_C2::ACT_OUT, s.RS, s.RSX);
    cell(B04_C3::B_ACTION, B04_C3::ACT_OUT, s.CAS, s.CASX);
    cell(B04_C4::B_ACTION, B04_C4::ACT_OUT, s.RAUX, s.RAUX_IH);
    cell(B04_C5::B_ACTION, B04_C5::ACT_OUT, s.AUXDE, s.S00);
}

// Continues with B04_C6 to B09_C7 on a snapshot of its own. It does not form CTRL_INHIB::NAND
// again, so its C1 cells depend on the value rctrl_cells_163 stored.
void rctrl_cells_164() {
    const Signals s = signals();
    cell(B04_C6::B_ACTION, B04_C6::ACT_OUT, s.INL || B04_C6::IN_2.get(), s.INLX);
    cell(B04_C7::B_ACTION, B04_C7::ACT_OUT, s.EXH || B04_C7::IN_2.get(), s.EXHX);
    cell(B05_C1::B_ACTION, B05_C1::ACT_OUT, s.CSD || s.INH, B05_C1::RST_1.get());
    cell(B05_C2::B_ACTION, B05_C2::ACT_OUT, s.RS, s.RSX);
    cell(B05_C3::B_ACTION, B05_C3::ACT_OUT, s.CAS, s.CASX);
    // AUXDE sits in C4 here but in C5 of the B04 row, so the column number alone does not identify
    // a condition.
    cell(B05_C4::B_ACTION, B05_C4::ACT_OUT, s.AUXDE, s.S00);
    // With a constant false inhibit the output is simply the inverse of RAUX. It is not the
    // complement of B04_C4: RAUX 1 with RAUX_IH 1 leaves both at 0.
    cell(B05_C5::B_ACTION, B05_C5::ACT_OUT, !s.RAUX, false);
    cell(B05_C6::B_ACTION, B05_C6::ACT_OUT, s.INL || B05_C6::IN_2.get(), s.INLX);
    cell(B05_C7::B_ACTION, B05_C7::ACT_OUT, s.EXH || B05_C7::IN_2.get(), s.EXHX);
    cell(B06_C1::B_ACTION, B06_C1::ACT_OUT, s.CSD || s.INH, B06_C1::RST_1.get());
    cell(B06_C2::B_ACTION, B06_C2::ACT_OUT, s.RS, s.RSX);
    cell(B06_C3::B_ACTION, B06_C3::ACT_OUT, s.CAS, s.CASX);
    cell(B06_C4::B_ACTION, B06_C4::ACT_OUT, s.RINL, s.RINL_IH);
    cell(B06_C5::B_ACTION, B06_C5::ACT_OUT, s.INLDE, s.S00);
    // C6 and C7 take the two controllers that C4 and C5 of the row do not use: INL and EXH in B04
    // and B05, AUX and EXH in B06 and B07, AUX and INL in B08 and B09.
    cell(B06_C6::B_ACTION, B06_C6::ACT_OUT, s.AUX || B06_C6::IN_2.get(), s.AUXX);
    cell(B06_C7::B_ACTION, B06_C7::ACT_OUT, s.EXH || B06_C7::IN_2.get(), s.EXHX);
    cell(B07_C1::B_ACTION, B07_C1::ACT_OUT, s.CSD || s.INH, B07_C1::RST_1.get());
    cell(B07_C2::B_ACTION, B07_C2::ACT_OUT, s.RS, s.RSX);
    cell(B07_C3::B_ACTION, B07_C3::ACT_OUT, s.CAS, s.CASX);
    cell(B07_C4::B_ACTION, B07_C4::ACT_OUT, s.INLDE, s.S00);
    cell(B07_C5::B_ACTION, B07_C5::ACT_OUT, !s.RINL, false);
    cell(B07_C6::B_ACTION, B07_C6::ACT_OUT, s.AUX || B07_C6::IN_2.get(), s.AUXX);
    cell(B07_C7::B_ACTION, B07_C7::ACT_OUT, s.EXH || B07_C7::IN_2.get(), s.EXHX);
    cell(B08_C1::B_ACTION, B08_C1::ACT_OUT, s.CSD || s.INH, B08_C1::RST_1.get());
    cell(B08_C2::B_ACTION, B08_C2::ACT_OUT, s.RS, s.RSX);
    cell(B08_C3::B_ACTION, B08_C3::ACT_OUT, s.CAS, s.CASX);
    cell(B08_C4::B_ACTION, B08_C4::ACT_OUT, s.REXH, s.REXH_IH);
    // Step B00 blocks the disable request, as it does for AUXDE and INLDE in their rows.
    cell(B08_C5::B_ACTION, B08_C5::ACT_OUT, s.EXHDE, s.S00);
    cell(B08_C6::B_ACTION, B08_C6::ACT_OUT, s.AUX || B08_C6::IN_2.get(), s.AUXX);
    cell(B08_C7::B_ACTION, B08_C7::ACT_OUT, s.INL || B08_C7::IN_2.get(), s.INLX);
    cell(B09_C1::B_ACTION, B09_C1::ACT_OUT, s.CSD || s.INH, B09_C1::RST_1.get());
    cell(B09_C2::B_ACTION, B09_C2::ACT_OUT, s.RS, s.RSX);
    cell(B09_C3::B_ACTION, B09_C3::ACT_OUT, s.CAS, s.CASX);
    cell(B09_C4::B_ACTION, B09_C4::ACT_OUT, s.EXHDE, s.S00);
    cell(B09_C5::B_ACTION, B09_C5::ACT_OUT, !s.REXH, false);
    cell(B09_C6::B_ACTION, B09_C6::ACT_OUT, s.AUX || B09_C6::IN_2.get(), s.AUXX);
    cell(B09_C7::B_ACTION, B09_C7::ACT_OUT, s.INL || B09_C7::IN_2.get(), s.INLX);
}

}  // namespace app::RCTRL
