// STAND-INS for what the start-up and stop call in areas that are built elsewhere
// (persistence, I/O bring-up and port set-up, the generated service hook, communications, dual
// redundancy). Each is weak and does the least its caller relies on; the owning area's real
// definition replaces it, and its entry is then deleted here.
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"

#define KZ_STANDIN __attribute__((weak))

// Persistence and logging.
KZ_STANDIN void init_eeram() { appdata_load_defaults(); }
KZ_STANDIN void update_ee() {}

// I/O module bring-up and port set-up: no module answers, each stays good.
KZ_STANDIN void init_io() {}
KZ_STANDIN void InitEthPorts() {}
KZ_STANDIN void CheckTTYControlPrams() {}
KZ_STANDIN int32_t _A3_fail_flag = 0, _A4_fail_flag = 0, _A5_fail_flag = 0, _A6_fail_flag = 0,
                   _A9_fail_flag = 0, _A10_fail_flag = 0, _A11_fail_flag = 0,
                   _A12_fail_flag = 0, _A15_fail_flag = 0, _A16_fail_flag = 0,
                   _A17_fail_flag = 0;
KZ_STANDIN int32_t init_a3(int32_t) { return 0; }
KZ_STANDIN int32_t init_a4(int32_t) { return 0; }
KZ_STANDIN int32_t init_a5(int32_t) { return 0; }
KZ_STANDIN int32_t init_a6(int32_t) { return 0; }
KZ_STANDIN int32_t init_a9(int32_t) { return 0; }
KZ_STANDIN int32_t init_a10(int32_t) { return 0; }
KZ_STANDIN int32_t init_a11(int32_t) { return 0; }
KZ_STANDIN int32_t init_a12(int32_t) { return 0; }
KZ_STANDIN int32_t init_a15(int32_t) { return 0; }
KZ_STANDIN int32_t init_a16(int32_t) { return 0; }
KZ_STANDIN int32_t init_a17(int32_t) { return 0; }

// Generated service hook.
KZ_STANDIN void init_service(int32_t) {}

// Communications runtime.
KZ_STANDIN void QuorvaneClose() {}
KZ_STANDIN void RestartControl() {}
KZ_STANDIN void CanOpenClose(int32_t) {}

// Ladder logic and dual redundancy (idle in this configuration).
KZ_STANDIN void RedFpgaRequest() {}
KZ_STANDIN void RedFpgaRequestInit() {}
KZ_STANDIN int32_t TempBackupCpuStatus = -1;
