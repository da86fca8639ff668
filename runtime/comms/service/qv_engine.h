// The service protocol engine: the request/reply protocol through which operator and
// engineering tools read and write named values, save tunables, identify the controller, log
// in and stop or restart the control.
//
// A request is a byte string whose first byte is the function code; the reply starts with a
// status byte (QvReplyStatus). Integers travel most significant byte first. The engine
// dispatches a request through `RequestMap` (the handlers, qv_handlers.cpp) and reaches the
// control program only through the descriptor `QvapiDescriptorPtr`, installed by the
// application side (qv_app.h). The handlers never touch a socket or a port: they read and
// append through the request hooks below, the table of the serving transport (TCP, serial, or a
// plain buffer), which it installs before it serves a session.
//
// Everything here runs in the task "QV_SLAVE" (priority 41), the only task that runs
// handlers (also the key a connection gives while it waits for a TCP record); "TCP_LISTENER" only
// fills free TCP session records and the places where connections wait for one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/platform/kernel.h"

// ---- the protocol's vocabulary ----

// A served item: bits 29..31 access, 24..28 type code, 20..23 table, 0..19 index.
using ValueHandle = uint32_t;

namespace qvh {
constexpr uint32_t kReadOnlyBits = 0xC0000000u;   // 31 and 30: read only
constexpr uint32_t kStoppedOnly = 0x40000000u;    // 30 alone: written only while stopped
constexpr uint32_t kConversion = 0x20000000u;     // 29: tuning conversion after the write
constexpr uint32_t kBit31 = 0x80000000u;
constexpr uint32_t kAccessMask = 0xE0000000u;
constexpr uint32_t kTypeAccessMask = 0xFF000000u;
inline uint32_t table(ValueHandle h) { return (h >> 20) & 0xFu; }
inline uint32_t index(ValueHandle h) { return h & 0xFFFFFu; }
inline uint32_t type_code(ValueHandle h) { return (h >> 24) & 0x1Fu; }
// Tables.
constexpr uint32_t kDebug = 0x0, kControlInfo = 0x1, kStruct = 0x4, kRecordA = 0xA, kLadder = 0xB,
                   kLatchList = 0xC, kHmiReadOnly = 0xD, kRecordE = 0xE, kHmi = 0xF;
// The two named items of the control-information table.
constexpr ValueHandle kControlTime = 0xC9100000u;   // "_CONTROL_TIME"
constexpr ValueHandle kSid = 0xD0100001u;           // "__SID"
}  // namespace qvh

// Type of an encoded value.
enum QvWireType : uint8_t {
    QV_BOOL = 1,
    QV_BOOL2 = 2,
    QV_INT = 4,
    QV_REAL = 32,
    QV_TIME = 64,
    QV_INT66 = 66,
    QV_STRUCT = 68,
    QV_STRING = 80,
    QV_HASH = 84,
    QV_REC112 = 112,
    QV_EVENT = 113,
    QV_REC114 = 114,
    QV_REC116 = 116,
    QV_REC117 = 117,
    QV_NO_TYPE = 255,
};

// First reply byte.
enum QvReplyStatus : uint8_t {
    QV_OK = 0,
    QV_NO_ITEM = 1,       // no such handle, name or item; bad or short request
    QV_LIMITS = 2,        // outside limits; start or offset beyond the data; account refused
    QV_STEP = 3,          // change too large while the control runs
    QV_NOT_NOW = 4,       // not allowed now (running, no change token, not offered)
    QV_TYPE = 5,          // value type differs from the handle's
    QV_READ_ONLY = 6,
    QV_LEVEL = 254,       // session security level too low
    QV_UNSUPPORTED = 255, // function not in the map, empty descriptor slot, no account service
};

// Change-token state of one session.
enum ChangeTokenState : uint8_t {
    TOKEN_UNUSED = 0,     // record not in use
    TOKEN_EXCLUDED = 1,   // another session holds the token
    TOKEN_ALLOWED = 2,    // nobody holds it
    TOKEN_HELD = 3,       // this session holds it
};

