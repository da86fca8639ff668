// Enables of the slot-5 analog input channels and of analog output 01 (R160): a channel runs
// when its user block gives it a function, or when the saved switch MOD5_USED.IN_2 enables all
// of them while the slot-5 module is in use.
#include "appgen/sheets/CHAN_ENA.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/sheets/CNFG_AI13.h"
#include "appgen/sheets/CNFG_AI14.h"
#include "appgen/sheets/CNFG_AI15.h"
#include "appgen/sheets/CNFG_AI16.h"
#include "appgen/sheets/CNFG_AI17.h"
#include "appgen/sheets/CNFG_AI18.h"
#include "appgen/sheets/CNFG_AI19.h"
#include "appgen/sheets/CNFG_AI20.h"
#include "appgen/sheets/CNFG_AI21.h"
#include "appgen/sheets/CNFG_AI22.h"
#include "appgen/sheets/CNFG_AI23.h"
#include "appgen/sheets/CNFG_AI24.h"
#include "appgen/sheets/CNFG_AI25.h"
#include "appgen/sheets/CNFG_AI26.h"
#include "appgen/sheets/CNFG_AI27.h"
#include "appgen/sheets/CNFG_AI28.h"
#include "appgen/sheets/CNFG_AI29.h"
#include "appgen/sheets/CNFG_AI30.h"
#include "appgen/sheets/CNFG_AI31.h"
#include "appgen/sheets/CNFG_AI32.h"
#include "appgen/sheets/CNFG_AI33.h"
#include "appgen/sheets/CNFG_AI34.h"
#include "appgen/sheets/CNFG_AI35.h"
#include "appgen/sheets/CNFG_AI36.h"

