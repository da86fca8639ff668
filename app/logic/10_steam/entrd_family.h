// The blocks that every entered process setpoint repeats under its own sheet names: the held
// Modbus value and its go-to, the operator's entered value with its validity, go-to and reload,
// the target offered to the setpoint ramp and the two latch resets. A member fills a table of
// its own handles once; its steps hand the table, with the inputs of this pass, to these
// functions in the order its chunks run them. No block here applies the finite test.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::entrd {

// Blocks of one member, in the order of the sheet.
struct Member {
    // Modbus path.
    Real sp_lmt;                          // M1_SP_LMT.A_LIMITER
    const blk::TunableRealBlock* m1_tun;  // M1_SMP_TUN
    Bool eq_compare, eq_equal;            // M1_EQUAL
    Bool changed;                         // M1_CHANGED.NOR
    const blk::DelayTimerBlock* m1_delay;
    Bool goto_or, use_and;                // MOD1_GO_TO.OR, USE_MOD1.AND
    const blk::OneShotBlock* m1_pls;
    Bool m1_goto;                         // GOTO_M1_SP.LATCH_R
    BoolIn rst_m1_z;                      // RST_M1_Z.ZMINUS1_B
    BoolIn sample_m1_z;                   // SAMPLEMOD1.ZMINUS1_B
    // Operator path.
    const blk::TunableRealBlock* entered;
    BoolIn enbl_enter;                    // ENBL_ENTER pin of the entered tunable
    RealIn entered_z;                     // ENTR_SP_Z.ZMINUS1: the last accepted value
    BoolIn sample_z;                      // SAMPLE_Z.ZMINUS1_B: reload the entered value
    Bool min_compare, min_equal, max_compare, max_equal;
    Bool min_not_equal, max_not_equal, below_min, above_max;
    Bool invalid, not_limited, goto_cmd;
    const blk::OneShotBlock* h_ser_ok;
    Real accepted;                        // ENTR_xx_SP_A_SW.A_SW
    Bool op_goto;                         // H_SER_LAT.LATCH_R
    BoolIn rst_entr_z;                    // RST_ENTR_Z.ZMINUS1_B
    Real target;                          // ENTRD_MUX.A_MUX_HSS
    Int int_sel;                          // ENTRD_MUX.INT_SEL
    Bool go_cmd_or, h_ser_ok_not;
    const blk::DelayTimerBlock* limited;
    Real limited_time;                    // LIMITED.DLY_TIME
    // Resets.
    Bool rst_enter, rst_entr;
    BoolIn rst_entr_const;                // the constant extra reset of the operator latch
    Bool rst_m1;
    BoolIn rst_m1_const;                  // RST_M1.IN_4
    Bool smpl_m1;
};

// Setpoint limits of this pass.
struct Limits {
    float min, max;
};

// M1_SP_LMT, M1_SMP_TUN and M1_EQUAL: the Modbus value of the previous pass clamped to the
// limits, re-taken on a rising re-sample, and compared with the held value.
void modbus_value(const Member& m, float modbus, Limits lim);

// M1_CHANGED to GOTO_M1_SP: a new value on a healthy link, outside a scale change, that stays
// for the write delay, or the Modbus go-to command, starts a 1 s pulse while Modbus commands are
// enabled; the pulse sets the Modbus go-to latch.
void modbus_goto(const Member& m, int32_t link_alarm, int32_t scale_change, float write_delay, int32_t goto_command,
                 int32_t modbus_enabled);

// The entered value with its reload, the validity against the limits and the operator go-to
// (pulse, accepted value, latch).
void operator_goto(const Member& m, Limits lim, int32_t command);

// ENTRD_MUX to LIMITED: the target (Modbus, operator, select 3 in rising priority, else the
// present setpoint), the pulse flags and the delay after which an invalid entry is replaced.
void target(const Member& m, int32_t select3, float present);

// RST_ENTER from its causes and RST_ENTR (a Modbus go-to in progress keeps the operator latch
// reset).
void operator_resets(const Member& m, std::initializer_list<int32_t> causes);

// RST_M1: link alarm, operator go-to, the cancel causes, the constant and the member's extra
// causes.
void modbus_reset(const Member& m, int32_t link_alarm, std::initializer_list<int32_t> extra);
// SMPL_M1: re-take the Modbus value (scale change, go-to pulse, power-up, link recovery).
void modbus_sample(const Member& m, std::initializer_list<int32_t> samples);

// The R80 arrival: no go-to pulse running and the ramp standing on its entered target.
inline int32_t arrived(int32_t no_pulse, int32_t at_target) { return no_pulse != 0 && at_target != 0 ? 1 : 0; }

// A Modbus scale: its change against the previous pass, the change pulse and, where the member
// has them, the two re-sample pulses (at once and when the change pulse has run for its delay).
struct Scale {
    Real scale;                 // xx_SCALE.A_NAME
    RealIn last;                // LAST_xx.ZMINUS1
    Bool chgd_compare, chgd_equal;
    Bool changed;               // xxCHGD.NOT
    const blk::OneShotBlock* chg_os;
    Real chg_os_time;
};
struct Resample {
    const blk::OneShotBlock* rst;
    const blk::DelayTimerBlock* dly;
    Real dly_time;
    const blk::OneShotBlock* rst2;
    Bool out;                   // xx_RST_OR.OR
};
void scale_change(const Scale& s, float multiplier);
void resample(const Resample& r, int32_t changed, int32_t change_pulse);

}  // namespace app::entrd
