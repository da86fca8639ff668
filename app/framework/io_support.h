// What the I/O bring-up and the port set-up need of the application and of the areas beside
// them: configuration values found by name in the generated name table (with a spare word when
// the application does not declare the name), the pool index of a slot for TMR messages, and
// the services of other areas that the bring-up calls.
#pragma once

#include <cstdint>

#include "app/framework/appdata.h"
#include "runtime/platform/can_sim.h"   // the CAN controllers' interrupt connection
#include "runtime/platform/kernel.h"

// Home slot of a variable by its full name and debug letter, or null.
void* io_find_slot(const char* name, char type);
// Slots with a spare word behind them when the name is not declared (texts and integers).
KzText* io_text_slot(const char* name);
int32_t* io_int_slot(const char* name);   // null when not declared
int32_t io_int_value(const char* name, int32_t absent_value);
// A configuration value given by sheet and block ("CNFGIACT1.FB_POS_TOL"): the block's real,
// integer or boolean output (A_NAME, I_NAME, A_SW, I_SW, B_NAME), as a real; 0 when absent.
float io_config_value(const char* sheet_block);
// Speed sensor s (0 .. 3): maximum frequency from the speed configuration (the value the
// speed-sensor channel block computes), and the sensor type.
float io_speed_max_frequency(int s);
int32_t io_speed_type(int s);
// The twelve calibration words TEMP__1 .. TEMP__12 of an actuator channel; spare words for
// names the application does not declare.
void io_calibration_record(const char* sheet, int channel, int32_t* slots[12]);
// The control-type word of an actuator channel ("KA_A6_ACT" or "KB_A6_ACT", channel 0 or 1): a
// state word of the channel block, with no name of its own, which the bring-up sets on every CPU
// by a TMR message. The application that has the channels defines it; null otherwise.
int32_t* io_actuator_ctrl_type(const char* sheet, int channel);

// Index of a slot in its home pool for the TMR messages (type 'C' texts, 'I' integers);
// -1 when unknown (the message is then not sent).
int32_t io_pool_index(const void* slot, char type);

// Services of other areas (stand-ins until they exist).
int32_t ioprobe(uint32_t address);                                        // module start
int32_t SendSysMessage(int32_t code, int32_t index, int32_t value, int32_t extra);   // TMR messages
int M7400ChassisA(intptr_t);
int M7400ChassisB(intptr_t);
int M7400ChassisC(intptr_t);
extern TASK_ID _M7400ChassisPidA, _M7400ChassisPidB, _M7400ChassisPidC;
