// STAND-INS for what the redundancy support uses of areas that are built elsewhere: the serial
// port records of the I/O module drivers. Each is weak and does the least its caller relies on;
// the owning area's real definition replaces it once linked.
#include "runtime/redundancy/red_sio.h"

#define KZ_STANDIN __attribute__((weak))

// No serial-port module in this configuration: an empty table.
KZ_STANDIN SIODeviceRecord SIODevice[1] = {};
KZ_STANDIN int32_t NumSIODevices = 0;
