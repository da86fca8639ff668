// The framework's start-up, scheduler and stop services: declared in the runtime layer, which
// calls them; implemented here.
#pragma once

#include "runtime/appif/framework_start.h"

// Binds the ladder engine to this application: its pools, the program images in the board's
// NV memory, the name, build date and ladder-RAM hook. Called by the start-up after the pools
// are cleared (init_blk_ram sets the ladder pools' element counts).
void ll_bind_app();
