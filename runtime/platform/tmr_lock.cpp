// The TMR lock bracket (see tmr_lock.h) and the words it reads and counts.
#include "runtime/platform/tmr_lock.h"

#include "runtime/platform/kernel.h"

int32_t ApplicationRunning = 0;
int32_t CpuInSync = 0;

int16_t intseq = 0;
int16_t int_on_q = kIntOnQIdle;

namespace {
TmrLockLinks g_links;
}

void tmr_lock_bind(const TmrLockLinks& links) { g_links = links; }

void disableTMR(int* key) {
    int k = intLock();
    if (CpuInSync != 0 && ApplicationRunning == 1 && (k & INT_KEY_ENABLED) != 0 && g_links.behind_tick != nullptr &&
        g_links.behind_tick()) {
        intUnlock(k);
        g_links.await_tick();
        k = intLock();
    }
    if (key != nullptr) *key = k;
    if (CpuInSync == 0) return;
    // Only an outermost section entered with interrupts enabled counts, and only while the
    // application runs, so that the three CPUs count the same sections.
    if (ApplicationRunning == 1 && (k & INT_KEY_ENABLED) != 0) ++intseq;
    if (g_links.publish != nullptr) g_links.publish(intseq);
}

void restoreTMR(int key) {
    if (CpuInSync != 0 && int_on_q != kIntOnQIdle && int_on_q == intseq &&
        (key & INT_KEY_ENABLED) != 0) {
        int_on_q = kIntOnQIdle;
        if (g_links.finish_tick != nullptr) g_links.finish_tick();
    }
    intUnlock(key);
}