// The wire type of a handle's type code (255 when none).
uint8_t qv_wire_type_of_code(uint32_t type_code);

// The lowest session level (every session may read the interface definition).
constexpr uint8_t SECURITY_NONE = 0;

// Strings of the protocol: at most 127 characters and the NUL.
constexpr int kQvStringMax = 128;

// The value record that the codecs and the descriptor's value operations exchange.
struct QvValue {
    uint32_t type = 0;          // QvWireType
    uint32_t w[2] = {0, 0};     // boolean in the low byte of w[0]; word; time seconds, micros
    const void* p = nullptr;    // string, structure or record
};

// Structure buffer (wire type 68).
struct QvStructBuf {
    uint16_t length;
    uint8_t read_level;
    uint8_t write_level;
    uint8_t* bytes;
};
extern QvStructBuf globalSLStructDataStruct;
extern uint8_t globalByteArray[kQvStringMax];
extern char String1_128[kQvStringMax];
extern char String2_128[kQvStringMax];

// One latched alarm/event item (wire type 113).
struct QvEventItem {
    uint16_t event;
    uint32_t seconds;
    uint32_t micros;
};
extern QvEventItem QVEvent;

// One entry of the symbol listing (descriptor slot 13; no application here offers it).
struct QvSymbolEntry {
    const char* name;
    ValueHandle handle;
    uint8_t wire_type;
    uint8_t access;
    uint8_t has_limits;
    uint8_t has_default;
    QvValue min, max, dflt;
};

// The application-side operations, slot by slot; a null slot is not offered.
struct QvClassicDescriptor {
    int (*Connect)();                                                          // 0
    int (*ResetControl)();                                                     // 1
    int (*ShutdownControl)(int granted);                                       // 2
    int (*BeginProgramming)(uint32_t start, uint32_t end);                     // 3
    int (*IsControlRunning)();                                                 // 4
    int (*SaveValues)();                                                       // 5
    int (*GetSystemIdentifier)(char* buf);                                     // 6 (128 bytes)
    int (*GetControlIdentifier)(char* buf);                                    // 7
    int (*SetControlIdentifier)(const char* text);                             // 8
    int (*GetApplicationIdentifier)(char* buf);                                // 9
    int (*GetConfigIdentifier)(char* buf);                                     // 10
    int (*SetConfigIdentifier)(const char* text);                              // 11
    int (*GetProductIdentifier)(char* buf);                                    // 12
    int (*GetSymbolEntry)(uint32_t i, QvSymbolEntry* e);                       // 13
    uint32_t (*GetSymbolTableSize)();                                          // 14
    int (*ReadValForHandle)(ValueHandle h, QvValue* v);                        // 15
    int (*WriteValue)(ValueHandle h, QvValue* v);                              // 16
    int (*GetDataPacketBytes)(ValueHandle h);                                  // 17
    int (*ReadBytes)(ValueHandle h, const uint8_t** data, uint32_t* size);     // 18
    int32_t (*GetArraySize)(ValueHandle h);                                    // 19
    int (*ReadArrayItem)(ValueHandle h, QvValue* v, uint32_t item);            // 20
    int (*WriteArrayItem)(ValueHandle h, QvValue* v, uint32_t item);           // 21
    int (*ValidateSecurityItem)(uint8_t level, uint32_t key);                  // 22
    int (*GetValueHandle)(const char* name, ValueHandle* h, uint8_t* access,
                          uint8_t* wire_type);                                 // 23
    void (*TcpQvSlave)();                                                      // 24
    int (*TcpQvListener)();                                                    // 25
    void (*TcpQvClose)();                                                      // 26
    int (*SciPutc)(uint8_t byte);                                              // 27
    int (*SciGetc)(uint8_t* byte);                                             // 28
    void (*FlushMessage)();                                                    // 29
    int (*ResetAllowed)();                                                     // 30
    int (*ShutdownAllowed)();                                                  // 31
    int (*ProgrammingAllowed)();                                               // 32
    uint8_t (*GetSessionSecurityLevel)();                                      // 33
    int (*AccountSecurityLogin)(const char* user, const char* pw, uint8_t* level);      // 34
    int (*QueryAccountSecurityLevel)(const char* user, const char* pw, uint8_t* level); // 35
    int (*EndProgramming)();                                                   // 36
    int (*WriteProgramMemory)(uint32_t address, uint16_t value);               // 37
};
constexpr int kQvDescriptorSlots = 38;
static_assert(sizeof(QvClassicDescriptor) == kQvDescriptorSlots * sizeof(void*));

