// The application's data model as the sheets see it: the runtime's view of the generated
// tables (runtime/appif/appdata_tables.h) and the typed handles the generated per-sheet
// headers hand to the steps. See docs/appdata-guide.md.
#pragma once

#include <cstdint>

#include "runtime/appif/appdata_tables.h"

// ---- typed handles (what the generated per-sheet headers hand to the steps) ----
namespace app {

// Read-only views: a value of another group, read through its snapshot slot. Every own handle
// converts to the view of its type, so one table can list own pins and reads alike.
struct RealIn {
    const float* p;
    float get() const { return *p; }
    const float* addr() const { return p; }
};
struct IntIn {
    const int32_t* p;
    int32_t get() const { return *p; }
    const int32_t* addr() const { return p; }
};
struct BoolIn {
    const int32_t* p;
    bool get() const { return *p != 0; }
    bool is1() const { return *p == 1; }
    int32_t raw() const { return *p; }
    const int32_t* addr() const { return p; }
};
struct TimerIn {
    const TimerValue* p;
    TimerValue get() const { return *p; }
    const TimerValue* addr() const { return p; }
};
struct TextIn {
    const KzText* p;
    const char* get() const { return p->c; }
    const KzText* addr() const { return p; }
};

struct Real {
    float* p;
    float get() const { return *p; }
    void set(float v) const { *p = v; }
    float* addr() const { return p; }
    operator RealIn() const { return {p}; }
};
struct Int {
    int32_t* p;
    int32_t get() const { return *p; }
    uint32_t getu() const { return static_cast<uint32_t>(*p); }
    void set(int32_t v) const { *p = v; }
    int32_t* addr() const { return p; }
    operator IntIn() const { return {p}; }
};
struct Bool {
    int32_t* p;
    bool get() const { return *p != 0; }        // gates, switches, selectors
    bool is1() const { return *p == 1; }        // timers, latches, edges, steps
    int32_t raw() const { return *p; }
    void set(bool v) const { *p = v ? 1 : 0; }
    int32_t* addr() const { return p; }
    operator BoolIn() const { return {p}; }
};
struct Timer {
    TimerValue* p;
    TimerValue get() const { return *p; }
    void set(TimerValue v) const { *p = v; }
    TimerValue* addr() const { return p; }
    operator TimerIn() const { return {p}; }
};
struct Text {
    KzText* p;
    const char* get() const { return p->c; }
    void set(const char* s) const { kz_text_store(*p, s); }
    KzText* addr() const { return p; }
    operator TextIn() const { return {p}; }
};

// The good-CPU mask (bits 1, 2, 4 for CPUs A, B, C) recorded at the last release of group g
// (0 = R5 .. 5 = R160): what steps read without including the pool layout.
int32_t rg_cpusgood(int g);

// Group periods in seconds, R5 .. R160, as single-precision constants.
inline constexpr float kGroupDt[6] = {0.005f, 0.01f, 0.02f, 0.04f, 0.08f, 0.16f};

// Real to integer where a general value is converted: saturating, NaN to the lowest value.
inline int32_t to_int_sat(float v) {
    if (!(v > -2147483648.0f)) return INT32_MIN;   // also NaN
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace app
