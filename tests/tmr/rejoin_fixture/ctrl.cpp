#include "appgen/sheets/CTRL.h"

namespace app::CTRL {

// Inputs that move every pass, so that the records' state keeps changing while a CPU is out.
void run() {
    a_3_rm_vars& r = CTRL_VOTE_vars;
    const float t = static_cast<float>(app::rg_cpusgood(2) & 7) + r.in1 * 0.5f;
    r.in1 = t + 1.0f;
    r.in2 = t + 1.5f;
    r.in3 = t + 9.0f;
    r.maxdiff_sp = 2.0f;
    r.alm_dly = 100.0f;
    r.eq_all = r.eq_two = r.eq_all_alm = r.eq_two_alm = 1;
    a_3_rm(&r);

    pid_opti_vars& v = CTRL_PID_vars;
    v.pv = VOTE::A_3_RM.get();
    v.sp = 50.0f;
    v.p_gain = 1.0f;
    v.i_gain = 0.5f;
    v.sdr = 10.0f;
    v.in_ctrl = 1;
    v.pid_type = 2;
    v.proc_type = 1;
    pid_opti(&v, 0);
}

}  // namespace app::CTRL
