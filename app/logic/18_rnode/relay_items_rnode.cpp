// The remote relay blocks' service-tool items and enumerations. The relay-function labels are
// the block's own texts; the level-switch labels are too, except seven the tool names in full.
#include "app/logic/18_rnode/relay_items.h"

#include "app/logic/07_dio/relay_output.h"

namespace app::rnode {

const char* JX_RLY_FUNCT_Enum(int32_t value) { return app::ub::relay_function_text(value); }

const char* JX_RLY_LSWFUN_Enum(int32_t value) {
    switch (value) {
    case 11: return "HP Valve Demand Output";
    case 12: return "HP2 Valve Demand Output";
    case 13: return "HP Valve Limiter";
    case 15: return "LP Valve Limiter";
    case 18: return "Customer Defined Monitor Input #1";
    case 19: return "Customer Defined Monitor Input #2";
    case 20: return "Customer Defined Monitor Input #3";
    default: return app::ub::level_signal_text(value);
    }
}

// The tag's limits are unused (a text of at most 39 characters); its initial value is the
// instance's default tag.
const RelayItem kRelayItemTable[kRelayItems] = {
    {"JX_RLY_FUNCT", "RLY_FUNCT.IN", 1, 80, 1, 3, JX_RLY_FUNCT_Enum},
    {"JX_RLY_LSWFUN", "LVL_SW_FUNCT.IN", 1, 35, 1, 3, JX_RLY_LSWFUN_Enum},
    {"JX_RLY_TAG", "RLY_TAG.IN", 0, 0, 0, 0, nullptr},
};

}  // namespace app::rnode
