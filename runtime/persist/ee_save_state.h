// The state of the tunables saves that the save (ee_save.cpp), the file writer (ee_file.cpp)
// and their tests share; the stop reaches it only through ee_file.h.
#pragma once

#include <cstdint>

#include "runtime/persist/ee_file.h"

struct eeinit_entry;

// Calls of update_ee begun and not yet ended (one waiting for the save lock counts).
extern int32_t ee_saves_open;
// 1 from the point of the stop where the rate groups are gone: no pacing sleeps.
extern int32_t ee_stop_unpaced;
// 1: the save under way gives up at its next step.
extern int32_t ee_save_give_up;
// Tells the hook a step of the save or of the start's write (ee_file.h).
void ee_save_tell(EeSaveStep step, uint32_t detail = 0, uint32_t values_sum = 0);
// What the live value of entry `e` (a copy at `live`) adds to the checksum of the values
// (EECheckSum).
uint32_t ee_value_sum(const eeinit_entry& e, const void* live);
