// Bring-up of this CPU's chassis I/O modules: reset and progress at start (init_io), and the
// initialisation function of each module that "io_retry" calls through the module tables.
#pragma once

#include <cstdint>

#include "runtime/platform/bus.h"

extern int32_t _A3_fail_flag, _A4_fail_flag, _A5_fail_flag, _A6_fail_flag, _A9_fail_flag,
    _A10_fail_flag, _A11_fail_flag, _A12_fail_flag, _A15_fail_flag, _A16_fail_flag,
    _A17_fail_flag;
// The module tables init_mods, init_modsB, init_modsC are the module start's (io_retry).
extern int32_t chassisNumber, has_expansion, system_has_slave;

// Revision texts of the module identity (IntToRev, index = revision value).
constexpr int INT_TO_REV_ENTRIES = 54;

void init_io();
void reset_io_modules();
void putModInitedStatus(int32_t chassis);

int32_t init_a3(int32_t), init_a4(int32_t), init_a5(int32_t), init_a6(int32_t),
    init_a9(int32_t), init_a10(int32_t), init_a11(int32_t), init_a12(int32_t),
    init_a15(int32_t), init_a16(int32_t), init_a17(int32_t);

// ---- pieces of the bring-up, shared with the tests ----

// Part-number text "p / 10000-p % 10000 rev R" into a 40-byte buffer.
void io_part_number_text(char out[40], uint32_t part, uint32_t revision);
// Speed-sensor module words for a maximum frequency f (Hz): the range code, and the period
// word; both false when f is not above 0 (nothing to configure).
bool io_speed_range_code(float f, uint16_t* code);
bool io_speed_period_word(float f, uint16_t* word);
uint16_t io_speed_type_bits(int32_t type);
// Actuator current encoding of the mA at 0 % / 100 % (limits at +-250 mA).
uint16_t io_act_ma_word(float ma);
// Calibration record exchange between the pool words TEMP__1 .. TEMP__12 of the two actuator
// channels and the module at `base`.
void io_act_calibration_exchange(uint32_t base, int32_t* pool1, int32_t* pool2);
uint16_t io_cal_check(const uint16_t data[16]);
