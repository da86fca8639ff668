// Operator side of the twelve analog outputs (R160): the instances' steps at their chunks.
#include "appgen/sheets/CNFG_AO.h"

namespace app::ub {
void ao_operator_steps(const AnalogOutputUserBlock& u, int first, int last);
void ao_force_active(const AnalogOutputUserBlock& u);
void ao_operator_init(const AnalogOutputUserBlock& u);
}  // namespace app::ub

namespace app::CNFG_AO {

void aocfg_op_01_0() { app::ub::ao_operator_steps(AO_01, 1, 15); }
void aocfg_fa_01() { app::ub::ao_force_active(AO_01); }
void aocfg_op_02_0() { app::ub::ao_operator_steps(AO_02, 1, 15); }
void aocfg_fa_02() { app::ub::ao_force_active(AO_02); }
void aocfg_op_03_0() { app::ub::ao_operator_steps(AO_03, 1, 11); }
void aocfg_op_03_1() { app::ub::ao_operator_steps(AO_03, 12, 15); }
void aocfg_fa_03() { app::ub::ao_force_active(AO_03); }
void aocfg_op_04_0() { app::ub::ao_operator_steps(AO_04, 1, 15); }
void aocfg_fa_04() { app::ub::ao_force_active(AO_04); }
void aocfg_op_05_0() { app::ub::ao_operator_steps(AO_05, 1, 15); }
void aocfg_fa_05() { app::ub::ao_force_active(AO_05); }
void aocfg_op_06_0() { app::ub::ao_operator_steps(AO_06, 1, 10); }
void aocfg_op_06_1() { app::ub::ao_operator_steps(AO_06, 11, 15); }
void aocfg_fa_06() { app::ub::ao_force_active(AO_06); }
void aocfg_op_07_0() { app::ub::ao_operator_steps(AO_07, 1, 15); }
void aocfg_fa_07() { app::ub::ao_force_active(AO_07); }
void aocfg_op_08_0() { app::ub::ao_operator_steps(AO_08, 1, 15); }
void aocfg_fa_08() { app::ub::ao_force_active(AO_08); }
void aocfg_op_09_0() { app::ub::ao_operator_steps(AO_09, 1, 9); }
void aocfg_op_09_1() { app::ub::ao_operator_steps(AO_09, 10, 15); }
void aocfg_fa_09() { app::ub::ao_force_active(AO_09); }
void aocfg_op_10_0() { app::ub::ao_operator_steps(AO_10, 1, 15); }
void aocfg_fa_10() { app::ub::ao_force_active(AO_10); }
void aocfg_op_11_0() { app::ub::ao_operator_steps(AO_11, 1, 15); }
void aocfg_fa_11() { app::ub::ao_force_active(AO_11); }
void aocfg_op_12_0() { app::ub::ao_operator_steps(AO_12, 1, 8); }
void aocfg_op_12_1() { app::ub::ao_operator_steps(AO_12, 9, 15); }
void aocfg_fa_12() { app::ub::ao_force_active(AO_12); }

// The force setpoint ramps start at 4 mA.
void aocfg_ramp_init() {
    app::ub::ao_operator_init(AO_01);
    app::ub::ao_operator_init(AO_02);
    app::ub::ao_operator_init(AO_03);
    app::ub::ao_operator_init(AO_04);
    app::ub::ao_operator_init(AO_05);
    app::ub::ao_operator_init(AO_06);
    app::ub::ao_operator_init(AO_07);
    app::ub::ao_operator_init(AO_08);
    app::ub::ao_operator_init(AO_09);
    app::ub::ao_operator_init(AO_10);
    app::ub::ao_operator_init(AO_11);
    app::ub::ao_operator_init(AO_12);
}

}  // namespace app::CNFG_AO
