// Copies of the range, Modbus multiplier and used flag of five analog-input functions (R160).
#include <cstddef>

#include "appgen/sheets/AI_MUX.h"

namespace app::AI_MUX {

// In the order of the functions, each maximum, minimum and multiplier, then the used flags.
void maps_range_copies() {
    for (size_t k = 0; k < kRangeCopy.size(); ++k) kRangeCopy[k].set(kRangeSrc[k].get());
    for (size_t k = 0; k < kUsedCopy.size(); ++k) kUsedCopy[k].set(kUsedSrc[k].get());
}

}  // namespace app::AI_MUX
