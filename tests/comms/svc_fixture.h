// Shared helpers of the service-protocol tests: one local CPU with the fixture application's
// pools loaded, sessions as TCP records, and requests run through the byte-buffer transport.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/framework/appdata.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/comms/service/qv_engine.h"
#include "runtime/comms/service/qv_tcp.h"
#include "runtime/platform/chassis.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace svc {

using Bytes = std::vector<uint8_t>;

inline std::function<void()>* g_body = nullptr;
inline int trampoline(int) {
    (*g_body)();
    return 0;
}
// Runs body as the root task of a local CPU A, with the pools at their defaults, the message
// queue empty, the control running (I/O lock clear) and the descriptor installed.
inline void on_cpu(std::function<void()> body) {
    SimLocalCpu cpu(0);
    std::function<void()> wrapped = [&] {
        init_blk_ram();
        appdata_load_defaults();
        initTMRMessageQueue();
        TMRMessTail = TMRMessHead;
        tmr_bind_app();
        _SYS_INFO_C_PWD = 0;
        _SYS_INFO_A_STEP_PER = 0;
        _SYS_INFO_LOCK_PER = 1;
        _SYS_INFO_STOP_PER = 1;
        ChangeTokenHandle = appgen_change_token_handle;
        QvApiClassicInit(&QuorvaneClassicDescriptor);
        SecurityReadControlInfo = 0;
        SecurityWriteControlInfo = 0;
        SecurityServiceUser = 11;
        for (QvTcpPort& p : QVTcpPorts) p = QvTcpPort{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
        pTcpSetTokenForAll = nullptr;
        pTcpChangeExcluded = nullptr;
        qv_key_forget_all();
        body();
    };
    g_body = &wrapped;
    cpu.run(trampoline);
    g_body = nullptr;
}

// A session: record `i` of the TCP table, in use and connected, at `level`.
inline QvTcpPort& session(int i, uint8_t level = 0) {
    QvTcpPort& p = QVTcpPorts[i];
    p.socket = -1;
    p.in_use = 1;
    p.connected = 1;
    p.security_level = level;
    p.token_state = InitialTokenState();
    return p;
}

// Runs one request as session s; the reply (at most cap bytes).
inline Bytes request(const Bytes& req, QvTcpPort* s, size_t cap = kQvTcpReplyArea - 1 - kQvTcpHeader) {
    Bytes reply(cap);
    const size_t n = qv_process_buffer(req.data(), req.size(), reply.data(), cap, s);
    // The TCP hooks stay installed for the token functions.
    reply.resize(n);
    return reply;
}

inline void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline uint32_t get32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
inline uint32_t fbits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The HmiDataVals entry of a served name, and the handle the definition publishes for it.
inline int32_t entry(const char* name) {
    for (int32_t i = 0; i < sizeofHMIValueArray; ++i)
        if (std::strcmp(HmiDataName[i], name) == 0) return i;
    ADD_FAILURE() << "not served: " << name;
    return 0;
}
inline ValueHandle handle(const char* name) { return SidHandle[entry(name)]; }

inline Bytes read_req(ValueHandle h) {
    Bytes b{0x23};
    put32(b, h);
    return b;
}
inline Bytes write_req(ValueHandle h, uint8_t type, const Bytes& value) {
    Bytes b{0x25};
    put32(b, h);
    b.push_back(type);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
inline Bytes be32(uint32_t v) {
    Bytes b;
    put32(b, v);
    return b;
}

// The messages queued since the queue was emptied.
inline std::vector<TMRMessage> queued() {
    std::vector<TMRMessage> v;
    for (int32_t i = TMRMessTail; i != TMRMessHead; i = (i + 1) % kTmrQueueSlots) v.push_back(TMRMessQueue[i]);
    return v;
}
// Executes and removes every queued message, as "get_tmr_message" does on each CPU.
inline void execute_queued() {
    for (TMRMessage m : queued()) ExecuteTMRRecord(m);
    TMRMessTail = TMRMessHead;
}

}  // namespace svc
