// Data-log sampling: each rate-group task body calls its group's function once per frame,
// after it was resumed and before its pass. While this CPU collects, a row of every ring of the
// group is appended every N-th frame. The R5 function also does the work of the R160 frame
// start: the collection request taken over, the log time kept, a full half of the rings turned
// into a print request in continuous mode.
//
// Nothing here allocates, blocks or calls the OS.
#include <cstring>

#include "app/framework/datalog.h"
#include "appgen/tmr_section.h"
#include "runtime/tmr/dualport.h"

int32_t RequestDatalogPrintOnMFT = 0, DatalogPrintRequested = 0, ContinuousDatalogCollectSection = 1,
        ContinuousDatalogPrintSection = 0;

namespace {

const int32_t kPeriod[DLOG_GROUPS] = {5, 10, 20, 40, 80, 160};
int32_t* const kCounter[DLOG_GROUPS] = {&DataLog_R5Cycle,  &DataLog_R10Cycle, &DataLog_R20Cycle,
                                        &DataLog_R40Cycle, &DataLog_R80Cycle, &DataLog_R160Cycle};

bool enabled() { return dlog_pins.B_ENABLE != nullptr && *dlog_pins.B_ENABLE == 1; }

int32_t row_bytes(int g, int t) {
    return (dlog_static[g][t].count + dlog_dynamic[g][t].count) * (t == 2 ? 1 : 4);
}

// Appends the values of one list at cur (4-byte words, or the low byte of booleans).
uint8_t* put_list(uint8_t* cur, const DlogList& list, int t) {
    if (list.first == nullptr) return cur;
    for (int32_t i = 0; i < list.count; ++i) {
        const void* src = datalog_item_address(list.first[i]);
        if (t == 2) {
            int32_t v;
            std::memcpy(&v, src, 4);
            *cur++ = static_cast<uint8_t>(v);
        } else {
            std::memcpy(cur, src, 4);
            cur += 4;
        }
    }
    return cur;
}

void wrap(int g) {
    for (int t = 0; t < DLOG_TYPES; ++t) dlog_ring[g][t].cur = dlog_ring[g][t].begin;
    *dlog_pins.OWN_BUF_FULL = 1;
    if (*dlog_pins.CONTINUING != 0 && ContinuousDatalogCollectSection == 2) RequestDatalogPrintOnMFT = 1;
}

void sample(int g) {
    DataLogPins& p = dlog_pins;
    if (*p.OWN_COLLECTING != 1) return;
    int32_t& counter = *kCounter[g];
    counter += 1;
    if (int64_t{counter} * kPeriod[g] < *p.SAMPLE_MS) return;
    counter = 0;

    // A row never goes past its ring's End: a ring without room for it starts over first.
    for (int t = 0; t < DLOG_TYPES; ++t) {
        const DlogRing& r = dlog_ring[g][t];
        const int32_t row = row_bytes(g, t);
        if (row > 0 && (r.end - r.begin < row || r.end - r.cur < row)) {
            if (r.end - r.begin < row) return;   // no room for even one row: nothing sampled
            wrap(g);
            break;
        }
    }
    for (int t = 0; t < DLOG_TYPES; ++t) {
        DlogRing& r = dlog_ring[g][t];
        if (row_bytes(g, t) == 0) continue;
        r.cur = put_list(put_list(r.cur, dlog_static[g][t], t), dlog_dynamic[g][t], t);
    }

    bool wrapped = false;
    for (int t = 0; t < DLOG_TYPES; ++t) {
        const DlogRing& r = dlog_ring[g][t];
        if (r.begin != r.end && r.cur >= r.end) wrapped = true;
    }
    if (wrapped) {
        wrap(g);
        return;
    }
    if (*p.CONTINUING != 0 && ContinuousDatalogCollectSection == 1) {
        for (int t = 0; t < DLOG_TYPES; ++t) {
            const DlogRing& r = dlog_ring[g][t];
            if (r.begin != r.end && r.cur == r.middle) RequestDatalogPrintOnMFT = 1;
        }
    }
}

// The work of the R160 frame start, on the same R5 frame on every CPU.
void frame_start() {
    DataLogPins& p = dlog_pins;
    TimerValue& t = *p.LOG_TIME;
    if (*p.OWN_COLLECTING != *p.COLLECT_REQ) {
        if (*p.CONTINUING == 0 || t.seconds == 0) {
            t = *p.rtclock;
            t.microseconds = t.microseconds / 5000 * 5000;
        } else if (*p.OWN_COLLECTING == 1) {
            IncRealTime(&t, 160);
        }
    } else if (*p.CONTINUING != 0 && *p.OWN_COLLECTING != 0) {
        IncRealTime(&t, 160);
    }
    if (RequestDatalogPrintOnMFT != 0) {
        ContinuousDatalogPrintSection = ContinuousDatalogCollectSection;
        ContinuousDatalogCollectSection = ContinuousDatalogCollectSection % 2 + 1;
        DatalogPrintRequested = 1;
        RequestDatalogPrintOnMFT = 0;
    }
    if (*p.OWN_COLLECTING != *p.COLLECT_REQ) {
        *p.OWN_COLLECTING = *p.COLLECT_REQ;
        if (*p.OWN_COLLECTING == 0) *p.CONTINUING = 0;
    }
}

}  // namespace

void IncRealTime(TimerValue* t, int32_t ms) {
    const int64_t total = int64_t{ms} * 1000 + t->microseconds;
    t->seconds += static_cast<int32_t>(total / 1000000);
    t->microseconds = static_cast<int32_t>(total % 1000000);
}

int populate_R5Data_Log_Values() {
    if (!enabled()) return 0;
    if (_R160_frame_count == 32) frame_start();
    sample(0);
    return 0;
}
int populate_R10Data_Log_Values() {
    if (enabled()) sample(1);
    return 0;
}
int populate_R20Data_Log_Values() {
    if (enabled()) sample(2);
    return 0;
}
int populate_R40Data_Log_Values() {
    if (enabled()) sample(3);
    return 0;
}
int populate_R80Data_Log_Values() {
    if (enabled()) sample(4);
    return 0;
}
int populate_R160Data_Log_Values() {
    if (enabled()) sample(5);
    return 0;
}

void TriggerDataLogRefresh() {
    DataLogPins& p = dlog_pins;
    if (p.COLLECT_REQ == nullptr) return;
    *p.COLLECT_REQ = 0;
    *p.OWN_COLLECTING = 0;
    // STARTED and RUN_REQ are kept in this CPU's own memory, which the copy from the running
    // CPUs does not carry. A rejoining CPU takes them from the running CPUs' collecting pins,
    // which it did receive, so that its task configures and requests a collection of its own
    // and the next stop ends it and writes its file as on the others.
    int32_t running = 0;
    for (int c = 0; c < 3; ++c)
        if (c != who_i_am && *p.collecting[c] == 1) running = 1;
    *p.STARTED = running;
    *p.RUN_REQ = running;
}
