// Weak STAND-INS for what the TMR core uses of areas not linked into every build (NV log,
// scheduler, application pools). Each gives way to the real definition once that is linked;
// none of them does more than its caller needs.
#include "runtime/tmr/tmr_core_standins.h"

#include "runtime/tmr/tmr_msg.h"

#define KZ_WEAK __attribute__((weak))

KZ_WEAK int32_t nvlogExpected = 0;
KZ_WEAK int32_t NVLogReadTable() { return -1; }
KZ_WEAK int32_t _NVnumWrites = 0;
KZ_WEAK int32_t NVLogFileWrites = 0;
KZ_WEAK int32_t NVLogFileRewrite = 0;
KZ_WEAK int32_t NVLogFileRefused = 0;
KZ_WEAK uint8_t NVLogNotFinite[kNVLogValues] = {};
KZ_WEAK void NVLogTakeVoted(int32_t, int32_t) {}

KZ_WEAK int32_t kz_sleep_ticks = 0;

KZ_WEAK int32_t _SYS_INFO_A_FAULT = 0;
KZ_WEAK int32_t _SYS_INFO_B_FAULT = 0;
KZ_WEAK int32_t _SYS_INFO_C_FAULT = 0;
KZ_WEAK int32_t _SYS_INFO_FAULT = 0;
KZ_WEAK int32_t _SYS_INFO_ALARM = 0;
