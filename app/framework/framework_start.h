// The framework's start-up, scheduler and stop services: declared in the runtime layer, which
// calls them; implemented here.
#pragma once

#include "runtime/appif/framework_start.h"
