// Numbers and texts for outside parties.
//
// The control message's number re-expressed in the numbering of the companion control's ENH728
// edition, and two lists in the numbering of its 728M edition (extraction and admission
// turbines); plant systems rely on these codes, so they are kept exactly. The start
// temperature class, the power-up pulse that re-initialises entered setpoints and remote
// messages, and the engineering-unit texts of five process controllers.
#include <array>

#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/MESSAGE_START.h"
#include "appgen/sheets/MESS_CONVERT.h"
#include "appgen/sheets/PWR_UP_MSG.h"
#include "appgen/sheets/UNITS.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MESS_CONVERT {

namespace {

// ENH728 code of control message 1 .. 35.
constexpr std::array<float, 35> kEnh728 = {23, 22, 24, 25, 26, 20, 27, 19, 28, 29, 18, 17, 30, 31, 32, 33, 16, 15,
                                           14, 13, 12, 11, 10, 9,  8,  7,  6,  34, 35, 5,  4,  3,  36, 2,  1};

// Position in this list is the only link between text, condition and code: entry k here belongs
// with entry k of kList1In and of kList1Codes. Inserting or moving a text means changing all three
// alike.
constexpr std::array<const char*, 23> kList1Texts = {
    "Controling at two limits", "Max Actuator",         "HP Valve Limiter",    "Max Power Limit",
    "LP Min Limit",             "HP Min Limit",         "LP Max Limit",        "HP Max Limit",
    "Remote Auxiliary",         "Auxiliary Control",    "Manual Start",        "Auto Start",
    "Semi Auto Start",          "Idle / Rated Start",   "Auto Start Sequence", "Synchronizing",
    "Load Share / Speed",       "Frequency / Speed",    "Remote Cascade/Speed", "Cascade / Speed",
    "Remote Speed",             "Speed / On-Line",      "Speed / Off-Line"};
// The codes fall from 23 to 1 as 24 minus the entry number, except entries 5 to 8, which rise 16,
// 17, 18, 19. So "LP Min Limit" (entry 5) gives 16 and "HP Max Limit" (entry 8) gives 19, and no
// formula can replace the table.
constexpr std::array<float, 23> kList1Codes = {23, 22, 21, 20, 16, 17, 18, 19, 15, 14, 13, 12,
                                               11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};

// Entries 28 and 31 of the second list have no condition: their numbers and codes are never
// produced.
constexpr std::array<const char*, 37> kList2Texts = {
    "Shutdown",                 "Controlled Shutdown",     "Configuration Error",      "Start Perm Not Met",
    "Ready to Start",           "Manual EXT Demand",       "Manual ADM Demand",        "Max HP & Max LP Limits",
    "Max HP & Max Pwr Limits",  "Max HP & Min LP Limits",  "Max Pwr & Max LP Limits",  "Min LP & Max Prs Limits",
    "Max HP & Max Prs Limits",  "Max Pwr & Min Prs Limits", "Min HP & Min LP Limits",  "Max LP & Min Prs Limits",
    "Min LP & Min Prs Limits",  "Min HP & Min Prs Limits", "LP Max Actuator Control",  "LP Valve Limiter Control",
    "Max Power Limit Control",  "HP Max Limit Control",    "LP Max Limit Control",     "HP Min Limit Control",
    "LP Min Limit Control",     "Max Extr Limit Control",  "Min Adm Limit Control",    "",
    "Min Extr Limit Control",   "Max Adm Limit Control",   "",                         "Extr Ctrl w/ Rmt Setpt",
    "Adm Ctrl w/ Rmt Setpt",    "E/A Ctrl w/ Rmt Setpt",   "Extraction Control",       "Admission Control",
    "Extr/Adm Control"};
// Entries 1 to 5 give 38 minus the entry number, and the two manual demands, entries 6 and 7, give
// 2 and 1. From entry 8 on the code is 40 minus the entry number: entry 8 gives 32 and entry 37
// gives 3. The two empty texts must stay as placeholders, or the later entries would shift onto
// wrong codes.
constexpr std::array<float, 37> kList2Codes = {37, 36, 35, 34, 33, 2,  1,  32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21,
                                               20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3};

}  // namespace