// ---- request map ----
using QvHandler = void (*)();
struct QvRequestMapEntry {
    uint8_t code;
    QvHandler handler;
};
constexpr int kQvRequestMapSize = 31;
extern const QvRequestMapEntry RequestMap[kQvRequestMapSize];
extern const char QuorvaneVersion[];   // "Quorvane Classic v2.05"

// ---- engine state ----
extern int32_t QuorvaneRunning;
extern TASK_ID _QV_SLAVEpid, _TCP_LISTENERpid;
extern const QvRequestMapEntry* RequestMapEntry;
extern uint8_t RequestMapSize;
extern const QvClassicDescriptor* QvapiDescriptorPtr;
extern uint8_t SecurityReadControlInfo, SecurityWriteControlInfo, SecurityServiceUser;
extern uint8_t ResetControlRequested, BeginProgrammingRequested;
extern uint32_t StartProgramLocation, EndProgramLocation;
// The word whose nonzero value lets "QV_SLAVE" serve (the application's AllRgExecutedwMMM).
extern const int32_t* QvServeGate;

// ---- time ----
// The engine's time base: the OS tick count in milliseconds (in steps of one tick), wrapping.
int32_t GetTickCount();

// ---- transport hooks ----
// The request being served and its reply, as the serving transport reaches them: one table per
// transport (TCP, serial, the plain buffer), every member set (qv_hooks_complete).
struct QvRequestHooks {
    uint8_t (*pQvExtract)();                // the next request byte (0 past the request's end)
    int (*pQvInsert)(uint8_t byte);         // appends a reply byte: 0, or 1 (nothing appended) when full
    int (*pInsertWillOverflow)(int n);      // 1 when n more reply bytes would not fit
    int (*pDataAvailable)(int n);           // 1 when at least n request bytes remain unread
    int (*pCanQvExtractString)(int max);    // 1 when a NUL ends the next string within max bytes
    int (*pReplyLength)();                  // where the next reply byte goes in the transport's buffer
};
constexpr bool qv_hooks_complete(const QvRequestHooks& h) {
    return h.pQvExtract != nullptr && h.pQvInsert != nullptr && h.pInsertWillOverflow != nullptr &&
           h.pDataAvailable != nullptr && h.pCanQvExtractString != nullptr && h.pReplyLength != nullptr;
}
// The serving transport's table, installed before it serves (TCP and serial at the start of each
// poll, the buffer for one request and then the table it found put back); null before any.
extern const QvRequestHooks* pQvHooks;

// The change token over every in-use session of one transport, whichever transport serves: each
// transport installs its own pair (serial when its records are allocated, TCP when it serves).
extern void (*pSerialSetTokenForAll)(uint8_t state);
extern void (*pTcpSetTokenForAll)(uint8_t state);
extern int (*pSerialChangeExcluded)();
extern int (*pTcpChangeExcluded)();
// 1 when the session of that transport that holds the token has given a key (level above 0).
extern int (*pSerialKeyedHolder)();
extern int (*pTcpKeyedHolder)();
// What the two tasks run, installed by the start (the TCP ones from descriptor slots 24 .. 26)
// and cleared by the close.
extern void (*pSerialQvSlave)();
extern void (*pTcpQvSlave)();
extern int (*pTcpQvListener)();
extern void (*pTcpQvClose)();

