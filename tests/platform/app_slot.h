// A variable of the running program found by its full name in the generated name table,
// whatever its type: what the chassis tests' programs read and set.
#pragma once

#include <cstring>

#include "runtime/appif/appdata_tables.h"

// Home slot of the named variable, or null; the table is sorted in strcmp order.
inline void* app_slot(const char* name) {
    int lo = 0, hi = appgen_names_count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = std::strcmp(appgen_names[mid].name, name);
        if (c == 0) return appgen_names[mid].address;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}
