// TCP transport of the service protocol: at most eight sessions on port 666 (a setting: the
// host port comes from netcfg), each bound to this CPU's own address.
//
// Frame, both directions: kind byte, 16-bit body length (most significant byte first), body.
// Kind 0 connect, 1 data; a reply to a framing fault is the three-byte header alone with the
// channel error OR-ed into the kind. "TCP_LISTENER" accepts into free records; "QV_SLAVE"
// drains every complete request of every session each 10 ms poll, in record order.
#pragma once

#include <cstdint>

#include "runtime/comms/service/qv_engine.h"

constexpr int kQvTcpSessions = 8;
constexpr int kQvTcpPort = 666;
constexpr int kQvTcpRequestMax = 1024;     // largest request body
constexpr int kQvTcpReplyArea = 4096;      // reply area, header included
constexpr int kQvTcpHeader = 3;
constexpr int32_t kQvTcpIdleMs = 22000;    // a silent session is freed after this
constexpr int kQvTcpWriteTries = 200;      // 10 ms apart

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

// Installs the TCP transport hooks (done at the start of every poll).
void qv_tcp_install_hooks();

int32_t runTcpListener();
void tcpQvSlave();
void CloseAllSockets();
int AddSocketToPortList(int32_t socket, uint32_t client_addr);
void ShutdownSocket(int32_t socket);
int32_t GetTickCount();
// Reads one frame of the current session: the body length of a data request ready to be
// processed, else 0.
int QVtcpRead();
// Sends the reply area; false when it could not be sent whole (the session is then freed).
bool QVtcpWrite();
void FreeCurTcpSocket();

// Descriptor slots 24 .. 26.
void TcpQvSlave();
int TcpQvListener();
void TcpQvClose();
