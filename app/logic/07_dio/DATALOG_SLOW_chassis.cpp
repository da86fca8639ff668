#include "appgen/sheets/DATALOG_SLOW.h"

namespace app::DATALOG_SLOW {

// Truncated toward zero and saturated at the 32-bit range; a NaN counter gives 0.
void chassis_counter_to_int() {
    const float c = rd::R20::DATALOG_SLOW::COUNTER::COUNTER.get();
    CNTATOI::OUT_1.set(c != c ? 0 : to_int_sat(c));
}

}  // namespace app::DATALOG_SLOW
