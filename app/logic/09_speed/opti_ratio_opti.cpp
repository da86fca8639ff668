// The ratio optimiser's status code as eighteen flags, and the ones the displays use (R160).
#include "appgen/sheets/OPTI_RATIO.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::OPTI_RATIO {

// Spreads the optimiser's status code over one flag per code and passes some of them on under
// display names. The decode must come first, because the gate and the copies read the flags it has
// just written.
void opti_ratio_status() {
    // The position in this table is the code, so the order must not change. Code 15 sets OUT_15,
    // which makes STEP_TESTS and BOTH_CLS_LP_STEPS 1.
    int32_t* const out[18] = {
        OPTI_RATIO_STAT::OUT_1.addr(),  OPTI_RATIO_STAT::OUT_2.addr(),  OPTI_RATIO_STAT::OUT_3.addr(),
        OPTI_RATIO_STAT::OUT_4.addr(),  OPTI_RATIO_STAT::OUT_5.addr(),  OPTI_RATIO_STAT::OUT_6.addr(),
        OPTI_RATIO_STAT::OUT_7.addr(),  OPTI_RATIO_STAT::OUT_8.addr(),  OPTI_RATIO_STAT::OUT_9.addr(),
        OPTI_RATIO_STAT::OUT_10.addr(), OPTI_RATIO_STAT::OUT_11.addr(), OPTI_RATIO_STAT::OUT_12.addr(),
        OPTI_RATIO_STAT::OUT_13.addr(), OPTI_RATIO_STAT::OUT_14.addr(), OPTI_RATIO_STAT::OUT_15.addr(),
        OPTI_RATIO_STAT::OUT_16.addr(), OPTI_RATIO_STAT::OUT_17.addr(), OPTI_RATIO_STAT::OUT_18.addr()};
    // Codes outside 1..18 leave every flag 0.
    const int32_t code[1] = {rd::R160::OPTI_RATIO::OPTI_RATIO_STATUS::I_NAME.get()};
    ::blk::decode(out, code);
    STEP_TESTS::OR.set(::blk::or_gate({OPTI_RATIO_STAT::OUT_15.raw(), OPTI_RATIO_STAT::OUT_16.raw()}));
    BOTH_CLS_LP_STEPS::B_NAME.set(STEP_TESTS::OR.get());
    // Codes without a named output, such as 5, show only in their OPTI_RATIO_STAT flag.
    COMPLETED::B_NAME.set(OPTI_RATIO_STAT::OUT_18.get());
    FAULT::B_NAME.set(OPTI_RATIO_STAT::OUT_17.get());
    P_PID_TUNING::B_NAME.set(OPTI_RATIO_STAT::OUT_13.get());
    READY::B_NAME.set(OPTI_RATIO_STAT::OUT_1.get());
    S_PID_TUNING::B_NAME.set(OPTI_RATIO_STAT::OUT_11.get());
}

}  // namespace app::OPTI_RATIO
