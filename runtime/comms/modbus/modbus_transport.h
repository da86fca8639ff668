// Modbus transports over the virtual devices, and the Modbus TCP listener "scan_tcp".
//
// Each transport is a pair: a receive function that reads one request or reply into a frame
// record and sets its link status, and a send function that writes the record's frame with the
// transport's framing. The listener (priority 40, on every CPU, only for its own CPU's listener
// device) accepts Modbus TCP connections on port 502 and hands each one, once its whole first
// request has come, to the slave port whose unit id that request names. It listens only while
// the application runs and once a slave port of its CPU waits for a connection; until then a
// master's connect is refused.
//
// No one host keeps a master off a link. The listener takes every connection that waits to be
// accepted at each look, so its backlog never fills; a connection waits for its first request in
// one of kModbusWaitPlaces places, at most kModbusWaitPerAddress of them from one address, up to
// 21 s (one just accepted has until the next look to send it before these bounds apply to it). A link serves up to kModbusLinkConnections connections in turn, at most
// kModbusLinkPerAddress from one address, each until it is silent for the link's time-out. When
// a new connection finds the places taken, the longest silent of its own address's gives way, or,
// when every place is taken, the longest silent of the address that holds the most (its own
// among equals). Silent means
// nothing came on it: not since its accept, and not since its last request or the last bytes of
// one. Each shut and each refused connection is said on the console with the peer's address,
// the first at once, then as a count at most every kModbusLineReportMs.
//
// Connection state of a TCP device (its status integer): 12 no connection, 6 a slave link
// serving at least one; master side 8 connecting, 10 connected.
#pragma once

#include <cstdint>

#include "runtime/comms/modbus/modbus_frame.h"

namespace mbconn {
constexpr int32_t kNone = 12;
constexpr int32_t kServing = 6;
constexpr int32_t kConnecting = 8;
constexpr int32_t kConnected = 10;
}  // namespace mbconn

using ModbusReadFn = void (*)(int32_t device, ModbusFrameRecord* rec);
using ModbusWriteFn = void (*)(int32_t device, ModbusFrameRecord* rec);

void rtu_modread(int32_t device, ModbusFrameRecord* rec);
void rtu_modwrite(int32_t device, ModbusFrameRecord* rec);
void asc_modread(int32_t device, ModbusFrameRecord* rec);
void asc_modwrite(int32_t device, ModbusFrameRecord* rec);
void udp_modread(int32_t device, ModbusFrameRecord* rec);
void udp_modwrite(int32_t device, ModbusFrameRecord* rec);
// Modbus TCP through ModbusDescriptorPtr: an empty receive slot sleeps 1000 ms, an empty send
// slot sends nothing.
void tcp_server_modread(int32_t device, ModbusFrameRecord* rec);
void tcp_server_modwrite(int32_t device, ModbusFrameRecord* rec);
void tcp_client_modread(int32_t device, ModbusFrameRecord* rec);
void tcp_client_modwrite(int32_t device, ModbusFrameRecord* rec);

// The four Modbus TCP transport functions: server receive, client receive, server send, client
// send.
struct ModbusDescriptor {
    ModbusReadFn server_read;
    ModbusReadFn client_read;
    ModbusWriteFn server_write;
    ModbusWriteFn client_write;
};
extern ModbusDescriptor ModbusClassicDescriptor;
extern ModbusDescriptor* ModbusDescriptorPtr;

void KZtcp_server_modread(int32_t device, ModbusFrameRecord* rec);
void KZtcp_server_modwrite(int32_t device, ModbusFrameRecord* rec);
// Defined with the master (modbus_master.cpp).
void KZtcp_client_modread(int32_t device, ModbusFrameRecord* rec);
void KZtcp_client_modwrite(int32_t device, ModbusFrameRecord* rec);

// A device result to a link status: KZIO_ERROR 25, KZIO_TIMEOUT 23, KZIO_OTHER_CPU 14, each
// answering -1; anything else answers 0 and leaves the status alone.
int32_t KZSetModStatusValue(int32_t result, ModbusFrameRecord* rec);
// For a TCP device: closes its socket (every connection of a slave link), state 12, and with
// wait 1 sleeps 200 ms. Other kinds: nothing.
void MOD_ShutdownTCPSocket(int32_t device, int32_t wait);
// Closes the connection of a slave link that the last request came from, and says `why` with
// its address on the console. Nothing when there is none.
void modbus_tcp_shut_current(int32_t device, const char* why);

// The socket and connection state of a TCP device of this CPU (null / -1 for another's).
int32_t* modbus_device_socket(int32_t device);
int32_t* modbus_device_state(int32_t device);

// Whether the master of the request just read still waits for its reply. Every request is
// answered, in order (a master may keep several outstanding on one connection), unless it may
// be stale: it may have waited kModbusReplyLateMs or more unread (this CPU did not serve the
// link that long: a stall of its host, a CPU stopped), or the same request (unit, function and
// addresses) waits behind it and came too long after it to have been sent with it: its master
// timed out and sent it again. A master that has given up on a request takes a late reply for
// the answer to its next one, and every later one for the one after, for good. Modbus TCP
// (dated by this CPU's looks at the connection) and RTU in UDP (by each datagram's receive
// stamp); true for any other device, and when the socket cannot tell. `head` holds the first
// six bytes of the request's frame, as read.
constexpr int32_t kModbusReplyLateMs = 900;   // inside mbpoll's default time-out of 1 s
constexpr int32_t kModbusRepeatGapMs = 250;   // below the time-out of any master that sends again
bool modbus_reply_awaited(int32_t device, const uint8_t head[6]);

// ---- the listener ----
// Unit-id table: {kind of the port variable (1 mr_i), its pool index, mr_i index of the unit id};
// a row with a negative index ends it. `modbus` enters every slave port in creation order.
struct TcpModRow {
    int32_t kind;
    int32_t port_index;
    int32_t unit_index;
};
constexpr int kTcpModRows = 16;
extern TcpModRow TCPMods[kTcpModRows + 1];
bool modbus_register_tcp_unit(const int32_t* port_var, const int32_t* unit_var);

extern const int32_t TCPModPort;    // 8: the listener device of the CPU in slot 1
extern const int32_t TCPModPortB;   // 19: slot 7 or 14
extern const int32_t TCPModPortC;   // 28: any other slot
extern const int32_t TCP_scan_timeout;   // 21000 ms for the first request of a connection

// The bounds above. The backlog holds what comes between two looks of the listener, which
// accepts up to kModbusAcceptsPerLook at each: twice what the listener shuts in one look, all of
// which may connect again at once.
constexpr int kModbusWaitPlaces = 16;
constexpr int kModbusWaitPerAddress = 8;
constexpr int kModbusLinkConnections = 4;
constexpr int kModbusLinkPerAddress = 3;
constexpr int kModbusAcceptsPerLook = 64;
constexpr int kModbusListenBacklog = 2 * kModbusAcceptsPerLook;
constexpr int32_t kModbusListenerLookMs = 20;   // how often the listener looks
constexpr int32_t kModbusLinkLookMs = 10;       // how often a link looks at its connections
constexpr int32_t kModbusLineReportMs = 10000;  // the counted console lines

// The listener task (no argument).
int scan_tcp(intptr_t);
