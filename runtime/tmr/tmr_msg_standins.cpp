// STAND-INS for what the TMR message queue and the resynchronisation use of areas that are built
// elsewhere: persistence and logging, the communications runtime (Modbus link directory, I/O
// lock), the served arrays of the generated tables, ladder logic (idle here), the scheduler's
// words, the housekeeping task's save request and the frame's replicated words. Each is weak and
// does the least its caller relies on; the owning area's real definition replaces it once linked.
#include <cstdint>

#include "runtime/appif/framework_start.h"
#include "runtime/tmr/rtn_buffers.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

#define KZ_STANDIN __attribute__((weak))

// Persistence and logging.
KZ_STANDIN void LogTuneEvent(const char*, const void*, const void*, int32_t, const char*) {}
KZ_STANDIN void TriggerDataLogRefresh() {}
KZ_STANDIN int32_t EElog(int32_t, int32_t, float) { return 0; }
KZ_STANDIN int32_t EECheckSum = 0;
KZ_STANDIN float _NVlogBuffer[kNVLogValues] = {};

// Communications runtime: no Modbus link, the I/O lock and reset do nothing.
KZ_STANDIN RedModEntry RedModTables[1] = {{-1, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr}};
KZ_STANDIN int32_t ModbusLooper[2] = {};
KZ_STANDIN void SetIOLock() {}
KZ_STANDIN void RestartControl() {}
KZ_STANDIN int QuorvaneClose() { return 0; }

// Generated tables: no served arrays, no tuning-event cases.
KZ_STANDIN HmiArrayEntry ArrayValuesHMI0[1] = {{nullptr, 0}};
KZ_STANDIN int32_t numHMIblocks = 0;
KZ_STANDIN void app_tuning_event(void*, int32_t) {}

// Ladder logic: no program.
KZ_STANDIN LLProgram* CurPgm = nullptr;
KZ_STANDIN LLProgram* PgmA = nullptr;
KZ_STANDIN LLProgram* PgmB = nullptr;
KZ_STANDIN int32_t UpdateLLFileA = 0, UpdateLLFileB = 0, VConvertLLFileA = 0, VConvertLLFileB = 0;
KZ_STANDIN int32_t LLResyncCurPgm = 0, LLResyncRunning = 0, interrupt_lli = 0, restart_lli = 0;
KZ_STANDIN uint8_t* LLNVBaseA = nullptr;
KZ_STANDIN uint8_t* LLNVBaseB = nullptr;
KZ_STANDIN int32_t LLNVSize = 0;
KZ_STANDIN uint8_t* ll_b = nullptr;
KZ_STANDIN int32_t LLBoolMemBytes = 0;
KZ_STANDIN int32_t LL_MOffsets[30] = {};
KZ_STANDIN int32_t pgm_switch_val = 0;
KZ_STANDIN int32_t pgm_switch = 0;
KZ_STANDIN int32_t ll_expected = 0;
KZ_STANDIN void ClearNvMemArea(LLProgram*) {}

// Scheduler words and services (application framework).
KZ_STANDIN int32_t DeferSched = 0;
KZ_STANDIN int32_t TimeOutTimer = 0;
KZ_STANDIN int32_t MajorTick = 0;
KZ_STANDIN void SignalIOPflags() {}
KZ_STANDIN void _ResumeRateGroups() {}

// Block initialisation: no expansion chassis, nothing to do when their messages are in.
KZ_STANDIN int32_t num_chassis = 0;
KZ_STANDIN void AllRTNMessagesReceivedCallback() {}

// Module start: the network task's yield control.
KZ_STANDIN void KZtNetYieldEnable(int32_t) {}

// Housekeeping task: the save request word.
KZ_STANDIN int32_t _QVCommandUpdateEE = 0;

// Application frame: no replicated words of its own.
KZ_STANDIN void frame_resync_regions() {}