// Works in two stages: the condition gates are written first, then the message number and the two
// condition lists are turned into codes. Keep that order, so that a list input that refers to one
// of these gates sees the value of this pass.
void msgconv_convert() {
    namespace r = rd::R160;
    namespace xt = r::CONT_MESS_XT;
    // The flags are read once into locals, so gates that share a flag all judge the same value
    // within a pass.
    const int32_t on_ratio = r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw();
    const int32_t ext_only = r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw();
    const int32_t adm_only = r::IFACE_OUT_RATIO::ADMISSION_ONLY::B_NAME.raw();
    const int32_t adm_ext = r::IFACE_OUT_RATIO::ADMISS_EXTRACT::B_NAME.raw();
    const int32_t any_adm = r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw();
    const int32_t in_control = r::IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME.raw();
    const int32_t rmt_ext = r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw();
    // The third HP_LSS selection stands for manual demand here; the turbine type then decides
    // whether it counts as MAN_EXT or MAN_ADM.
    const int32_t manual = r::IFACE_OUT_VLV::HP_LSS_SEL_3::B_NAME.raw();
    const int32_t max_p = r::IFACE_OUT_RATIO::MAX_P_LMT::B_NAME.raw();
    const int32_t min_p = r::IFACE_OUT_RATIO::MIN_P_LMT::B_NAME.raw();
    const int32_t max_s = r::IFACE_OUT_RATIO::MAX_S_LMT::B_NAME.raw();
    const int32_t max_hp = r::IFACE_OUT_RATIO::MAX_HP_LMT::B_NAME.raw();
    const int32_t min_hp = r::IFACE_OUT_RATIO::MIN_HP_LMT::B_NAME.raw();
    const int32_t max_lp = r::IFACE_OUT_RATIO::MAX_LP_LMT::B_NAME.raw();
    const int32_t min_lp = r::IFACE_OUT_RATIO::MIN_LP_LMT::B_NAME.raw();

    ADM_CTRL::AND.set(blk::and_gate({in_control, adm_only}));
    // Sixteen limit pairs collapse into one flag, because the first list has a single text for
    // running at two limits. The second list names pairs one by one.
    TWO_LIMITS::OR.set(blk::or_gate(
        {xt::LPMIN_MAXHP::AND.raw(), xt::LPMIN_MINP::AND.raw(), xt::LPMIN_MINHP::AND.raw(), xt::LPMIN_MAXP::AND.raw(),
         xt::MAXP_MAXHP::AND.raw(), xt::MAXP_MAXS::AND.raw(), xt::MAXP_MAXLP::AND.raw(), xt::MAXHP_MAXS::AND.raw(),
         xt::MAXHP_MAXLP::AND.raw(), xt::MAXLP_MAXS::AND.raw(), xt::MAXLP_MINP::AND.raw(), xt::MAXLP_MINHP::AND.raw(),
         xt::MINHP_MINP::AND.raw(), xt::MINP_MAXS::AND.raw(), xt::MINFLW_MINP::AND.raw(),
         xt::MINFLW_MINLP::AND.raw()}));
    // From here to MAX_HP_LMT_AND a limit counts only while ON_RATIO is true. This gate reads the
    // OR written just above, so it has to follow it.
    TWO_LIMITS_AND::AND.set(blk::and_gate({TWO_LIMITS::OR.raw(), on_ratio}));
    MAX_S_LMT_AND::AND.set(blk::and_gate({max_s, on_ratio}));
    MIN_LP_LMT_AND::AND.set(blk::and_gate({min_lp, on_ratio}));
    MIN_HP_LMT_AND::AND.set(blk::and_gate({min_hp, on_ratio}));
    MAX_LP_LMT_AND::AND.set(blk::and_gate({max_lp, on_ratio}));
    MAX_HP_LMT_AND::AND.set(blk::and_gate({max_hp, on_ratio}));
    MAN_EXT::AND.set(blk::and_gate({manual, ext_only}));
    MAN_ADM::AND.set(blk::and_gate({manual, any_adm}));
    MAX_EXT::AND.set(blk::and_gate({max_p, ext_only}));
    // MAN_ADM and MIN_ADM use the any-admission flag, while MAX_ADM uses the admission-only flag.
    // The two are separate inputs and cannot be swapped freely.
    MIN_ADM::AND.set(blk::and_gate({min_p, any_adm}));
    MIN_EXT::AND.set(blk::and_gate({min_p, ext_only}));
    MAX_ADM::AND.set(blk::and_gate({max_p, adm_only}));
    // One remote flag is split three ways by turbine type: extraction, admission, or both. The
    // in-control flag is split the same way by EXT_CTRL, ADM_CTRL and EXTADM_CTRL.
    RMT_EXT_ACTIVE::AND.set(blk::and_gate({rmt_ext, ext_only}));
    RMT_ADM_ACTIVE::AND.set(blk::and_gate({rmt_ext, adm_only}));
    RMT_EXTADM_ACTIVE::AND.set(blk::and_gate({rmt_ext, adm_ext}));
    EXT_CTRL::AND.set(blk::and_gate({in_control, ext_only}));
    EXTADM_CTRL::AND.set(blk::and_gate({in_control, adm_ext}));

    // The message number picks its entry counting from 1: message 1 gives 23, message 6 gives 20
    // and message 35 gives 1. The table holds 1 to 36 without 21, so that code does not come from
    // it.
    blk::mux(ENH728_CONT_PARA::A_MUX_N_1.addr(), r::CONT_MESS::CONT_PARA_INT::I_NAME.get(),
             std::span<const float>(kEnh728));

    // The size must match kList1In as well as the texts and codes, since the loop indexes kList1In
    // by this array's length.
    std::array<int32_t, 23> in1{};
    for (std::size_t k = 0; k < in1.size(); ++k) in1[k] = kList1In[k].raw();
    // Writes both the text and MSG_SEL, the entry number that the mux below reads. With the two
    // calls swapped, the code would lag the text by one pass.
    blk::bool_to_text(EXT_728M_CNTRL_MESS1::B_TO_STR.addr()->c, EXT_728M_CNTRL_MESS1::MSG_SEL.addr(), in1,
                      kList1Texts, "Contoling Parameter");
    blk::mux(EXT728M_LIST1::A_MUX_N_1.addr(), EXT_728M_CNTRL_MESS1::MSG_SEL.get(), std::span<const float>(kList1Codes));

    std::array<int32_t, 37> in2{};
    for (std::size_t k = 0; k < in2.size(); ++k) in2[k] = kList2In[k].raw();
    blk::bool_to_text(EXT_728M_CNTRL_MESS2::B_TO_STR.addr()->c, EXT_728M_CNTRL_MESS2::MSG_SEL.addr(), in2,
                      kList2Texts, "Ready to Start");
    // Follows the text call for the same reason as in the first list. For example, entry 6,
    // "Manual EXT Demand", gives code 2.
    blk::mux(EXT728M_LIST2::A_MUX_N_1.addr(), EXT_728M_CNTRL_MESS2::MSG_SEL.get(), std::span<const float>(kList2Codes));
}

}  // namespace app::MESS_CONVERT

