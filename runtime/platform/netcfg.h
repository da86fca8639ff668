// Network setting of each simulated CPU.
//
// Each CPU's sockets bind to that CPU's own host address, so the three CPUs can serve the
// same port numbers at once on one machine: by default 127.0.1.1, 127.0.1.2 and 127.0.1.3 for
// CPU A, B and C. The fixed port numbers the program uses (5001, 502 ...) go through a remap
// table, so that tests and shared machines can use free high ports instead.
//
// Addresses are IPv4 in host order (first octet in the most significant byte). The setting is
// made at configuration time, before the devices are initialised.
#pragma once

#include <cstdint>

// The CPU's own address (cpu 0, 1, 2 for A, B, C; other values give CPU A's).
uint32_t netcfg_cpu_addr(int cpu);
void netcfg_set_cpu_addr(int cpu, uint32_t addr);
// Parses "a.b.c.d"; false (and nothing changed) for a malformed text.
bool netcfg_set_cpu_addr_text(int cpu, const char* text);

// The chassis slot of a CPU module (1, 7, 13) to its CPU index (0, 1, 2); -1 for others.
int netcfg_cpu_of_slot(int slot);

// The host port that stands for a port number of the program: an explicit mapping when one
// is set, else the port plus the offset (0 by default). Ports that would leave 1..65535 are
// left unchanged.
int netcfg_port(int port);
// Maps `port` to `host_port` (at most 32 mappings; false when the table is full). A host port
// of 0 removes the mapping.
bool netcfg_map_port(int port, int host_port);
void netcfg_set_port_offset(int offset);

// The program's fixed TCP ports, before the remap: the service protocol's listener and the
// Modbus TCP listener (the port a Modbus TCP master also connects to when no port is set).
constexpr int kSvcPort = 666;
constexpr int kModbusTcpPort = 502;

// A socket already bound to a CPU's own address, handed over for a port number of the
// program: the next socket of that CPU for that port takes it instead of binding one of its
// own, so that no other process can take the port in between (tests hand over sockets bound
// to port 0, whose port the kernel chose). At most 16 at a time; false when full. The socket
// is the taker's from then on; netcfg_reset closes those left.
bool netcfg_hand_over_socket(int cpu, int port, int fd);
// The socket handed over for `port` on `cpu` (and forgotten here), or -1.
int netcfg_take_socket(int cpu, int port);

// Host path of the tty that a CPU's serial device opens (a pseudo-terminal slave whose
// master the chassis or a test holds); empty when none is configured, and then opening the
// line fails. The text is copied (at most 127 characters).
const char* netcfg_serial_path(int cpu);
bool netcfg_set_serial_path(int cpu, const char* path);

// Back to the defaults (addresses, no mappings, offset 0, no serial paths).
void netcfg_reset();