// ---- sessions ----
// A TCP session record (qv_tcp.cpp keeps eight).
struct QvTcpPort {
    int32_t socket;            // -1 when free
    int32_t last_activity_ms;  // GetTickCount at accept and at every complete data request
    uint32_t client_addr;      // IPv4, host order
    uint16_t expected_length;  // body length of the frame being read, 0 while awaiting a header
    uint8_t kind;              // message kind of that frame
    uint8_t in_use;
    uint8_t connected;
    uint8_t security_level;
    uint8_t token_state;       // ChangeTokenState
    uint8_t last_channel_error;
    char user_name[128];       // filled by an account log-in, at most 40 characters
    uint16_t key_failures = 0; // wrong service keys of this session (and of its address before it)
    uint32_t accept_order = 0; // which accept brought its connection (connected longest: the lowest)
};
struct QvSerialPort;           // qv_serial.h
extern QvTcpPort* pCurQVTcpPort;
extern QvSerialPort* pCurQVSerialPort;

uint8_t GetSessionSecurityLevel();
void SetSessionSecurityLevel(uint8_t level);
// 1 when the current session may write (token state 2 or 3).
int HasChangeToken();
// Token state of the current session (TCP first, else serial); 0 without one.
void SetCurrentSessionToken(uint8_t state);
// Every in-use session of both transports to 2 (allow nonzero) or 1.
void AllowChangeForAll(int allow);
// 1 when a session of either transport holds the token.
int ChangeExcluded();
// 1 when the current session has given a key and the token is held by a session that has given
// none: its write or save goes through, and once carried out gives the token back to every
// session, so that a session without a key cannot keep the keyed operators' writes out.
int MayTakeChangeToken();
// The state a session starts with: 1 when a holder exists, else 2.
uint8_t InitialTokenState();
// Called by a transport when a session connects: level 0, then deferred work.
void Connect();

// ---- wrong service keys ----
// A session may get a few keys wrong at full speed (a user who mistyped); each wrong key after
// those is answered only after a hold, twice as long each time up to a bound below the idle
// expiry, so that keys cannot be guessed at the speed of the link. A right key is answered at
// once, whatever came before (after the answers already owed to that session: a session's
// answers keep their order). Refusals are said on the console, at most one line per
// kQvKeyReportMs: the first at once, the later ones as a count. A right key does not clear the
// count; a TCP session keeps it for its life, and its client address and a serial port keep it
// until kQvKeyForgetMs have passed without a wrong key, so that connecting again does not
// start afresh.
// The CPU counts every wrong key as well, from whatever session, address or port, kept until
// kQvKeyForgetMs pass without one, and holds by that count in the same steps: a guesser who
// spreads its keys over many addresses or ports is held as if it used one. Its free keys are a
// session's: the CPU's count is never below an address's or a port's, and a user who mistyped a
// few times, alone in that minute, is answered at once as before.
constexpr uint32_t kQvKeyFreeFailures = 3;
constexpr uint32_t kQvKeyCpuFreeFailures = kQvKeyFreeFailures;
constexpr int32_t kQvKeyHoldFirstMs = 1000;
constexpr int32_t kQvKeyHoldMaxMs = 16000;
constexpr int32_t kQvKeyReportMs = 10000;
constexpr int32_t kQvKeyForgetMs = 60000;
// Milliseconds from then_ms to now_ms on the wrapping tick count (GetTickCount).
int32_t ms_since(int32_t then_ms, int32_t now_ms);
// True while a count last raised at then_ms is kept at now_ms (less than kQvKeyForgetMs ago). A
// time so old that the difference wraps negative counts as forgotten.
bool qv_key_count_kept(int32_t then_ms, int32_t now_ms);
// The hold of the answer to a session's `failures`-th wrong key.
int32_t qv_key_hold_ms(uint32_t failures);
// How long the reply being built is held back before it is sent (0: at once). A handler sets
// it; the serving transport takes it when it queues the reply, and clears it.
extern int32_t QvReplyHoldMs;
// Counts a refused key of the current session, reports it and sets QvReplyHoldMs.
void qv_key_refused(uint8_t level);
// The CPU's count of wrong keys at now_ms (0 once forgotten).
uint32_t qv_cpu_key_failures(int32_t now_ms);
// Forgets every count of wrong keys and every pending console count (a fresh CPU).
void qv_key_forget_all();