namespace {

using namespace app;

struct ChanEnable {
    const ub::AnalogInputUserBlock* ub;
    Bool enabl_ch, any;
};

const ChanEnable kChan[24] = {
    {&CNFG_AI::AI_13, CNFG_AI13::ENABL_CH::B_NAME, CHAN_ENA::AI_13::OR},
    {&CNFG_AI::AI_14, CNFG_AI14::ENABL_CH::B_NAME, CHAN_ENA::AI_14::OR},
    {&CNFG_AI::AI_15, CNFG_AI15::ENABL_CH::B_NAME, CHAN_ENA::AI_15::OR},
    {&CNFG_AI::AI_16, CNFG_AI16::ENABL_CH::B_NAME, CHAN_ENA::AI_16::OR},
    {&CNFG_AI::AI_17, CNFG_AI17::ENABL_CH::B_NAME, CHAN_ENA::AI_17::OR},
    {&CNFG_AI::AI_18, CNFG_AI18::ENABL_CH::B_NAME, CHAN_ENA::AI_18::OR},
    {&CNFG_AI::AI_19, CNFG_AI19::ENABL_CH::B_NAME, CHAN_ENA::AI_19::OR},
    {&CNFG_AI::AI_20, CNFG_AI20::ENABL_CH::B_NAME, CHAN_ENA::AI_20::OR},
    {&CNFG_AI::AI_21, CNFG_AI21::ENABL_CH::B_NAME, CHAN_ENA::AI_21::OR},
    {&CNFG_AI::AI_22, CNFG_AI22::ENABL_CH::B_NAME, CHAN_ENA::AI_22::OR},
    {&CNFG_AI::AI_23, CNFG_AI23::ENABL_CH::B_NAME, CHAN_ENA::AI_23::OR},
    {&CNFG_AI::AI_24, CNFG_AI24::ENABL_CH::B_NAME, CHAN_ENA::AI_24::OR},
    {&CNFG_AI::AI_25, CNFG_AI25::ENABL_CH::B_NAME, CHAN_ENA::AI_25::OR},
    {&CNFG_AI::AI_26, CNFG_AI26::ENABL_CH::B_NAME, CHAN_ENA::AI_26::OR},
    {&CNFG_AI::AI_27, CNFG_AI27::ENABL_CH::B_NAME, CHAN_ENA::AI_27::OR},
    {&CNFG_AI::AI_28, CNFG_AI28::ENABL_CH::B_NAME, CHAN_ENA::AI_28::OR},
    {&CNFG_AI::AI_29, CNFG_AI29::ENABL_CH::B_NAME, CHAN_ENA::AI_29::OR},
    {&CNFG_AI::AI_30, CNFG_AI30::ENABL_CH::B_NAME, CHAN_ENA::AI_30::OR},
    {&CNFG_AI::AI_31, CNFG_AI31::ENABL_CH::B_NAME, CHAN_ENA::AI_31::OR},
    {&CNFG_AI::AI_32, CNFG_AI32::ENABL_CH::B_NAME, CHAN_ENA::AI_32::OR},
    {&CNFG_AI::AI_33, CNFG_AI33::ENABL_CH::B_NAME, CHAN_ENA::AI_33::OR},
    {&CNFG_AI::AI_34, CNFG_AI34::ENABL_CH::B_NAME, CHAN_ENA::AI_34::OR},
    {&CNFG_AI::AI_35, CNFG_AI35::ENABL_CH::B_NAME, CHAN_ENA::AI_35::OR},
    {&CNFG_AI::AI_36, CNFG_AI36::ENABL_CH::B_NAME, CHAN_ENA::AI_36::OR},
};
const Bool kList[24] = {CHAN_ENA::AINS::LIST_1, CHAN_ENA::AINS::LIST_2, CHAN_ENA::AINS::LIST_3, CHAN_ENA::AINS::LIST_4, CHAN_ENA::AINS::LIST_5, CHAN_ENA::AINS::LIST_6, CHAN_ENA::AINS::LIST_7, CHAN_ENA::AINS::LIST_8, CHAN_ENA::AINS::LIST_9, CHAN_ENA::AINS::LIST_10, CHAN_ENA::AINS::LIST_11, CHAN_ENA::AINS::LIST_12, CHAN_ENA::AINS::LIST_13, CHAN_ENA::AINS::LIST_14, CHAN_ENA::AINS::LIST_15, CHAN_ENA::AINS::LIST_16, CHAN_ENA::AINS::LIST_17, CHAN_ENA::AINS::LIST_18, CHAN_ENA::AINS::LIST_19, CHAN_ENA::AINS::LIST_20, CHAN_ENA::AINS::LIST_21, CHAN_ENA::AINS::LIST_22, CHAN_ENA::AINS::LIST_23, CHAN_ENA::AINS::LIST_24};

}  // namespace

namespace app::CHAN_ENA {

void aichan_ena_all() {
    MOD5_USED::AND.set(rd::R160::CHASSIS::USE_MOD05::B_NAME.get() && MOD5_USED::IN_2.get());
    ENA_ALL_CH::B_NAME.set(MOD5_USED::AND.get());
    CNFG_AI13::ENABL_CH::B_NAME.set(CNFG_AI::AI_13.CH_ENABL.B_NAME.get());
}

void aichan_chan_ena() {
    const bool all = ENA_ALL_CH::B_NAME.get();
    for (int k = 0; k < 24; ++k) {
        const ChanEnable& c = kChan[k];
        if (k > 0) c.enabl_ch.set(c.ub->CH_ENABL.B_NAME.get());   // channel 13's copy is made earlier
        c.any.set(all || c.enabl_ch.get());
    }
    for (int k = 0; k < 24; ++k) kList[k].set(kChan[k].any.get());
}

}  // namespace app::CHAN_ENA

namespace app::CNFG_AO {
// Output 1's instance is reached by name: its generated number moves as user blocks are added.
void aichan_ao01_enable() { AO_01_ENABL::B_NAME.set(AO_01.USED.GT.get()); }
}  // namespace app::CNFG_AO
