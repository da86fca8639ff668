// Section shutdown flags of analog outputs 2 to 9 and the analog output functions in use
// (160 ms group, early in the pass, before their readers).
#include <array>

#include "appgen/sheets/ANA_OUT2.h"
#include "appgen/sheets/ANA_OUT3.h"
#include "appgen/sheets/ANA_OUT4.h"
#include "appgen/sheets/ANA_OUT5.h"
#include "appgen/sheets/ANA_OUT6.h"
#include "appgen/sheets/ANA_OUT7.h"
#include "appgen/sheets/ANA_OUT8.h"
#include "appgen/sheets/ANA_OUT9.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/CNFG_AO.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::AO_MUX {

void breakers_func_used() {
    for (size_t k = 0; k < kSdOut.size(); ++k) kSdOut[k].set(kSdIn[k].get());

    namespace u = AO_FUNC_USED;
    const std::array<int32_t*, 30> out{
        u::OUT_1.addr(),  u::OUT_2.addr(),  u::OUT_3.addr(),  u::OUT_4.addr(),  u::OUT_5.addr(),  u::OUT_6.addr(),
        u::OUT_7.addr(),  u::OUT_8.addr(),  u::OUT_9.addr(),  u::OUT_10.addr(), u::OUT_11.addr(), u::OUT_12.addr(),
        u::OUT_13.addr(), u::OUT_14.addr(), u::OUT_15.addr(), u::OUT_16.addr(), u::OUT_17.addr(), u::OUT_18.addr(),
        u::OUT_19.addr(), u::OUT_20.addr(), u::OUT_21.addr(), u::OUT_22.addr(), u::OUT_23.addr(), u::OUT_24.addr(),
        u::OUT_25.addr(), u::OUT_26.addr(), u::OUT_27.addr(), u::OUT_28.addr(), u::OUT_29.addr(), u::OUT_30.addr()};
    // The stored selector, then the function numbers of the twelve analog output channels (the
    // instances are reached by their parents' names).
    namespace ao = app::CNFG_AO;
    const std::array<int32_t, 13> sel{u::SEL_1.get(),
                                      ao::AO_01.FUNCT_INT.I_NAME.get(), ao::AO_02.FUNCT_INT.I_NAME.get(),
                                      ao::AO_03.FUNCT_INT.I_NAME.get(), ao::AO_04.FUNCT_INT.I_NAME.get(),
                                      ao::AO_05.FUNCT_INT.I_NAME.get(), ao::AO_06.FUNCT_INT.I_NAME.get(),
                                      ao::AO_07.FUNCT_INT.I_NAME.get(), ao::AO_08.FUNCT_INT.I_NAME.get(),
                                      ao::AO_09.FUNCT_INT.I_NAME.get(), ao::AO_10.FUNCT_INT.I_NAME.get(),
                                      ao::AO_11.FUNCT_INT.I_NAME.get(), ao::AO_12.FUNCT_INT.I_NAME.get()};
    blk::decode(out, sel);
}

}  // namespace app::AO_MUX
