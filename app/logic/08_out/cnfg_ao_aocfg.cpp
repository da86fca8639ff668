// Operator side of the twelve analog outputs (R160): the instances' steps at their chunks.
#include "appgen/sheets/CNFG_AO.h"

namespace app::ub {
// The range is inclusive and runs in ascending order; a number outside 1 to 15 falls through the
// switch and does nothing. Steps 7 and 10 copy the channel's mA limits that steps 13 and 15 read,
// so a split must keep the calls in order.
void ao_operator_steps(const AnalogOutputUserBlock& u, int first, int last);
void ao_force_active(const AnalogOutputUserBlock& u);
// Writes only the ramp's stored state, st_r[0], and leaves the ramp's output and the entered
// setpoint alone.
void ao_operator_init(const AnalogOutputUserBlock& u);
}  // namespace app::ub

namespace app::CNFG_AO {

void aocfg_op_01_0() { app::ub::ao_operator_steps(AO_01, 1, 15); }
void aocfg_fa_01() { app::ub::ao_force_active(AO_01); }
void aocfg_op_02_0() { app::ub::ao_operator_steps(AO_02, 1, 15); }
void aocfg_fa_02() { app::ub::ao_force_active(AO_02); }
// The split falls between taking the go-to sample (step 11) and acting on it (step 12). Both mA
// limits are already copied by then, so the second call clamps and ramps against this pass's
// values.
void aocfg_op_03_0() { app::ub::ao_operator_steps(AO_03, 1, 11); }
void aocfg_op_03_1() { app::ub::ao_operator_steps(AO_03, 12, 15); }
void aocfg_fa_03() { app::ub::ao_force_active(AO_03); }
void aocfg_op_04_0() { app::ub::ao_operator_steps(AO_04, 1, 15); }
void aocfg_fa_04() { app::ub::ao_force_active(AO_04); }
void aocfg_op_05_0() { app::ub::ao_operator_steps(AO_05, 1, 15); }
void aocfg_fa_05() { app::ub::ao_force_active(AO_05); }
void aocfg_op_06_0() { app::ub::ao_operator_steps(AO_06, 1, 10); }
// Starts with the go-to sample; the limits from steps 7 and 10 come from the first call.
void aocfg_op_06_1() { app::ub::ao_operator_steps(AO_06, 11, 15); }
void aocfg_fa_06() { app::ub::ao_force_active(AO_06); }
void aocfg_op_07_0() { app::ub::ao_operator_steps(AO_07, 1, 15); }
void aocfg_fa_07() { app::ub::ao_force_active(AO_07); }
void aocfg_op_08_0() { app::ub::ao_operator_steps(AO_08, 1, 15); }
void aocfg_fa_08() { app::ub::ao_force_active(AO_08); }
void aocfg_op_09_0() { app::ub::ao_operator_steps(AO_09, 1, 9); }
// Step 10, the copy of the upper mA limit, falls in this second call, still ahead of the clamp in
// step 13 and the ramp in step 15.
void aocfg_op_09_1() { app::ub::ao_operator_steps(AO_09, 10, 15); }
void aocfg_fa_09() { app::ub::ao_force_active(AO_09); }
void aocfg_op_10_0() { app::ub::ao_operator_steps(AO_10, 1, 15); }
void aocfg_fa_10() { app::ub::ao_force_active(AO_10); }
void aocfg_op_11_0() { app::ub::ao_operator_steps(AO_11, 1, 15); }
void aocfg_fa_11() { app::ub::ao_force_active(AO_11); }
void aocfg_op_12_0() { app::ub::ao_operator_steps(AO_12, 1, 8); }
// Begins with the raise action, whose release step 8 closes the first call, so the two must not be
// swapped.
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

namespace app::ub {
// Has to run before ao_select_function, which picks between the two function numbers copied here
// according to the copied WIZ_ENA.
void ao_select_names(const AnalogOutputUserBlock& u);
// Takes one sample per pulse: st_b[0] is set on the first pass and blocks further samples until
// the pulse drops. The sample is held to 1 to 60, so 75 becomes 60 and 0 becomes 1. With the
// window closed only AO_SW is refreshed and the sampled function stays.
void ao_select_function(const AnalogOutputUserBlock& u);
void ao_function_int(const AnalogOutputUserBlock& u);
// Both compares use the sampled function number and run before DRIVER_USED, which ANDs their GT
// results.
void ao_channel_use(const AnalogOutputUserBlock& u);
void ao_configuration(const AnalogOutputUserBlock& u);
// Both numbers must lie within 1 to 27, because they index the block table directly. Numbers 17 to
// 22 share one entry that runs once per call, so a split inside that span would run the force
// latch twice in a pass.
void ao_configuration(const AnalogOutputUserBlock& u, int first, int last);
}  // namespace app::ub

namespace app::CNFG_AO {

void aocfg_sel_names_01() { app::ub::ao_select_names(AO_01); }
void aocfg_sel_function_01() { app::ub::ao_select_function(AO_01); }
void aocfg_funct_int_01() { app::ub::ao_function_int(AO_01); }
void aocfg_use_01() { app::ub::ao_channel_use(AO_01); }
// Output 1's sequence: blocks 1 .. 16 open the outputs' sequence, 17 .. 27 follow with output 2.
void aocfg_late_01() { app::ub::ao_configuration(AO_01, 1, 16); }
// Starting at 17 keeps the force latch whole in this call. It must follow the head, since the
// function text and the displayed range limits are copied from results of blocks 7, 11 and 14.
void aocfg_late_01_tail() { app::ub::ao_configuration(AO_01, 17, 27); }
void aocfg_sel_names_02() { app::ub::ao_select_names(AO_02); }
void aocfg_sel_function_02() { app::ub::ao_select_function(AO_02); }
void aocfg_funct_int_02() { app::ub::ao_function_int(AO_02); }
void aocfg_use_02() { app::ub::ao_channel_use(AO_02); }
// Needs the channel-use step first: DRIVER_USED decides whether the range comes from the fixed NO
// inputs or the sampled MIN and MAX. For a range of 0 to 200, a ramp at 12 mA gives (12 - 4) *
// 0.0625 = 0.5 and a forced value of 100.
void aocfg_late_02() { app::ub::ao_configuration(AO_02); }
void aocfg_sel_names_03() { app::ub::ao_select_names(AO_03); }
void aocfg_sel_function_03() { app::ub::ao_select_function(AO_03); }
void aocfg_funct_int_03() { app::ub::ao_function_int(AO_03); }
void aocfg_use_03() { app::ub::ao_channel_use(AO_03); }
void aocfg_late_03() { app::ub::ao_configuration(AO_03); }
void aocfg_sel_names_04() { app::ub::ao_select_names(AO_04); }
void aocfg_sel_function_04() { app::ub::ao_select_function(AO_04); }
void aocfg_funct_int_04() { app::ub::ao_function_int(AO_04); }
void aocfg_use_04() { app::ub::ao_channel_use(AO_04); }
void aocfg_late_04() { app::ub::ao_configuration(AO_04); }
void aocfg_sel_names_05() { app::ub::ao_select_names(AO_05); }
void aocfg_sel_function_05() { app::ub::ao_select_function(AO_05); }
void aocfg_funct_int_05() { app::ub::ao_function_int(AO_05); }
void aocfg_use_05() { app::ub::ao_channel_use(AO_05); }
void aocfg_late_05() { app::ub::ao_configuration(AO_05); }
void aocfg_sel_names_06() { app::ub::ao_select_names(AO_06); }
void aocfg_sel_function_06() { app::ub::ao_select_function(AO_06); }
void aocfg_funct_int_06() { app::ub::ao_function_int(AO_06); }
void aocfg_use_06() { app::ub::ao_channel_use(AO_06); }
void aocfg_late_06() { app::ub::ao_configuration(AO_06); }
void aocfg_sel_names_07() { app::ub::ao_select_names(AO_07); }
void aocfg_sel_function_07() { app::ub::ao_select_function(AO_07); }
void aocfg_funct_int_07() { app::ub::ao_function_int(AO_07); }
void aocfg_use_07() { app::ub::ao_channel_use(AO_07); }
void aocfg_late_07() { app::ub::ao_configuration(AO_07); }
void aocfg_sel_names_08() { app::ub::ao_select_names(AO_08); }
void aocfg_sel_function_08() { app::ub::ao_select_function(AO_08); }
void aocfg_funct_int_08() { app::ub::ao_function_int(AO_08); }
void aocfg_use_08() { app::ub::ao_channel_use(AO_08); }
void aocfg_late_08() { app::ub::ao_configuration(AO_08); }
void aocfg_sel_names_09() { app::ub::ao_select_names(AO_09); }
void aocfg_sel_function_09() { app::ub::ao_select_function(AO_09); }
void aocfg_funct_int_09() { app::ub::ao_function_int(AO_09); }
void aocfg_use_09() { app::ub::ao_channel_use(AO_09); }
void aocfg_late_09() { app::ub::ao_configuration(AO_09); }
void aocfg_sel_names_10() { app::ub::ao_select_names(AO_10); }
void aocfg_sel_function_10() { app::ub::ao_select_function(AO_10); }
void aocfg_funct_int_10() { app::ub::ao_function_int(AO_10); }
void aocfg_use_10() { app::ub::ao_channel_use(AO_10); }
void aocfg_late_10() { app::ub::ao_configuration(AO_10); }
void aocfg_sel_names_11() { app::ub::ao_select_names(AO_11); }
void aocfg_sel_function_11() { app::ub::ao_select_function(AO_11); }
void aocfg_funct_int_11() { app::ub::ao_function_int(AO_11); }
void aocfg_use_11() { app::ub::ao_channel_use(AO_11); }
void aocfg_late_11() { app::ub::ao_configuration(AO_11); }
void aocfg_sel_names_12() { app::ub::ao_select_names(AO_12); }
void aocfg_sel_function_12() { app::ub::ao_select_function(AO_12); }
void aocfg_funct_int_12() { app::ub::ao_function_int(AO_12); }
void aocfg_use_12() { app::ub::ao_channel_use(AO_12); }
// Output 12's sequence: blocks 1 .. 3 after output 11, 4 .. 27 close the outputs' sequence.
void aocfg_late_12_head() { app::ub::ao_configuration(AO_12, 1, 3); }
// Reads the window, pulse and inhibit afresh rather than reusing the head's reading. Range
// sampling, the forced value and the force latch all fall in this call.
void aocfg_late_12() { app::ub::ao_configuration(AO_12, 4, 27); }

}  // namespace app::CNFG_AO
