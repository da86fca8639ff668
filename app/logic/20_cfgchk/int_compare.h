// Wiring of an integer comparison whose block compares an input with its constant IN_2: the
// block's three outputs and its constant.
#pragma once

#include <cstdint>

namespace app::cfgvalves {

struct IntCompare {
    int32_t* eq;
    int32_t* gt;
    int32_t* lt;
    const int32_t* in_2;
};

}  // namespace app::cfgvalves
