// Interface input sheets: every variable copies one signal (or its negation) or its own setting,
// in the rate group that computes it; the sheet tables give sources and targets in pairs.
#include "app/logic/14_maps/ifacein_copy.h"
#include "appgen/sheets/IFACE_IN_ACCEL.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_IN_HP_MAN.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_IN_ISOL.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "appgen/sheets/IFACE_IN_LP_MAN.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_IN_VLV.h"

namespace app::IFACE_IN_ACCEL {
// The table names resolve to this namespace's own tables, and other sheets use the same names for
// theirs. Moving a call into another namespace would compile if that sheet has such a table, but
// would copy different signals.
void ifacein_accel_r10() {
    // Source and target are paired by index alone. Tables of unequal length do not compile, but an
    // entry shifted in only one of them does, and it then feeds every later target from the wrong
    // signal.
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
    ifacein::copy(kR10RealSrc, kR10RealDst);
}
// Each rate group has its own function, to be called once per pass of that group. A table left
// uncalled would leave its targets at their last values.
void ifacein_accel_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
}
void ifacein_accel_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
// Settings are copied in the slow group along with its signals, so a changed setting shows on the
// sheet at the next R160 pass, up to 160 ms later, or sixteen R10 passes.
void ifacein_accel_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    // Inverted signals have tables of their own, because copy_not negates every entry it is given.
    // Moving a pair to a plain table would reverse the sense of its target.
    ifacein::copy_not(kR160NotSrc, kR160NotDst);
}
}  // namespace app::IFACE_IN_ACCEL

namespace app::IFACE_IN_AUX {
// Only Boolean signals are refreshed at this rate; the sheet's real values come in the R40 and
// R160 groups, so a flag can be newer than the number it goes with.
void ifacein_aux_r10() {
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
}
void ifacein_aux_r20() {
    ifacein::copy(kR20BoolSrc, kR20BoolDst);
}
void ifacein_aux_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
void ifacein_aux_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
// The three setting tables come first, then the three signal tables. Each value type needs its own
// call, since one table holds entries of a single type.
void ifacein_aux_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
    ifacein::copy(kR160IntSrc, kR160IntDst);
}
}  // namespace app::IFACE_IN_AUX

namespace app::IFACE_IN_CASC {
// Flags and real values are copied in the same pass, so the cascade signals of this group stay in
// step with each other.
void ifacein_casc_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
void ifacein_casc_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
// Integers appear here both as settings and as signals. The two are separate table pairs, so a new
// integer entry has to go into the pair that matches its source.
void ifacein_casc_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160IntSrc, kR160IntDst);
}
}  // namespace app::IFACE_IN_CASC

namespace app::IFACE_IN_EXH {
// The exhaust flags and real values of this group are refreshed together every 10 ms;
// drvflags_exh_feedback reads this sheet through the R10 view.
void ifacein_exh_r10() {
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
    ifacein::copy(kR10RealSrc, kR10RealDst);
}
void ifacein_exh_r20() {
    ifacein::copy(kR20BoolSrc, kR20BoolDst);
}
// This group has real values only. A Boolean added at this rate would need a new table pair and a
// second call here.
void ifacein_exh_r40() {
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
void ifacein_exh_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
void ifacein_exh_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
}
}  // namespace app::IFACE_IN_EXH

namespace app::IFACE_IN_EXT {
void ifacein_ext_r10() {
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
    ifacein::copy(kR10RealSrc, kR10RealDst);
    // The inverted copy reads its sources afresh and does not depend on the two plain copies
    // above, unless a table names one of their targets as a source.
    ifacein::copy_not(kR10NotSrc, kR10NotDst);
}
void ifacein_ext_r20() {
    // These settings are refreshed in the R20 group rather than with the rest of the sheet's
    // settings in R160, so a change reaches the sheet within 20 ms.
    ifacein::copy(kR20SetBoolSrc, kR20SetBoolDst);
    ifacein::copy(kR20BoolSrc, kR20BoolDst);
}
void ifacein_ext_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
void ifacein_ext_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
// All the settings in this group, as well as its plain and inverted signals, are brought up to
// date in one pass.
void ifacein_ext_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
    ifacein::copy_not(kR160NotSrc, kR160NotDst);
}
}  // namespace app::IFACE_IN_EXT

namespace app::IFACE_IN_EXT_DMD {
// Plain and inverted flags are both refreshed here. ifaceout_ext_enable reads this sheet through
// the R10 view for its hold timer and its fault gate.
void ifacein_ext_dmd_r10() {
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
    ifacein::copy_not(kR10NotSrc, kR10NotDst);
}
void ifacein_ext_dmd_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
    // The extraction demand has inverted signals in R40 as well as in R10, so a pair must go to
    // the table of the group that computes its source.
    ifacein::copy_not(kR40NotSrc, kR40NotDst);
}
void ifacein_ext_dmd_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
void ifacein_ext_dmd_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
}
}  // namespace app::IFACE_IN_EXT_DMD

