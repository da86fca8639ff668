// The EE tunables file as the load finds it on the disk: heading, values of every saved type,
// passwords, identification strings and adaptive-curve points. The input is the whole file.
#include <cstdint>
#include <cstdio>

#include "app/framework/appdata.h"
#include "runtime/persist/ee_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Two adaptive curves, so that the file carries points (the seed files were written with them).
float g_points_a[3] = {1.0f, 2.0f, 3.0f};
float g_points_b[2] = {-1.0f, 0.5f};
AdaptCurve g_curves[2] = {{g_points_a, 0, 0, 3}, {g_points_b, 0, 0, 2}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AdaptCurPer = g_curves;
    NumPerAdaptCurve = 2;
    char name[64];
    std::snprintf(name, sizeof name, "%s.ee", uvAppName);
    fuzz::put_file(name, data, size);
    ReadEETable();
    CheckCurves();
    return 0;
}