// A console line that a flood would repeat ("Service key refused", "Accepted QV/TCP
// connection", "QV/TCP Socket Expired", a session given up to a new connection, a connection shut
// for want of a record): said at once when none was said in the last kQvKeyReportMs, else counted
// and said later as one line with the count and the last of them.
struct QvCountedLine {
    const char* what;   // the line's start
    const char* sep;    // between `what` and the detail in a line said at once
    bool said;
    int32_t said_ms;
    uint32_t unsaid;
    char last[192];     // the detail of the last one
};
extern QvCountedLine QvKeyRefusedLine;
extern QvCountedLine QvAcceptedLine;
extern QvCountedLine QvExpiredLine;
extern QvCountedLine QvGivenUpLine;
extern QvCountedLine QvShutLine;
// Says "<what><sep><detail>" now, or counts it.
void qv_counted_line(QvCountedLine& line, const char* detail);
// Says "<what> N more times, the last: <detail>" once kQvKeyReportMs have passed since the last
// line, when any was counted.
void qv_counted_line_poll(QvCountedLine& line);
// Says the counted lines that are due (every "QV_SLAVE" poll).
void qv_key_report_poll();
// A line on this CPU's console (and in the platform's log where it has one).
void qv_log_line(const char* text);

// ---- install and remove ----
void QvApiClassicInit(const QvClassicDescriptor* descriptor);
void QuorvaneOpen(const QvRequestMapEntry* map, uint8_t size);
// Engine part of InitializeQuorvane (the application side supplies the descriptor and gate).
int32_t QuorvaneStart(const QvClassicDescriptor* descriptor, const int32_t* serve_gate,
                      int32_t tcp_enabled, int32_t serial_ports, int32_t read_level,
                      int32_t write_level, int32_t user_level);
// Stops the tasks and frees the serial records: 0, or -1 when a task remains.
int QuorvaneClose();
// How the close deletes a task (KZOS_KillProcess; 1 when deleted). Tests replace it to see a
// task that will not die.
extern int (*qv_kill_task)(TASK_ID);
int IsQuorvaneRunning();
int QV_SLAVE(intptr_t);
int TCP_LISTENER(intptr_t);
// One "QV_SLAVE" poll: serial, then TCP, when the gate is open.
void qv_slave_poll();

// ---- dispatch and codecs ----
// Reads the function code and runs its handler (or appends 255).
void ProcessRequest();
uint8_t QvExtractUint8();
uint16_t QvExtractUint16();
uint32_t QvExtractUint32();
// Copies the next request string (through its NUL) into dest (kQvStringMax bytes). The caller
// has checked pQvHooks->pCanQvExtractString first.
void QvExtractString(char* dest);
int QvInsertUint8(uint8_t v);
int QvInsertUint16(uint16_t v);
int QvInsertUint32(uint32_t v);
// Appends the text while 2 more bytes fit, then the NUL: cut and still terminated.
int QvInsertString(const char* s);

// Appends a value by its wire type; the size a value takes on the wire; reads a value of the
// given type from the request (0, or 1 when it cannot be read whole).
void PutValue(const QvValue& v);
int SizeOfValue(const QvValue& v);
int GetValue(QvValue& v, ValueHandle h);

// ---- a plain byte buffer as the transport ----
// Runs one request held in `request` (n bytes) and leaves the reply in `reply` (at most `cap`
// bytes). Returns the reply length. Session state comes from `session` (level, token), which
// is the current TCP session during the call. This is the parser's entry point on a byte
// buffer (tests, and a fuzz harness). hold_ms, when given, gets how long the reply is to be
// held back (QvReplyHoldMs); the reply in the buffer is there at once.
size_t qv_process_buffer(const uint8_t* request, size_t n, uint8_t* reply, size_t cap,
                         QvTcpPort* session, int32_t* hold_ms = nullptr);
