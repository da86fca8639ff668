// Configuration of the extraction, exhaust and extraction-demand controllers as the controllers
// read it (160 ms group). The setpoint ranges and integer lists of the controllers take their
// tunables only in a pass with the I/O locked for configuration or in the power-up window, so
// a range changed while running takes effect at the next lock or restart.
#include <cstdint>

#include "appgen/sheets/CNFG_EXHAUST.h"
#include "appgen/sheets/CNFG_EXTRACT.h"
#include "appgen/sheets/CNFG_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"

namespace app {
namespace {
// One list entry: takes its tunable while sampling is allowed, else keeps its value.
template <typename H, typename T>
void cnfg_sample(H out, T in, bool allowed) {
    if (allowed) out.set(in);
}
}  // namespace

namespace CNFG_EXHAUST {
void cnfg_exhaust() {
    namespace r = rd::R160;
    const bool sample = r::MASTER::IO_LOCK_OR_PWR::B_NAME.get();
    cnfg_sample(CONFIG_A::LIST_1, CONFIG_A::IN_1.get(), sample);
    cnfg_sample(CONFIG_A::LIST_2, CONFIG_A::IN_2.get(), sample);
    cnfg_sample(CONFIG_A::LIST_3, CONFIG_A::IN_3.get(), sample);
    cnfg_sample(CONFIG_I::LIST_1, CONFIG_I::IN_1.get(), sample);
    DROOP::A_NAME.set(DROOP::IN.get());
    EXH_DB::A_NAME.set(EXH_DB::IN.get());
    RMT_MAX_RATE::A_NAME.set(RMT_MAX_RATE::IN.get());
    SP_RATE::A_NAME.set(SP_RATE::IN.get());
    // The exhaust member has an enable of its own only on two-valve turbines.
    EXH_CTRL_EN::B_NAME.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get());
    GEN_OPEN_EXH_DIS::B_NAME.set(r::CNFG_EXHAUST::CONFIG_B::LIST_6.get());
    INV::B_NAME.set(r::CNFG_EXHAUST::CONFIG_B::LIST_3.get());
    MAX_SP::A_NAME.set(CONFIG_A::LIST_2.get());
    MIN_SP::A_NAME.set(CONFIG_A::LIST_1.get());
    SP_INI::A_NAME.set(CONFIG_A::LIST_3.get());
    TIE_OPEN_EXH_DIS::B_NAME.set(r::CNFG_EXHAUST::CONFIG_B::LIST_5.get());
}
}  // namespace CNFG_EXHAUST

