// The status records of the serial ports on I/O modules (72 bytes each, status word at byte 4),
// as the failover handling marks them. This configuration has no such port.
#pragma once

#include <cstdint>

struct SIODeviceRecord {
    uint8_t head[4];
    int16_t status;          // 67: the port's owning CPU failed
    uint8_t rest[66];
};
static_assert(sizeof(SIODeviceRecord) == 72);

extern SIODeviceRecord SIODevice[];
extern int32_t NumSIODevices;   // records SIODevice holds
