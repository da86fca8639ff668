// STAND-INS for what the ladder engine uses of areas that are built elsewhere: the tool-link
// task. Each is weak and does the least its caller relies on; the owning area's real
// definition replaces it once linked.
#include <cstdint>

#include "runtime/ladder/ll_memory.h"

#define KZ_STANDIN __attribute__((weak))

// Tool link: its task ends at once.
KZ_STANDIN int llcomm(intptr_t) { return 0; }
