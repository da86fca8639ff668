// STAND-INS for what the master/backup link uses of areas built elsewhere (the tunables file,
// the service protocol) and of the generated application (its on-line change data, block
// counts and revision check). Each is weak and does the least its caller relies on; the real
// definition replaces it once linked.
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/red_link_deps.h"
#include "runtime/tmr/start.h"

#define KZ_STANDIN __attribute__((weak))

KZ_STANDIN void update_ee() {}
KZ_STANDIN int WriteValueRed(uint32_t, uint8_t, uint32_t) { return 0; }

// This application permits no on-line changes and has no baseline or revisions.
KZ_STANDIN int32_t _SYS_INFO_KZC_OL_EN = 0;
KZ_STANDIN uint32_t _SysBaselineVal[2] = {0, 0};
KZ_STANDIN int32_t _OnLineRevisionCount = 0;
KZ_STANDIN uint32_t _SysCurRevisionVal[1][2] = {{0, 0}};
KZ_STANDIN uint32_t BlockRgCount[redmem::kBlockCountWords] = {};
KZ_STANDIN int32_t GenRedundantCRC(int32_t) { return 0; }

// Block names come from the application framework; without it a value has no block name.
KZ_STANDIN int32_t get_block_name_n(const void*, char* buffer, size_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
}

// No actuator corrections to reload; the tests and the binding fill red_app themselves.
KZ_STANDIN void ActCorrReloadResync() {}
KZ_STANDIN void red_bind_app() {}
// This platform provides no pointer for the FPGA buffer address.
KZ_STANDIN uint32_t* pVirtVmeAddr = nullptr;
// Module start: the I/O module status mask (none good until it has run).
KZ_STANDIN int32_t LocalModuleStatus = 0;
