// STAND-INS for the chassis tasks that the I/O bring-up creates (communications runtime),
// until that area builds them. Weak: a real definition linked beside them wins, and the
// stand-in check then fails until the entry here is deleted.
#include <cstdint>

#include "app/framework/io_support.h"

#define KZ_STANDIN __attribute__((weak))

KZ_STANDIN int M7400ChassisA(intptr_t) { return 0; }
KZ_STANDIN int M7400ChassisB(intptr_t) { return 0; }
KZ_STANDIN int M7400ChassisC(intptr_t) { return 0; }
