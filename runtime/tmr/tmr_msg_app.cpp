// The application's side of the TMR message task: binds the generated pools, the served names,
// tmrSection and the build date for the message executor and the resynchronisation, registers
// the replicated state kept outside tmrSection (start-up flags, unit delays) for the
// resynchronisation copy, and is the body
// of "get_tmr_message". Compiled into each application library.
#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "appgen/tmr_section.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/rtn_buffers.h"
#include "runtime/tmr/tmr_msg.h"

void tmr_bind_app() {
    tmr_app.mr_i = mr_i;
    tmr_app.num_mr_i = NUM_mr_i;
    tmr_app.mr_r = mr_r;
    tmr_app.num_mr_r = NUM_mr_r;
    tmr_app.mr_b = mr_b;
    tmr_app.num_mr_b = NUM_mr_b;
    tmr_app.mr_t = mr_t;
    tmr_app.num_mr_t = NUM_mr_t;
    tmr_app.mr_c = mr_c;
    tmr_app.num_mr_c = NUM_mr_c;
    tmr_app.hmi_names = HmiDataName;
    tmr_app.num_hmi_names = sizeofHMIValueArray;
    tmr_app.section = tmr_section_start();
    tmr_app.section_bytes = static_cast<int32_t>(tmr_section_length());
    tmr_app.build_date = _uvKLNDATE;
    tmr_app.control_id = ee_ControlID;
    tmr_app.config_id = ee_ConfigID;

    // The start-up flags gate tunable clamping and the service protocol: a pickup must take the
    // running CPUs' values.
    resync_clear_regions();
    resync_add_region(&AllRgExecuted, sizeof AllRgExecuted);
    resync_add_region(&AllRgExecutedwMMM, sizeof AllRgExecutedwMMM);
    // The expansion-chassis records belong with the replicated state (idle here).
    resync_add_region(RmtChassis, sizeof RmtChassis);
    resync_add_region(RTNMessageID, sizeof RTNMessageID);
    resync_add_region(TMR_RmtChassis, sizeof TMR_RmtChassis);
    // The unit-delay memories feed the outputs of the next pass: a pickup must take the running
    // CPUs' values or its outputs would disagree with theirs after the rejoin.
    resync_add_region(_zblock, sizeof _zblock);
    resync_add_region(_zblockb, sizeof _zblockb);
    resync_add_region(_zblocki, sizeof _zblocki);
    // The control and configuration identifiers are set on all CPUs by TMR messages and shown
    // in the pools: a pickup must take the running CPUs' texts, not the ones its own start left.
    resync_add_region(ee_ControlID, sizeof ee_ControlID);
    resync_add_region(ee_ConfigID, sizeof ee_ConfigID);
    // The frame's words kept outside tmrSection (the remote I/O nodes' received words).
    frame_resync_regions();
}

int get_tmr_message(intptr_t) {
    tmr_bind_app();
    return tmr_message_task();
}
