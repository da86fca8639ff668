// Feature decoding: the feature lists take their stored values only in a pass under the
// configuration permissive and hold them otherwise; the flags that the checks and the
// controllers read are decoded from the working copies on every pass.
#include <array>
#include <cstddef>
#include <tuple>

#include "appgen/sheets/CNFG_CASC.h"
#include "appgen/sheets/CNFG_CHECK.h"
#include "appgen/sheets/CNFG_EXHAUST.h"
#include "appgen/sheets/CNFG_EXTRACT.h"
#include "appgen/sheets/CNFG_EXT_DMD.h"
#include "appgen/sheets/CNFG_INLET.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/CONF_VAL_1.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_IN_ISOL.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "app/framework/appdata.h"

namespace app {
namespace {

// Working copy k takes stored input k; the caller decides whether the pass may sample.
template <class In, class Out>
void sample(const In& in, const Out& out) {
    // Unequal list lengths fail the build here, because the loop below is bounded by the input's
    // size alone and would otherwise index past a shorter output list.
    static_assert(std::tuple_size<In>::value == std::tuple_size<Out>::value);
    for (std::size_t k = 0; k < in.size(); ++k) out[k].set(in[k].get());
}

// A remote setpoint counts only while its controller is used.
void remote_setpoint(Bool use_rmt, Bool used_sw, Bool iface, bool stored, bool controller) {
    // The stored choice is kept ungated in use_rmt, while used_sw and iface are gated: stored true
    // with controller false gives use_rmt true, but used_sw and iface false.
    use_rmt.set(stored);
    used_sw.set(controller ? use_rmt.get() : false);
    iface.set(used_sw.get());
}

}  // namespace

namespace CNFG_CASC {

// Without the permissive nothing is written, so the list keeps the values of the last sampling
// pass.
void cfgfeat_casc_list() {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) sample(kBoolIn, kBoolList);
}

void cfgfeat_casc_flags() {
    USE_CASC::B_NAME.set(CONFIG_B::LIST_1.get());
    CNFG_CHECK::USE_CASCAD::B_NAME.set(USE_CASC::B_NAME.get());
    IFACE_IN_CASC::USE_CASC::B_NAME.set(USE_CASC::B_NAME.get());
    USE_RMT_SP::B_NAME.set(CONFIG_B::LIST_4.get());
    // CASC_RMT carries the stored remote choice even when cascade is off, whereas CAS_RMT below is
    // gated. With LIST_1 false and LIST_4 true, CASC_RMT is true but CAS_RMT and USE_RMTCAS are
    // false.
    IFACE_IN_CASC::CASC_RMT::B_NAME.set(USE_RMT_SP::B_NAME.get());
    namespace ic = IFACE_IN_CASC;
    ic::CAS_RMT_SW::B_SW.set(CONFIG_B::LIST_1.get() ? CONFIG_B::LIST_4.get() : false);
    ic::CAS_RMT::B_NAME.set(ic::CAS_RMT_SW::B_SW.get());
    CNFG_CHECK::USE_RMTCAS::B_NAME.set(ic::CAS_RMT_SW::B_SW.get());
}

// Sampling precedes the two copies, so a new limit takes effect in the same pass. Nothing is
// range-checked here; cfgprocess_casc_speed_limits compares both limits with the governor range
// and with each other.
void cfgfeat_casc_speed_range() {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) sample(kRealIn, kRealList);
    SPD_SP_MIN::A_NAME.set(CONFIG_A::LIST_4.get());
    SPD_SP_MAX::A_NAME.set(CONFIG_A::LIST_5.get());
}

// The rate is read straight from its input, with no held list between, so a change takes effect
// without the permissive.
void cfgfeat_casc_rate() { SPD_MAX_RATE::A_NAME.set(SPD_MAX_RATE::IN.get()); }

}  // namespace CNFG_CASC

namespace CONF_VAL_1 {

void cfgfeat_aux_enable() {
    AUX_ENBL::AND.set(rd::R160::CNFG_AUX::AUX_CTRL_EN::B_NAME.get() && rd::R160::CNFG_AUX::USE_AUX::B_NAME.get());
}

}  // namespace CONF_VAL_1

