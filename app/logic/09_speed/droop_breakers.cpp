// Rated speed in use (160 ms group): the configured rated speed at the configured line
// frequency, shifted by the frequency offset. The line frequency is taken over only while
// configuration is allowed, so a change takes effect under I/O lock or after a restart.
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::DROOP {

void breakers_rated() {
    const float rated_cfg = rd::R160::CNFG_SETPT::CONFIG_A::LIST_4.get();
    CNFG_SETPT::RATED::A_NAME.set(rated_cfg);
    RATED_STD::A_NAME.set(rated_cfg);
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get())
        for (size_t k = 0; k < kFreqList.size(); ++k) kFreqList[k].set(kFreqIn[k].get());
    CNFG_OPERATE::FREQ::I_NAME.set(CNFG_OPERATE::CONFIG_I::LIST_1.get());
    // 1 = 50 Hz, 2 = 60 Hz; any other selection keeps the last frequency.
    float freq = STD_FREQ::A_MUX_N_1.get();
    blk::mux(&freq, CNFG_OPERATE::FREQ::I_NAME.get(), {STD_FREQ::IN_1.get(), STD_FREQ::IN_2.get()});
    STD_FREQ::A_MUX_N_1.set(freq);
    DIV_HZ::DIVIDE.set(blk::divide(RATED_STD::A_NAME.get(), freq));   // rpm per Hz
    IFACE_IN_SPEED::FREQ_OFFSET::A_NAME.set(IFACE_IN_SPEED::FREQ_OFFSET::IN.get());
    ADD_OFFSET::ADD.set(blk::add({IFACE_IN_SPEED::FREQ_OFFSET::A_NAME.get(), freq}));
    RATED_USED::MULTIPLY.set(blk::multiply({ADD_OFFSET::ADD.get(), DIV_HZ::DIVIDE.get()}));
    RATED::A_NAME.set(RATED_USED::MULTIPLY.get());
}

}  // namespace app::DROOP