namespace app::MESSAGE_START {

// Compares the cold timer with 0 without hysteresis. A_COMPARE includes equality, so a timer
// standing at exactly 0 sets both outputs, and A_EQUAL is what tells that case apart.
void msgconv_hot_start() {
    blk::real_compare(HOT_MESS::A_COMPARE.addr(), HOT_MESS::A_EQUAL.addr(),
                      rd::R160::TURB_TIME::COLD_TIMER::A_MAX.get(), 0.0f, 0.0f);
}

void msgconv_start_temperature() {
    namespace r = rd::R160;
    // When USE_TURB_TEMP is set, the class comes from the TURB_TEMP sheet's SEL_HOT, otherwise
    // from this sheet's own SEL_HOT. The TURB_TEMP written below is a block of this sheet, not
    // that other sheet.
    TEMP_SEL::I_SW.set(blk::select2(r::IFACE_IN_START::USE_TURB_TEMP::B_NAME.raw(), r::TURB_TEMP::SEL_HOT::I_SW.get(),
                                    SEL_HOT::I_SW.get()));
    static constexpr std::array<const char*, 3> kClass = {"COLD", "WARM", "HOT"};
    // Classes count from 1: 1 is "COLD", 2 "WARM" and 3 "HOT". Any other number, 0 included, gives
    // "Error".
    blk::int_to_text(TURB_TEMP::I_TO_STR.addr()->c, TEMP_SEL::I_SW.get(), kClass, "Error");
}

}  // namespace app::MESSAGE_START

