// The exhaust steam pressure alarm's message list: whole copies of its two stored texts, each
// terminated so that it holds at most 39 characters whatever the stored bytes are.
#include "appgen/sheets/AI_EVENT.h"

namespace app::AI_EVENT {

void droop_exh_press_texts() {
    *EXH_PRESS.MSG.LIST_1.addr() = *EXH_PRESS.MSG.IN_1.addr();
    kz_text_terminate(*EXH_PRESS.MSG.LIST_1.addr());
    *EXH_PRESS.MSG.LIST_2.addr() = *EXH_PRESS.MSG.IN_2.addr();
    kz_text_terminate(*EXH_PRESS.MSG.LIST_2.addr());
}

}  // namespace app::AI_EVENT
