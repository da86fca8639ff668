// Shared pieces of the driver-network device logic.
#pragma once

#include <cstdint>
#include <span>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace candrv {

// One servo controller's alarm summary: its handles and the values it reads.
struct ServoAlarms {
    app::Bool msg_err;                 // MSG_ERR.OR
    app::Bool status_eq, status_gt, status_lt;   // STATUS_CHK.EQ, GT, LT
    app::Bool not_run;                 // NOT_RUN.OR
    app::Bool not_run_ena;             // NOT_RUN_ENA.AND
    const blk::FirstOutLatchBlock& alms;
    app::Bool alm_sum;                 // ALM_SUM.B_NAME
    int32_t msg_to1, msg_to2, op_status, used;
    int32_t an_dmd_al, pos_err_al, fb_dif_alm, dly_summary, in_6, dmd_trk_al, co_dmd_al, fdbk_fail;
    int32_t reset, override_on;
};

// Message loss, device alarms, a lasting summary alarm, feedback failure and a used controller
// that is not in run mode latch first-out; the latch holds until the fault reset.
void servo_alarms(const ServoAlarms& a);

// First-out latch that holds: inputs latch in order unless the override is on, and the horn,
// the first-out number and the selections stay until the reset. LOGICAL_OR follows every input.
void hold_latch(const blk::FirstOutLatchBlock& l, std::span<const int32_t> in, int32_t reset, int32_t override_on);

}  // namespace candrv
