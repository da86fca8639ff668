// STAND-INS for the rate-group task bodies and the I/O gathers of the frame, until the frame
// builds them (this file is then deleted). Each body waits for the start, then runs one pass
// per release: it spends the pass cost of its group on the simulated CPU, counts the pass,
// records the end of the pass for the load figures and suspends itself until the scheduler
// releases it again.
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"

// 2 % of each group's period: every group shows a load, and the total is 12 %.
uint32_t rg_pass_cost_us[RG_GROUPS] = {100, 200, 400, 800, 1600, 3200};

namespace {

int32_t* const kCounters[RG_GROUPS] = {&TaskCounter_R5,  &TaskCounter_R10, &TaskCounter_R20,
                                       &TaskCounter_R40, &TaskCounter_R80, &TaskCounter_R160};

int run_group(int k) {
    KZOS_WaitSemaphore(app_inited, -1);
    const TASK_ID self = taskIdSelf();
    for (;;) {
        sim_consume_us(rg_pass_cost_us[k - 1]);
        ++*kCounters[k - 1];
        EndTaskTimeForRG(k);
        if (k == RG_GROUPS) {
            if (AllRgExecuted == 1) AllRgExecutedwMMM = 1;
            AllRgExecuted = 1;
        }
        KZOS_SuspendProcess(self);
    }
    return 0;
}

}  // namespace

int _R5_TASK(intptr_t) { return run_group(1); }
int _R10_TASK(intptr_t) { return run_group(2); }
int _R20_TASK(intptr_t) { return run_group(3); }
int _R40_TASK(intptr_t) { return run_group(4); }
int _R80_TASK(intptr_t) { return run_group(5); }
int _R160_TASK(intptr_t) { return run_group(6); }

void _R10_iogather() {}
void _R20_iogather() {}
void _R40_iogather() {}
void _R80_iogather() {}
