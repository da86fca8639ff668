// STAND-INS for what the task bodies call of the CANopen runtime and of the data logger, until
// those areas build them (then this file and its line in frame.cmake go). They are weak, so a
// real definition linked beside them wins. Every port reads as not in use, the receive-PDO
// buffers hold no new data, and the data-log sampling does nothing.
#include <cstdint>

#include "app/frame/frame.h"

__attribute__((weak)) int32_t COisused[26];
__attribute__((weak)) uint8_t RxPdoBufferA[117];
__attribute__((weak)) uint8_t RxPdoBufferC[117];
__attribute__((weak)) uint8_t CANOpenTMRTempBufA[752];
__attribute__((weak)) uint8_t CANOpenTMRTempBufC[752];
__attribute__((weak)) uint8_t CANOpenTMRTempBufF[752];
__attribute__((weak)) uint8_t NmtCanMessageBufferA[20];
__attribute__((weak)) uint8_t NmtCanMessageBufferF[20];

__attribute__((weak)) int32_t CanOpenLatchRxMsgCount(int32_t) { return -1; }
__attribute__((weak)) int32_t CANOpenTMRExchange(void*, int32_t, int32_t) { return 0; }
__attribute__((weak)) int32_t CanOpen(int32_t) { return -1; }
__attribute__((weak)) int32_t CanOpenSendNmtNow(int32_t, int32_t, void*, int32_t) { return -1; }

__attribute__((weak)) int populate_R5Data_Log_Values() { return 0; }
__attribute__((weak)) int populate_R10Data_Log_Values() { return 0; }
__attribute__((weak)) int populate_R20Data_Log_Values() { return 0; }
__attribute__((weak)) int populate_R40Data_Log_Values() { return 0; }
__attribute__((weak)) int populate_R80Data_Log_Values() { return 0; }
__attribute__((weak)) int populate_R160Data_Log_Values() { return 0; }
__attribute__((weak)) void UpdateDataLogOutputValues() {}
