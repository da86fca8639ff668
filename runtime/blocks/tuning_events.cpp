/*
 * Recomputes values derived from tunables by scanning one registered table, either for a single
 * written address or for all rows. Registration checks the rows up front, so the later passes
 * dereference them without tests. Both passes hold the optional lock from before the first read
 * until after the last store.
 */
#include "runtime/blocks/tuning_events.h"

#include "runtime/blocks/tune.h"

namespace {

// The registered table: fixed configuration set once at start-up, identical on every CPU.
const TuneCase* g_cases = nullptr;
int32_t g_count = 0;
tune_lock_fn g_lock = nullptr;
tune_unlock_fn g_unlock = nullptr;

void run_case(const TuneCase& c)
{
    // The kind decides how the tuned slot is read, as a float or as a 32-bit integer, so a wrong
    // kind would misread its bits.
    switch (c.kind) {
    case TuneCaseKind::lag:
        tune_lag(c.dependent, *static_cast<const float*>(c.tuned), c.param);
        break;
    case TuneCaseKind::command:
        *c.dependent = *static_cast<const int32_t*>(c.tuned) != 0 ? 0.0f : c.param;
        break;
    }
}

}  // namespace

void special_case_set_lock(tune_lock_fn lock, tune_unlock_fn unlock)
{
    g_lock = lock;
    g_unlock = unlock;
}

int32_t special_case_register(const TuneCase* cases, int32_t count)
{
    if (count < 0 || (count > 0 && cases == nullptr)) return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (cases[i].tuned == nullptr || cases[i].dependent == nullptr) return -1;
        if (cases[i].kind != TuneCaseKind::lag && cases[i].kind != TuneCaseKind::command) {
            return -1;
        }
        // Compares each row with those before it. The globals change only after all rows pass, so
        // a refused table leaves the earlier one active.
        for (int32_t j = 0; j < i; ++j) {
            if (cases[j].tuned == cases[i].tuned) return -1;
        }
    }
    g_cases = cases;
    g_count = count;
    return 0;
}

int32_t special_case_count() { return g_count; }

void special_case_tune(void* address, int32_t /*second*/)
{
    if (address == nullptr) return;
    const int key = g_lock != nullptr ? g_lock() : 0;
    for (int32_t i = 0; i < g_count; ++i) {
        if (g_cases[i].tuned == address) run_case(g_cases[i]);
    }
    if (g_unlock != nullptr) g_unlock(key);
}

void special_case_tune_all()
{
    const int key = g_lock != nullptr ? g_lock() : 0;
    for (int32_t i = 0; i < g_count; ++i) run_case(g_cases[i]);
    if (g_unlock != nullptr) g_unlock(key);
}