namespace CNFG_OPERATE {

void cfgfeat_freq_arm() { USE_FREQ_ARM::B_NAME.set(CONFIG_B::LIST_5.get()); }

void cfgfeat_operate_flags() {
    // This flag is the plain stored choice; cfgprocess_controller_flags builds USE_FFW from the
    // gated FF_AND_MECH instead.
    USE_FEED_FORWARD::B_NAME.set(CONFIG_B::LIST_9.get());
    // Feed-forward on a unit that is not a generator application.
    FF_AND_MECH::AND.set(CONFIG_B::LIST_9.get() && !rd::R160::CNFG_CHECK::GEN_SET::B_NAME.get());
    USE_KW_DROOP::B_NAME.set(CONFIG_B::LIST_4.get());
}

void cfgfeat_local_remote() { USE_LCL_RMT::B_NAME.set(CONFIG_B::LIST_16.get()); }

void cfgfeat_kw_load() {
    // Only entry 1 is stored; the others are written 0.0 in every sampling pass.
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) {
        kRealList[0].set(CONFIG_A::IN_1.get());
        // Starts at index 1 so that the value just sampled into index 0 survives.
        for (std::size_t k = 1; k < kRealList.size(); ++k) kRealList[k].set(0.0f);
    }
    KW_MAX_LOAD::A_NAME.set(CONFIG_A::LIST_1.get());
    IFACE_IN_SPEED::MAX_LOAD::A_NAME.set(KW_MAX_LOAD::A_NAME.get());
    // Selections are passed on unchecked. In cfgprocess_kw_sources, 2 or more counts as a used
    // source; 3, for example, is accepted on a generator only while USE_VOLK2 is set.
    KW_SRC1::I_NAME.set(CONFIG_I::LIST_2.get());
    KW_SRC2::I_NAME.set(CONFIG_I::LIST_3.get());
}

void cfgfeat_sync_sources() {
    SYNC_SRC1::I_NAME.set(CONFIG_I::LIST_4.get());
    SYNC_SRC2::I_NAME.set(CONFIG_I::LIST_5.get());
    SYNC_LS_SRC1::I_NAME.set(CONFIG_I::LIST_6.get());
    SYNC_LS_SRC2::I_NAME.set(CONFIG_I::LIST_7.get());
}

void cfgfeat_press_comp() { USE_PRESS_COMP::B_NAME.set(CONFIG_B::LIST_17.get()); }

}  // namespace CNFG_OPERATE

namespace CNFG_EXTRACT {

void cfgfeat_process_lists() {
    // One read of the permissive serves all three lists, so a pass samples all of them or holds
    // all of them.
    const bool permit = rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get();
    if (permit) sample(kExtIn, kExtList);
    USE_EXT::B_NAME.set(CONFIG_B::LIST_1.get());
    if (permit) sample(kInlIn, kInlList);
    CNFG_INLET::USE_INL::B_NAME.set(CNFG_INLET::CONFIG_B::LIST_1.get());
    if (permit) sample(kExhIn, kExhList);
    CNFG_EXHAUST::USE_EXH::B_NAME.set(CNFG_EXHAUST::CONFIG_B::LIST_1.get());
}

// Needs the USE_EXT, USE_EXH and USE_INL flags from cfgfeat_process_lists; run before it, the
// gating would use the previous pass's flags.
void cfgfeat_remote_setpoints() {
    remote_setpoint(USE_RMT_SP::B_NAME, RMT_SP_USED::B_SW, IFACE_IN_EXT::EXT_RMT::B_NAME, CONFIG_B::LIST_7.get(),
                    USE_EXT::B_NAME.get());
    namespace ex = CNFG_EXHAUST;
    remote_setpoint(ex::USE_RMT_SP::B_NAME, ex::RMT_SP_USED::B_SW, IFACE_IN_EXH::EXH_RMT::B_NAME,
                    ex::CONFIG_B::LIST_7.get(), ex::USE_EXH::B_NAME.get());
    namespace in = CNFG_INLET;
    remote_setpoint(in::USE_RMT_SP::B_NAME, in::RMT_SP_USED::B_SW, IFACE_IN_INL::INL_RMT::B_NAME,
                    in::CONFIG_B::LIST_7.get(), in::USE_INL::B_NAME.get());
}

}  // namespace CNFG_EXTRACT

namespace IFACE_IN_ISOL {

void cfgfeat_isolated() {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) sample(kBoolIn, kBoolList);
    ISO_USED::B_NAME.set(CONFIG_B::LIST_1.get());
    CNFG_CHECK::USE_ISO_PID::B_NAME.set(ISO_USED::B_NAME.get());
    // Not gated by ISO_USED here; cfgprocess_isolated_flags combines the two copies into
    // RMT_ISO_CONF.
    USE_ISO_RMTSP::B_NAME.set(CONFIG_B::LIST_6.get());
    CNFG_CHECK::USE_RMT_ISO_SP::B_NAME.set(USE_ISO_RMTSP::B_NAME.get());
}

}  // namespace IFACE_IN_ISOL

namespace CNFG_EXT_DMD {

// Follows the two-valve flag rather than a stored list, and lets cfgprocess_alt_modes report
// errors of modes 2 and 4.
void cfgfeat_ext_demand() { USE_EXT_DMD::B_NAME.set(rd::R160::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get()); }

}  // namespace CNFG_EXT_DMD

}  // namespace app
