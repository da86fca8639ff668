// Tuning events: values computed from a tunable once at start-up that must be computed again
// whenever the tunable is written.
//
// The generated tables register one case per such variable:
//   - lag case: the tuned slot is a lag filter's time constant (a real); the dependent slot is
//     the filter coefficient (the real after it), recomputed with tune_lag and the block's
//     rate-group period;
//   - command case: the tuned slot is an input of an operator command block (a boolean); the
//     dependent slot is the real that holds how long the input has been held: 0 when the input
//     is now set (held for the hold time from now), the hold time when it is cleared (the block
//     ends the command on its next pass).
//
// Every path that changes a pool slot from outside the rate groups calls
//     special_case_tune(address_of_the_slot, 0);
// right after the store, on every CPU: the message executors (TMR and master/backup) for every
// write command they apply (whatever the sender: service protocol, Modbus, CAN, master/backup
// link), through the application's app_tuning_event (runtime/appif), and any other writer of a
// tunable. An address without a case does nothing, so callers need not know which slots have
// cases.
#pragma once

#include <cstdint>
#include <type_traits>

enum class TuneCaseKind : int32_t {
    lag = 1,      // dependent = tune_lag(value at tuned, param = group period dt, seconds)
    command = 2,  // dependent = 0.0 when the boolean at tuned is set, else param = hold time K
};

struct TuneCase {
    const void* tuned;   // the variable written from outside (its live pool slot)
    float* dependent;    // the value computed from it
    TuneCaseKind kind;
    float param;         // dt of a lag case, hold time of a command case (seconds)
};

// Interrupt-lock pair the hook runs under; the runtime installs intLock/intUnlock at start-up.
using tune_lock_fn = int (*)();
using tune_unlock_fn = void (*)(int key);
void special_case_set_lock(tune_lock_fn lock, tune_unlock_fn unlock);

// Registers the generated case table (kept by pointer; it must outlive the application). A
// table with two cases for one address is refused (result -1, nothing registered); 0 on success.
int32_t special_case_register(const TuneCase* cases, int32_t count);
int32_t special_case_count();

// The after-write hook. `second` is kept for the callers' form and has no effect.
void special_case_tune(void* address, int32_t second);

// Recomputes every dependent value from its tuned slot, as the block initialisation does at
// start-up (lag coefficients; command held times follow their inputs the same way).
void special_case_tune_all();

static_assert(std::is_trivially_copyable_v<TuneCase>);