namespace app::IFACE_IN_HP_MAN {
// The manual demand ramp in ifaceout_hp_man_ramp runs at 10 ms and reads its rate and control flag
// from this sheet.
void ifacein_hp_man_r10() {
    ifacein::copy(kR10RealSrc, kR10RealDst);
}
void ifacein_hp_man_r80() {
    ifacein::copy(kR80BoolSrc, kR80BoolDst);
}
// This sheet has no setting tables: each of its copies, here and in the faster groups, takes a
// signal.
void ifacein_hp_man_r160() {
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
}
}  // namespace app::IFACE_IN_HP_MAN

namespace app::IFACE_IN_INL {
// The inlet sheet is served in the R10, R20, R40 and R160 groups; it has no R80 function to call.
void ifacein_inl_r10() {
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
    ifacein::copy(kR10RealSrc, kR10RealDst);
}
void ifacein_inl_r20() {
    ifacein::copy(kR20BoolSrc, kR20BoolDst);
}
void ifacein_inl_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
void ifacein_inl_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
}
}  // namespace app::IFACE_IN_INL

namespace app::IFACE_IN_ISOL {
// An inverted target changes in the same pass as the plain ones, so both senses of a signal stay
// consistent within this group.
void ifacein_isol_r10() {
    ifacein::copy(kR10BoolSrc, kR10BoolDst);
    ifacein::copy_not(kR10NotSrc, kR10NotDst);
}
void ifacein_isol_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
    ifacein::copy_not(kR40NotSrc, kR40NotDst);
}
// Values of this group may be up to 160 ms old when a faster group reads them, so a signal needed
// for quick action belongs in the R10 or R40 tables.
void ifacein_isol_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
    ifacein::copy(kR160IntSrc, kR160IntDst);
    ifacein::copy_not(kR160NotSrc, kR160NotDst);
}
}  // namespace app::IFACE_IN_ISOL

namespace app::IFACE_IN_LOAD {
// Settings are all this sheet copies; no live signal passes through it.
void ifacein_load_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
}
}  // namespace app::IFACE_IN_LOAD

namespace app::IFACE_IN_LP_MAN {
// The LP manual sheet takes real settings only, and this is its one function.
void ifacein_lp_man_r160() {
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
}
}  // namespace app::IFACE_IN_LP_MAN

namespace app::IFACE_IN_RATIO {
// Real signals of the ratio sheet are refreshed here, while R160 handles its settings and slow
// flags. Leaving this call out would freeze the real signals at their last values.
void ifacein_ratio_r20() {
    ifacein::copy(kR20RealSrc, kR20RealDst);
}
void ifacein_ratio_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
}
}  // namespace app::IFACE_IN_RATIO

namespace app::IFACE_IN_SPEED {
void ifacein_speed_r20() {
    ifacein::copy(kR20BoolSrc, kR20BoolDst);
}
void ifacein_speed_r40() {
    ifacein::copy(kR40BoolSrc, kR40BoolDst);
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
// The order of these calls matters only if one table's target is another's source, because every
// copy reads and writes at once, entry by entry.
void ifacein_speed_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160SetIntSrc, kR160SetIntDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
    ifacein::copy_not(kR160NotSrc, kR160NotDst);
}
}  // namespace app::IFACE_IN_SPEED

namespace app::IFACE_IN_START {
// Start flags and real values are taken in one R20 pass; further real values follow in R40, so the
// two sets can differ in age.
void ifacein_start_r20() {
    ifacein::copy(kR20BoolSrc, kR20BoolDst);
    ifacein::copy(kR20RealSrc, kR20RealDst);
}
void ifacein_start_r40() {
    ifacein::copy(kR40RealSrc, kR40RealDst);
}
void ifacein_start_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
}
}  // namespace app::IFACE_IN_START

namespace app::IFACE_IN_VLV {
// Only real values need the faster rate on the valve sheet; its flags, plain and inverted, are
// refreshed in R160.
void ifacein_vlv_r20() {
    ifacein::copy(kR20RealSrc, kR20RealDst);
}
void ifacein_vlv_r160() {
    ifacein::copy(kR160SetBoolSrc, kR160SetBoolDst);
    ifacein::copy(kR160SetRealSrc, kR160SetRealDst);
    ifacein::copy(kR160BoolSrc, kR160BoolDst);
    ifacein::copy(kR160RealSrc, kR160RealDst);
    ifacein::copy_not(kR160NotSrc, kR160NotDst);
}
}  // namespace app::IFACE_IN_VLV
