// The NV log file as the reader finds it on the disk: heading, value count, write count and
// values. The input is the whole file.
#include <cstdint>
#include <cstdio>

#include "app/framework/appdata.h"
#include "runtime/persist/nvlog.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char name[64];
    std::snprintf(name, sizeof name, "%s.nlg", uvAppName);
    fuzz::put_file(name, data, size);
    NVLogReadTable();
    for (int32_t index : {-1, 0, NVLOG_MAX_INDEX}) EEget(index);
    return 0;
}