namespace CNFG_EXTRACT {
void cnfg_extract() {
    namespace r = rd::R160;
    namespace ratio = app::IFACE_OUT_RATIO;
    const bool extraction_only = r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.get();
    AI_FLT_SD::B_NAME.set(r::CNFG_EXTRACT::CONFIG_B::LIST_2.get());
    AUTO_ENBL::B_NAME.set(r::CNFG_EXTRACT::CONFIG_B::LIST_8.get());
    AUTO_ENBLX::AND.set(extraction_only && AUTO_ENBL::B_NAME.get());
    const bool sample = r::MASTER::IO_LOCK_OR_PWR::B_NAME.get();
    cnfg_sample(CONFIG_A::LIST_1, CONFIG_A::IN_1.get(), sample);
    cnfg_sample(CONFIG_A::LIST_2, CONFIG_A::IN_2.get(), sample);
    cnfg_sample(CONFIG_A::LIST_3, CONFIG_A::IN_3.get(), sample);
    cnfg_sample(CONFIG_I::LIST_1, CONFIG_I::IN_1.get(), sample);
    DROOP::A_NAME.set(DROOP::IN.get());
    EXT_DB::A_NAME.set(EXT_DB::IN.get());
    RMT_MAX_RATE::A_NAME.set(RMT_MAX_RATE::IN.get());
    SP_RATE::A_NAME.set(SP_RATE::IN.get());
    EXT_CTRL_EN::B_NAME.set(true);   // the extraction member always has an enable of its own
    GEN_OPEN_EXT_DIS::B_NAME.set(r::CNFG_EXTRACT::CONFIG_B::LIST_6.get());
    INV::B_NAME.set(r::CNFG_EXTRACT::CONFIG_B::LIST_3.get());
    MAX_SP::A_NAME.set(CONFIG_A::LIST_2.get());
    MIN_SP::A_NAME.set(CONFIG_A::LIST_1.get());
    N_AUTO_X::NOT.set(!AUTO_ENBL::B_NAME.get());
    NO_AUTO_ENBL::AND.set(N_AUTO_X::NOT.get() && extraction_only);
    SP_INI::A_NAME.set(CONFIG_A::LIST_3.get());
    TIE_OPEN_EXT_DIS::B_NAME.set(r::CNFG_EXTRACT::CONFIG_B::LIST_5.get());
    ratio::ADM_EA_TURB::OR.set(r::IFACE_OUT_RATIO::ADMISSION_ONLY::B_NAME.get() ||
                               r::IFACE_OUT_RATIO::ADMISS_EXTRACT::B_NAME.get());
    ratio::ANY_ADM_TURB::B_NAME.set(ratio::ADM_EA_TURB::OR.get());
    USE_AUTO_ENBL::OR.set(ratio::ADM_EA_TURB::OR.get() || AUTO_ENBLX::AND.get());
    USE_SP_TRACK::B_NAME.set(r::CNFG_EXTRACT::CONFIG_B::LIST_9.get());
}
}  // namespace CNFG_EXTRACT

namespace CNFG_EXT_DMD {
void cnfg_ext_dmd() {
    namespace r = rd::R160;
    CONFIG_B::LIST_1.set(CONFIG_B::IN_1.get());
    CONFIG_B::LIST_2.set(CONFIG_B::IN_2.get());
    CONFIG_B::LIST_3.set(CONFIG_B::IN_3.get());
    CONFIG_B::LIST_4.set(CONFIG_B::IN_4.get());
    CONFIG_B::LIST_5.set(CONFIG_B::IN_5.get());
    CONFIG_B::LIST_6.set(CONFIG_B::IN_6.get());
    CONFIG_B::LIST_7.set(CONFIG_B::IN_7.get());
    AI_FLT_SD::B_NAME.set(CONFIG_B::IN_2.get());
    // The demand's real list takes effect at once; its integer list only while sampling.
    CONFIG_A::LIST_1.set(CONFIG_A::IN_1.get());
    CONFIG_A::LIST_2.set(CONFIG_A::IN_2.get());
    CONFIG_A::LIST_3.set(CONFIG_A::IN_3.get());
    cnfg_sample(CONFIG_I::LIST_1, CONFIG_I::IN_1.get(), r::MASTER::IO_LOCK_OR_PWR::B_NAME.get());
    DMD_CTRL_EN::B_NAME.set(DMD_CTRL_EN::IN.get());
    SP_RATE::A_NAME.set(SP_RATE::IN.get());
    DMD_RATE::A_NAME.set(SP_RATE::IN.get());
    USE_RMT_SP::B_NAME.set(CONFIG_B::LIST_7.get());
    RMT_SP_USED::B_SW.set(r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.get() ? USE_RMT_SP::B_NAME.get()
                                                                      : RMT_SP_USED::NO.get());
    EXT_RMT::B_NAME.set(RMT_SP_USED::B_SW.get());
    GEN_OPEN_DIS::B_NAME.set(CONFIG_B::LIST_6.get());
    INVERT_EXT::B_NAME.set(CONFIG_B::LIST_3.get());
    MAX_DMD_SETPT::A_NAME.set(CONFIG_A::LIST_2.get());
    MIN_DMD_SETPT::A_NAME.set(CONFIG_A::LIST_1.get());
    ONLY_MAN_P::B_NAME.set(CONFIG_B::LIST_1.get());
}
}  // namespace CNFG_EXT_DMD

}  // namespace app
