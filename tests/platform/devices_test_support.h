// Shared helpers of the device-layer tests: host ports handed over bound, clean rows, wall-clock waits
// for host I/O that a test drives from outside the simulated CPU.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>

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

// A socket of `type` bound to `cpu`'s own address at `host_port` (0: one the kernel picks);
// -1 when the bind fails. Closed on exec: the CPU processes are forks, the tools a test starts
// have no business holding the port.
inline int bind_own(int type, int cpu, int host_port) {
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in b = addr_of(netcfg_cpu_addr(cpu), host_port);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&b), sizeof b) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Binds a socket of `type` on the own address of each CPU of `cpus` at one host port, the one
// the kernel picked for the first, maps the program's `port` to it and hands the sockets over
// to those CPUs' devices; returns the host port (0 when none was had). The sockets stay bound
// from the choice on, so no other process can take the port before the devices use it.
inline int hand_over_port(int type, int port, std::initializer_list<int> cpus) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fds[3] = {-1, -1, -1};
        int host_port = 0;
        size_t got = 0;
        for (int cpu : cpus) {
            fds[got] = bind_own(type, cpu, host_port);
            if (fds[got] < 0) break;
            if (host_port == 0) {
                sockaddr_in a{};
                socklen_t len = sizeof a;
                ::getsockname(fds[got], reinterpret_cast<sockaddr*>(&a), &len);
                host_port = ntohs(a.sin_port);
            }
            ++got;
        }
        if (got == cpus.size()) {
            netcfg_map_port(port, host_port);
            size_t i = 0;
            for (int cpu : cpus) netcfg_hand_over_socket(cpu, port, fds[i++]);
            return host_port;
        }
        for (size_t i = 0; i < got; ++i) ::close(fds[i]);   // taken on another address: again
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
