// STAND-INS for what the start-up and stop call in areas that are built elsewhere
// (communications, dual redundancy). Each is weak and does the least its caller relies on;
// the owning area's real definition replaces it, and its entry is then deleted here.
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"

#define KZ_STANDIN __attribute__((weak))

