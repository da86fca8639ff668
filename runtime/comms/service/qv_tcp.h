// TCP transport of the service protocol: at most eight sessions on port 666 (a setting: the
// host port comes from netcfg), each bound to this CPU's own address.
//
// Frame, both directions: kind byte, 16-bit body length (most significant byte first), body.
// Kind 0 connect, 1 data; a reply to a framing fault is the three-byte header alone with the
// channel error OR-ed into the kind. "TCP_LISTENER" accepts at once whatever comes: into a free
// record, else into a waiting place (below), else it shuts the connection. "QV_SLAVE" drains every
// complete request of every session each 10 ms poll, in record order, and before that serves the
// waiting places: it answers their connect frames, looks at their first requests and gives them
// records.
#pragma once

#include <cstdint>

#include "runtime/comms/service/qv_engine.h"

constexpr int kQvTcpSessions = 8;
constexpr int kQvTcpRequestMax = 1024;     // largest request body
constexpr int kQvTcpReplyArea = 4096;      // reply area, header included
constexpr int kQvTcpHeader = 3;
constexpr int32_t kQvTcpIdleMs = 22000;    // a silent session is freed after this
// With all eight records in use, a new connection waits for one in a waiting place, up to this
// long, and takes the record of a session that has given no key (still level 0) and has been
// silent this long, the one silent longest; a session that has raised its level is never taken.
// So idle connections, from one address or many, keep no operator out, while a tool just
// connected has this long to give its key or its first request. A waiting connection whose first
// request is a right key (request 0x60 above level 0) takes at once the record of the session at
// level 0 connected longest, however busy: sessions that keep talking without a key keep no
// operator with a key out. One whose key is refused gets its answer, held as every refused key's,
// and is shut; so is one that has no record when its wait ends, and a new connection while no
// record can come to it (every session has given its key).
constexpr int32_t kQvTcpYieldIdleMs = 1000;
// The waiting places, and what one client address may hold of them beside the records it
// holds: kQvTcpWaitPerAddress places once they have waited kQvTcpWaitGraceMs; the listener empties
// its backlog at once, so that no host fills it. A new connection takes a free place; from an
// address that holds its share it takes instead the place of that address's longest waiting
// connection past its grace whose client has sent nothing; when no place is free, the place of
// the longest waiting such connection of any address, else of one whose client has sent
// something; else it is shut. "QV_SLAVE" shuts the places an address holds past their grace
// beyond its share, likewise. A connection is never shut for another within its grace: a tool
// that has just connected has that long to send its connect frame, however fast others connect
// again from its address; it then gives its key within one or two polls.
constexpr int kQvTcpWaitPlaces = 32;
constexpr int kQvTcpWaitPerAddress = 4;
constexpr int32_t kQvTcpWaitGraceMs = 200;
static_assert(kQvTcpWaitGraceMs < kQvTcpYieldIdleMs, "a waiting connection's grace within its wait");
// A reply waits in its session's own outbox until the socket takes it (and, the reply to a write
// or a save, until the CPUs have exchanged what it answers: qv_carry.h); the session reads no
// further request meanwhile, and is freed when its client has not taken a due reply within
// this time, or at once when its client has closed (also while the reply is held). The other
// sessions are served all the while.
constexpr int32_t kQvTcpSendLimitMs = 2000;
static_assert(kQvKeyHoldMaxMs + kQvTcpSendLimitMs < kQvTcpIdleMs, "a held answer outlives its session");

// Channel errors (OR-ed with the kind of the offending frame).
constexpr uint8_t kQvChanBadKind = 0xF0;
constexpr uint8_t kQvChanBadLength = 0xD0;
constexpr uint8_t kQvChanShortBody = 0xC0;
constexpr uint8_t kQvChanWrongState = 0xE0;

extern QvTcpPort QVTcpPorts[kQvTcpSessions];

struct QvTcpBuffers {
    uint8_t request[kQvTcpRequestMax];
    uint8_t reply[kQvTcpReplyArea];
    uint16_t read_pos;
    uint16_t reply_len;      // header included
    uint16_t request_len;
};
extern QvTcpBuffers TheTcpBuffers;
extern QvTcpBuffers* pTcpBuffers;
extern int32_t listenerSocket;
extern int32_t QVRun;
extern int32_t QvtcpAcceptIndex;

// Checks a received header: 0 when kind and length are acceptable, else the channel error
// (kind above 1: 0xF0; length 0 or above 1024: 0xD0). The frame parser's entry point.
uint8_t qv_tcp_check_header(const uint8_t header[kQvTcpHeader]);

// Installs the TCP transport's request hooks and its change-token pair (done at the start of
// every poll).
void qv_tcp_install_hooks();

int32_t runTcpListener();
void tcpQvSlave();
void CloseAllSockets();
int AddSocketToPortList(int32_t socket, uint32_t client_addr);
// The record a new connection may take at now_ms when none is free: of the sessions at level 0
// silent for kQvTcpYieldIdleMs or more, the one silent longest, never `busy` (the record
// "QV_SLAVE" serves at the moment); -1 when none may be taken.
int qv_tcp_record_to_yield(int32_t now_ms, const QvTcpPort* busy);
// The record a right key takes when none is free: of the sessions at level 0, the one connected
// longest (lowest accept order), never `busy`; -1 when every session has given its key.
int qv_tcp_record_for_key(const QvTcpPort* busy);
void ShutdownSocket(int32_t socket);
// Reads one frame of the current session: the body length of a data request ready to be
// processed, else 0.
int QVtcpRead();
// Queues the reply area in the current session's outbox, held QvReplyHoldMs (then cleared),
// and sends what the socket takes now; false when the session was freed.
bool QVtcpWrite();
// Bytes of the current session's reply not yet taken by its client (0: the next request may
// be read).
int qv_tcp_unsent();

// Wrong service keys by client address: the count an address keeps (0 once kQvKeyForgetMs have
// passed since its last wrong key), and noting a new count. A few addresses are kept; a new
// one takes the place of the one forgotten longest ago.
uint16_t qv_tcp_address_key_failures(uint32_t addr, int32_t now_ms);
void qv_tcp_note_key_failures(uint32_t addr, uint16_t count, int32_t now_ms);
void qv_tcp_forget_key_failures();
void FreeCurTcpSocket();

// Descriptor slots 24 .. 26.
void TcpQvSlave();
int TcpQvListener();
void TcpQvClose();
