// The service-tool items of the remote node's relay blocks: the module items under which the
// tool presents each relay's configuration entries, and the labels of their enumerations.
#pragma once

#include <cstdint>

namespace app::rnode {

// A module item in the namespace of a relay block (`JV5_BO.RELAY_14`): the inner variable it
// stands for, its limits, initial value and write level, and its enumeration (null: none).
struct RelayItem {
    const char* name;
    const char* variable;
    int32_t min;
    int32_t max;
    int32_t initial;
    int32_t write_level;
    const char* (*label)(int32_t value);
};

inline constexpr int kRelayItems = 3;
extern const RelayItem kRelayItemTable[kRelayItems];

// The enumerations: the label the tool shows for a value ("Not Used" outside the list).
const char* JX_RLY_FUNCT_Enum(int32_t value);
const char* JX_RLY_LSWFUN_Enum(int32_t value);

}  // namespace app::rnode
