// STAND-INS for what the task bodies call of the CANopen runtime, until that area builds it
// (then this file and its line in frame.cmake go). They are weak, so a real definition linked
// beside them wins. Every port reads as not in use and the receive-PDO buffers hold no new
// data.
#include <cstdint>

#include "app/frame/frame.h"

__attribute__((weak)) int32_t COisused[26];
__attribute__((weak)) uint8_t RxPdoBufferA[117];
__attribute__((weak)) uint8_t RxPdoBufferC[117];
__attribute__((weak)) uint8_t NmtCanMessageBufferA[20];
__attribute__((weak)) uint8_t NmtCanMessageBufferF[20];

