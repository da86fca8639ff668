// Shared helpers of the device-layer tests: free host ports, clean rows, wall-clock waits
// for host I/O that a test drives from outside the simulated CPU.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"

namespace devtest {

inline sockaddr_in addr_of(uint32_t host_addr, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(host_addr);
    return a;
}

// A port that is free for `type` on every one of the three CPU addresses just now. Taken below
// the kernel's ephemeral range (where other tests' connections get their ports) from a
// per-process start, so that tests running in parallel rarely probe the same port.
inline int free_port(int type) {
    static int next = 20000 + static_cast<int>(::getpid() % 600) * 20;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = next;
        next = next + 1 >= 32000 ? 20000 : next + 1;
        bool free_everywhere = true;
        for (int cpu = 0; cpu < 3 && free_everywhere; ++cpu) {
            int t = ::socket(AF_INET, type, 0);
            sockaddr_in b = addr_of(netcfg_cpu_addr(cpu), port);
            if (::bind(t, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0) free_everywhere = false;
            ::close(t);
        }
        if (free_everywhere) return port;
    }
    return 0;
}

// Releases every row's private record, whatever CPU it belongs to (runs as a task).
inline void release_all_rows() {
    int32_t saved = CpuSlot;
    for (int32_t slot : {1, 7, 13}) {
        CpuSlot = slot;
        DeleteDevs();
    }
    CpuSlot = saved;
    for (auto& row : devtab) {
        if (*row.dvram != nullptr) {
            KZOS_FreeMem(*row.dvram);
            *row.dvram = nullptr;
        }
    }
    for (auto& s : DevStatusSlot) s = 0;
    for (auto& f : DevFaultSlot) f = 0;
}

// Waits (wall clock, at most ~2 s) until fd is readable; true when it is.
inline bool wait_readable(int fd, int ms = 2000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

}  // namespace devtest
