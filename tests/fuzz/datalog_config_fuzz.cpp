// The data-log configuration file TREND_DLOG.logConfig, read at the start of a collection: lines,
// names looked up in the debug table, labels, revision, the request list in the logger's memory
// and the sizes computed from it. The input is the whole file.
#include <cstdint>

#include "app/framework/appdata.h"
#include "app/framework/datalog.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The logger's memory: 1 MiB, as the configuration tests give it.
int32_t max_chunk() { return 0x100000; }
int mem_avail(int32_t* free_bytes) {
    *free_bytes = 0x7FFFFFFF;
    return 0;
}

void start_application() {
    fuzz::local_cpu();
    datalog_find_max_chunk = max_chunk;
    datalog_mem_avail = mem_avail;
    datalog_create_task = false;
    init_blk_ram();
    appdata_load_defaults();
    init_blks();   // starts the logger: its memory and static items
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (start_application(), true);
    (void)started;
    fuzz::put_file("TREND_DLOG.logConfig", data, size);
    iLoadedConfigurationDate = 0;   // a file rewritten within the same second counts as changed
    configure_Log_Dataspace();
    return 0;
}
