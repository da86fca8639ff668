// The tuning-log switch MASTER.LOG_TUNE (R160, chunk 208, after the map display's entered
// values): its stored inputs MASTER.LOG_TUNE.A_IN and I_IN are passed on as _ub191._A_IN.A_NAME
// and _ub191._I_IN.I_NAME, and the custom function sets the audit switch `LogTuneValue` and
// MASTER.LOG_TUNE.STAT to ZZ_TEST.INHIB.AND of this pass.
#include "appgen/sheets/MASTER.h"
#include "runtime/blocks/custom_blocks.h"
#include "runtime/persist/ee_file.h"

namespace app::MASTER {

// The function's record points at the audit switch; the pools are cleared before this runs.
void logtune_bind() { MASTER_LOG_TUNE_vars.log_tune_value = &LogTuneValue; }

void logtune_switch() {
    const auto& u = LOG_TUNE;
    u._A_IN.A_NAME.set(u._A_IN.IN.get());
    u._I_IN.I_NAME.set(u._I_IN.IN.get());
    const auto& c = u._C_FUNC;
    const float ai[1] = {u._A_IN.A_NAME.get()};
    const int32_t ii[1] = {u._I_IN.I_NAME.get()};
    const int32_t bi[1] = {rd::R160::ZZ_TEST::INHIB::AND.raw()};
    float* const ao[1] = {c.A_OUT_1.addr()};
    int32_t* const io[2] = {c.I_OUT_1.addr(), c.I_OUT_2.addr()};
    int32_t* const bo[2] = {c.B_OUT_1.addr(), c.B_OUT_2.addr()};
    const cfunc_pins pins{ai, ii, bi, ao, io, bo};
    _ub191(&MASTER_LOG_TUNE_vars, &pins);
}

}  // namespace app::MASTER