namespace app::PWR_UP_MSG {

namespace {
constexpr float kRunPulse = 0.5f;   // program-running pulse, s
}  // namespace

// The delay's input is always true: the pulse fires once per start of the module.
void msgconv_power_up() {
    // The delay runs before the one-shot, which triggers on its output in the same pass. DT_R80 is
    // the step both timers count with, so the function has to be called at that rate for the times
    // to hold.
    blk::delay_timer(PWR_UP_DLY::blk, 1, PWR_UP_DLY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(PWR_UP_RST::blk, PWR_UP_DLY::DELAY.raw(), PWR_UP_RST::DLY_TIME.get(), 0, blk::DT_R80);
    // Read once and handed to four interface sheets, so they all see the pulse begin and end in
    // the same pass.
    const bool pulse = PWR_UP_RST::ONE_SHOT.get();
    IFACE_IN_AUX::MSG_PWR_UP_RST::B_NAME.set(pulse);
    IFACE_IN_EXT::MSG_PWR_UP_RST::B_NAME.set(pulse);
    IFACE_IN_EXH::MSG_PWR_UP_RST::B_NAME.set(pulse);
    IFACE_IN_EXT_DMD::MSG_PWR_UP_RST::B_NAME.set(pulse);
}

void msgconv_run_program() {
    blk::one_shot(RUN_PRGM::blk, rd::R160::PWR_UP_MSG::N_ERR_DLY::DELAY.raw(), kRunPulse, 0, blk::DT_R160);
}

}  // namespace app::PWR_UP_MSG

namespace app::UNITS {

namespace {

// Unit code 1 .. 12; 13 and any other code give two double-quote characters.
constexpr std::array<const char*, 12> kUnits = {"psi", "kPa", "MW",          "KW",     "degF", "degC",
                                                "t/h", "k#/hr", "#\"/hr\"", "kg/cm2", "bar",  "atm"};
constexpr const char* kNoUnit = "\"\"";

// Codes count from 1, so 1 gives "psi" and 12 gives "atm", while 0 falls to kNoUnit. The five
// process controllers share this one table, and a change to it reaches all of their texts.
void unit_text(Text out, int32_t code) { blk::int_to_text(out.addr()->c, code, kUnits, kNoUnit); }

}  // namespace

void msgconv_units_aux_casc() {
    // The entered codes are copied to I_NAME first because the texts are made from I_NAME; the
    // other way round they would show the previous pass's unit.
    UNIT_AUX::I_NAME.set(UNIT_AUX::IN.get());
    UNIT_CASC::I_NAME.set(UNIT_CASC::IN.get());
    unit_text(AUX_UNITS::I_TO_STR, UNIT_AUX::I_NAME.get());
    unit_text(CASC_UNITS::I_TO_STR, UNIT_CASC::I_NAME.get());
    // 3 and 4 are the positions of "MW" and "KW" in kUnits, held as a float. Reordering that table
    // would break this choice.
    KW_UNITS::A_SW.set(blk::select2(rd::R160::GENERAL_MESS::SEL_MW::B_NAME.raw(), 3.0f, 4.0f));
}

// Same sequence as for the auxiliary and cascade units: copy all the codes, then make each text
// from its copy.
void msgconv_units_process() {
    UNIT_EXH::I_NAME.set(UNIT_EXH::IN.get());
    UNIT_EXT::I_NAME.set(UNIT_EXT::IN.get());
    UNIT_INL::I_NAME.set(UNIT_INL::IN.get());
    unit_text(EXH_UNITS::I_TO_STR, UNIT_EXH::I_NAME.get());
    unit_text(EXT_UNITS::I_TO_STR, UNIT_EXT::I_NAME.get());
    unit_text(INL_UNITS::I_TO_STR, UNIT_INL::I_NAME.get());
}

}  // namespace app::UNITS
