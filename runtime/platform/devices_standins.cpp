// STAND-INS for the words the device table reads of other layers, for builds that link the
// platform without them (the platform's own tests). Weak: the owner's definition wins where
// it is linked (CpuSlot: the CPU identity; ApplicationRunning: the start and stop; the
// address tables: the Ethernet-port set-up).
#include <cstdint>

#define KZ_STANDIN __attribute__((weak))

KZ_STANDIN int32_t CpuSlot = 1;
KZ_STANDIN int32_t ApplicationRunning = 0;
KZ_STANDIN int32_t PentEthPortIP[31] = {};
KZ_STANDIN int32_t PentEthPortNum[31] = {};
