// STAND-IN for what the I/O bring-up asks of an application that has no actuator channels (a
// fixture's): no control-type word to set. Weak, and in the platform library, which comes after
// every application library on the link line, so that an application with the channels links
// its own (app/logic/08_out/iact_channels.cpp).
#include <cstdint>

#include "app/framework/io_support.h"

__attribute__((weak)) int32_t* io_actuator_ctrl_type(const char*, int) { return nullptr; }
