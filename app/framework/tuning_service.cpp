// The service file's routines over the generated debug tables: the name of a variable for
// diagnostics, the terminal display helpers and task body, and the empty service hooks. The
// tuning-event cases themselves are generated (appgen_special_cases) and run by
// special_case_tune (runtime/blocks/tuning_events).
#include <cstdio>
#include <cstring>

#include "app/framework/appdata.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"

// The start-up's "app_inited" (runtime/tmr), referenced weakly: an application library linked
// without the module start (test fixtures) has none, and the display task then does not wait.
extern SEM_ID app_inited __attribute__((weak));

int32_t tunable_print = 0;

int32_t get_block_name_n(const void* address, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return -1;
    buffer[0] = '\0';
    if (address == nullptr) return -1;
    int32_t found = -1;
    for (int32_t i = 0; i < _dbug_var_count; ++i)
        if (_dbug_var[i].address == address) {
            found = i;
            break;
        }
    if (found < 0) return -1;
    const char* sheet = "";
    for (int32_t h = 1; h < _dbug_hdr_count; ++h)
        if (_dbug_hdr[h].last >= found) {
            sheet = _dbug_hdr[h].sheet != nullptr ? _dbug_hdr[h].sheet : "";
            break;
        }
    std::snprintf(buffer, size, "%s.%s", sheet, _dbug_var[found].name != nullptr ? _dbug_var[found].name : "");
    return 0;
}

int32_t get_block_name(const void* address, char* buffer) {
    get_block_name_n(address, buffer, KZ_BLOCK_NAME_BUF);
    return 0;
}

void _check_service_print() { tunable_print = 0; }

// Empty hooks of the service file.
void reinit_act() {}
void get_real_time1() {}
void resync_ftios() {}
void resync_control() {}
void _load_conf_values() {}
void init_service(int32_t) {}

// Terminal display commands of a device.
void gotoxy(int32_t device, int32_t x, int32_t y) { KZIO_devControl(device, 11, x, y); }
void clear_screen(int32_t device) { KZIO_devControl(device, 12, 0, 0); }
void clear_line(int32_t device, int32_t line) { KZIO_devControl(device, 13, line, 0); }

// Task body of a terminal display record: follows the record's device number and sets a newly
// chosen device to text protocol and raw mode.
void do_update_values(TermDisplayRecord* record) {
    if (record == nullptr || record->device == nullptr) return;
    record->state = 909;
    if (&app_inited != nullptr) KZOS_WaitSemaphore(app_inited, -1);
    KZOS_SleepMillisec(1000);
    int32_t device = *record->device;
    for (;;) {
        if (record->gate != 0) {
            KZOS_WaitSemaphore(record->gate, -1);
            KZOS_SignalSemaphore(record->gate);
        }
        KZOS_SleepMillisec(330);
        const int32_t now = *record->device;
        if (now != device) {
            device = now;
            KZIO_devControl(device, 15, 1, 0);
            KZIO_devControl(device, 16, 0, 0);
        }
    }
}
