// Index of a pool slot in its home pool, for the TMR messages of the I/O bring-up (compiled
// into each application library, beside its generated pool layout).
#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"

int32_t io_pool_index(const void* slot, char type) {
    if (slot == nullptr) return -1;
    const auto at = reinterpret_cast<uintptr_t>(slot);
    switch (type) {
    case 'C': {
        const auto first = reinterpret_cast<uintptr_t>(&mr_c[0]);
        if (at < first || (at - first) % sizeof(KzText) != 0) return -1;
        const uintptr_t i = (at - first) / sizeof(KzText);
        return i < static_cast<uintptr_t>(APPGEN_N_mr_c) ? static_cast<int32_t>(i) : -1;
    }
    case 'B': {
        const auto first = reinterpret_cast<uintptr_t>(&mr_b[0]);
        if (at < first || (at - first) % sizeof(int32_t) != 0) return -1;
        const uintptr_t i = (at - first) / sizeof(int32_t);
        return i < static_cast<uintptr_t>(APPGEN_N_mr_b) ? static_cast<int32_t>(i) : -1;
    }
    case 'I': {
        const auto first = reinterpret_cast<uintptr_t>(&mr_i[0]);
        if (at < first || (at - first) % sizeof(int32_t) != 0) return -1;
        const uintptr_t i = (at - first) / sizeof(int32_t);
        return i < static_cast<uintptr_t>(APPGEN_N_mr_i) ? static_cast<int32_t>(i) : -1;
    }
    default: return -1;
    }
}
