// Host addresses of the three CPUs that belong to this test process alone.
//
// The program binds fixed port numbers (5001, 502, 666 ...) on each CPU's own address; a second
// chassis on the machine at the default addresses (127.0.1.1 .. 127.0.1.3) would hold the same
// ones. The process id picks loopback addresses of its own instead: four per process id, the
// CPU in the low two bits, in 127.0.4.0 .. 127.255.254.255 (clear of 127.0.0.x, the defaults
// and the loopback broadcast address).
#pragma once

#include <unistd.h>

#include <cstdint>

#include "runtime/platform/netcfg.h"

// Sets the three CPU addresses from the process id (before the chassis is made: the CPU
// processes take the setting with them).
inline void use_own_cpu_addresses() {
    constexpr uint32_t kFirst = 0x400, kSpan = 0xFFFF00 - kFirst;   // a multiple of 4
    const uint32_t pid = static_cast<uint32_t>(::getpid()) & 0x3FFFFFu;   // Linux pids stay below 2^22
    for (int cpu = 0; cpu < 3; ++cpu)
        netcfg_set_cpu_addr(cpu, 0x7F000000u | (kFirst + ((pid << 2 | static_cast<uint32_t>(cpu)) % kSpan)));
}
