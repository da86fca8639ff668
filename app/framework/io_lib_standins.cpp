// STAND-INS of kz_io, the I/O bring-up built without an application library (for tests that
// bring their own name table). An application library compiles the real definitions instead
// (io_pool_index.cpp beside its pool layout, the module start's ioprobe), so this file is
// never part of one.
#include <cstdint>

#include "app/framework/io_support.h"
#include "runtime/platform/bus.h"

#define KZ_STANDIN __attribute__((weak))

// Without a generated pool layout the index is unknown: no message is sent.
KZ_STANDIN int32_t io_pool_index(const void*, char) { return -1; }
// Module start: the presence probe of the bus layer.
KZ_STANDIN int32_t ioprobe(uint32_t address) { return vmeReadCheck(address) != 0 ? 1 : 0; }
