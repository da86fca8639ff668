// Network setting of each simulated CPU (see netcfg.h).
#include "runtime/platform/netcfg.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

// Host byte order: 0x7F000101 reads octet by octet as 127.0.1.1.
constexpr uint32_t kDefaultAddr[3] = {0x7F000101u, 0x7F000102u, 0x7F000103u};

// A row with host_port 0 is free, so the zero-filled table starts empty and lookups test host_port
// before they compare port.
struct PortMap {
    int port;
    int host_port;
};

std::array<uint32_t, 3> g_addr = {kDefaultAddr[0], kDefaultAddr[1], kDefaultAddr[2]};
std::array<PortMap, 32> g_map{};
int g_offset = 0;
struct HeldSocket {
    int cpu, port, fd;
};
// Free entries hold fd -1, because 0 is a valid descriptor: zero-filled entries would count as
// held, and netcfg_reset would close descriptor 0.
std::array<HeldSocket, 16> g_held = [] {
    std::array<HeldSocket, 16> h{};
    for (HeldSocket& e : h) e.fd = -1;
    return h;
}();
char g_serial[3][128] = {};

int clamp_cpu(int cpu) { return (cpu >= 0 && cpu < 3) ? cpu : 0; }

}  // namespace

uint32_t netcfg_cpu_addr(int cpu) { return g_addr[static_cast<size_t>(clamp_cpu(cpu))]; }

void netcfg_set_cpu_addr(int cpu, uint32_t addr) {
    if (cpu >= 0 && cpu < 3) g_addr[static_cast<size_t>(cpu)] = addr;
}

bool netcfg_set_cpu_addr_text(int cpu, const char* text) {
    in_addr a{};
    if (text == nullptr || cpu < 0 || cpu >= 3 || inet_pton(AF_INET, text, &a) != 1) return false;
    // inet_pton leaves network byte order, while g_addr holds host order.
    g_addr[static_cast<size_t>(cpu)] = ntohl(a.s_addr);
    return true;
}

int netcfg_cpu_of_slot(int slot) {
    switch (slot) {
    case 1: return 0;
    case 7: return 1;
    case 13: return 2;
    default: return -1;
    }
}

// A mapping wins and takes no offset. With offset 10000 and no mapping, 502 gives 10502, while
// 60000 would give 70000 and so stays 60000.
int netcfg_port(int port) {
    for (const PortMap& m : g_map)
        if (m.host_port != 0 && m.port == port) return m.host_port;
    int p = port + g_offset;
    return (p >= 1 && p <= 65535) ? p : port;
}

bool netcfg_map_port(int port, int host_port) {
    for (PortMap& m : g_map) {
        // Rewriting the existing row keeps one row per port; a host_port of 0 written here frees
        // it.
        if (m.host_port != 0 && m.port == port) {
            m.host_port = host_port;
            return true;
        }
    }
    // Removing a port that has no mapping succeeds, even with a full table.
    if (host_port == 0) return true;
    for (PortMap& m : g_map) {
        if (m.host_port == 0) {
            m = PortMap{port, host_port};
            return true;
        }
    }
    return false;
}

void netcfg_set_port_offset(int offset) { g_offset = offset; }

const char* netcfg_serial_path(int cpu) { return g_serial[clamp_cpu(cpu)]; }

bool netcfg_set_serial_path(int cpu, const char* path) {
    // The >= leaves room for the ending zero: 127 characters fit, 128 are refused.
    if (cpu < 0 || cpu >= 3 || path == nullptr || std::strlen(path) >= sizeof g_serial[0]) return false;
    std::strcpy(g_serial[cpu], path);
    return true;
}

bool netcfg_hand_over_socket(int cpu, int port, int fd) {
    if (fd < 0) return false;
    for (HeldSocket& e : g_held) {
        if (e.fd == -1) {
            e = HeldSocket{cpu, port, fd};
            return true;
        }
    }
    return false;
}

int netcfg_take_socket(int cpu, int port) {
    for (HeldSocket& e : g_held) {
        if (e.fd != -1 && e.cpu == cpu && e.port == port) {
            const int fd = e.fd;
            // Freeing the entry moves ownership to the caller, so netcfg_reset will not close this
            // descriptor.
            e.fd = -1;
            return fd;
        }
    }
    return -1;
}

void netcfg_reset() {
    for (HeldSocket& e : g_held) {
        if (e.fd != -1) ::close(e.fd);
        e.fd = -1;
    }
    for (auto& s : g_serial) s[0] = '\0';
    for (int i = 0; i < 3; ++i) g_addr[static_cast<size_t>(i)] = kDefaultAddr[i];
    g_map = {};
    g_offset = 0;
}
