// Stand-in for the TMR lock bracket until the clock-hook code provides the counted one (which
// replaces this file): a plain interrupt lock.
#include "runtime/tmr/tmr_lock.h"

#include "runtime/platform/kernel.h"

void disableTMR(int* key) {
    int k = intLock();
    if (key != nullptr) *key = k;
}

void restoreTMR(int key) { intUnlock(key); }
