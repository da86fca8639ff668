// Numbered virtual devices: the device table `devtab`, its dispatch, and the driver families
// behind it (null device, terminal stub, serial line, UDP socket, TCP socket).
//
// One table is built into all three CPUs. Every row belongs to the chassis slot of one CPU
// module (1 = A, 7 = B, 13 = C; 0 = every CPU) and the drivers act only on the rows of the
// slot they run in (`CpuSlot`), so one device number means the same port of the same CPU on
// all three CPUs.
//
// Status and fault words. Each row that has them points at a plain slot of its own in
// DevStatusSlot / DevFaultSlot, outside the replicated section: only the owning CPU's drivers
// write them and only that CPU's drivers and communication runtime read them. The
// application's pins of the row (a port's P_STATUS and FAULT, in the replicated pools) are
// bound with KZIO_devBindPins; the owning CPU copies its words into them through TMR
// messages, so that the three CPUs' pins change alike at the same pass.
#pragma once

#include <sys/socket.h>
#include <netinet/in.h>

#include <cstdint>

#include "runtime/platform/kernel.h"

// ---- results of the device layer ----
constexpr int32_t KZIO_ERROR = static_cast<int32_t>(0x80000000u);      // bad device, refused, failed
constexpr int32_t KZIO_TIMEOUT = static_cast<int32_t>(0x80000001u);    // nothing arrived in time
constexpr int32_t KZIO_OTHER_CPU = static_cast<int32_t>(0x80000002u);  // row of another CPU's slot

// Connection state of a TCP row that the driver writes: no connection.
constexpr int32_t KZIO_TCP_NO_CONNECTION = 12;

struct DevTabEntry;

using DevInitFn = int32_t (*)(DevTabEntry* row);
using DevOpenFn = int32_t (*)(DevTabEntry* row);
using DevCloseFn = int32_t (*)(DevTabEntry* row);
using DevReadFn = int32_t (*)(DevTabEntry* row, char* buffer, int32_t size);
using DevWriteFn = int32_t (*)(DevTabEntry* row, const char* data, int32_t length);
using DevGetcFn = int32_t (*)(DevTabEntry* row);
using DevPutcFn = int32_t (*)(DevTabEntry* row, int32_t byte);
using DevRecvfromFn = int32_t (*)(DevTabEntry* row, char* buffer, int32_t size, int32_t flags,
                                  sockaddr* from, int32_t* from_length);
using DevSendtoFn = int32_t (*)(DevTabEntry* row, const char* data, int32_t length, int32_t flags,
                                const sockaddr* to, int32_t to_length);
using DevControlFn = int32_t (*)(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2);

// One row of the device table.
struct DevTabEntry {
    int16_t index;         // the row's own device number
    char kind;             // 0 null/terminal stub, '1' serial, 'c' UDP, 'f' TCP, 'q' TCP + port 502 rule
    uint8_t slot;          // chassis slot of the owning CPU module (0: every CPU)
    DevInitFn init;
    DevOpenFn open;
    DevCloseFn close;
    DevReadFn read;
    DevWriteFn write;
    DevGetcFn getch;
    DevPutcFn putch;
    DevRecvfromFn recvfrom;
    DevSendtoFn sendto;
    DevControlFn control;
    uint32_t hw_address;   // device base address; no driver uses it
    void** dvram;          // the row's private-record pointer
    int32_t* status;       // P_STATUS pin, or null
    int32_t* fault;        // FAULT pin (a boolean word, 0 or 1), or null
    uint16_t port;         // UDP port of a 'c' row, else 0
};

// ---- globals ----
constexpr int32_t ndevs = 31;
extern DevTabEntry devtab[31];
// Chassis slot of this CPU (1, 7 or 13); 1 at load, set at start-up from the CPU identity.
extern int32_t CpuSlot;
// Per device number: the IPv4 address (host order, first octet in the most significant byte)
// and port that the socket drivers put into a row's address record (the UDP default peer).
extern int32_t PentEthPortIP[31];
extern int32_t PentEthPortNum[31];
// Non-zero while the application runs; writes and sendto are refused while it is 0.
extern int32_t ApplicationRunning;

// The rows' own status and fault words (per CPU).
extern int32_t DevStatusSlot[31];
extern int32_t DevFaultSlot[31];
// The application's pins of each row (null: none), which the owning CPU's words are copied
// into through TMR messages.
extern int32_t* DevStatusPin[31];
extern int32_t* DevFaultPin[31];
// Names the application's pins of row n (null leaves a pin as it is). false for a bad n.
bool KZIO_devBindPins(int n, int32_t* status, int32_t* fault);

// Private-record pointers of the rows.
extern void* tty1pram;
extern void* pram1;
extern void* pram2;
extern void* VXpram3;
extern void* VXpram14;
extern void* VXpram23;

// ---- dispatch: device number first; a bad number never reaches a driver ----
int32_t KZIO_devInit(int n);
int32_t KZIO_devOpen(int n);
int32_t KZIO_devClose(int n);
int32_t KZIO_devRead(int n, char* buffer, int32_t size);          // KZIO_ERROR for a bad n
int32_t KZIO_devWrite(int n, const char* data, int32_t length);   // refused while not running
int32_t KZIO_devGetc(int n);
int32_t KZIO_devPutc(int n, int32_t byte);
int32_t KZIO_devRecvfrom(int n, char* buffer, int32_t size, int32_t flags, sockaddr* from,
                         int32_t* from_length);
int32_t KZIO_devSendto(int n, const char* data, int32_t length, int32_t flags, const sockaddr* to,
                       int32_t to_length);                           // refused while not running
int32_t KZIO_devControl(int n, int32_t code, intptr_t value, intptr_t value2);

// Start and stop: init_devs initialises every row in order; DeleteDevs releases the private
// records of this CPU's rows. Both return 0.
int32_t init_devs();
int32_t DeleteDevs();

// ---- null device and terminal stub ----
// xionull_VxCpu sleeps 100 ms and answers KZIO_TIMEOUT (one overload per entry kind).
int32_t xionull_VxCpu(DevTabEntry* row);
int32_t xionull_VxCpu(DevTabEntry* row, char* buffer, int32_t size);
int32_t xionull_VxCpu(DevTabEntry* row, const char* data, int32_t length);
int32_t xionull_VxCpu(DevTabEntry* row, int32_t byte);
int32_t xionull_VxCpu(DevTabEntry* row, const char* data, int32_t length, int32_t flags,
                      const sockaddr* to, int32_t to_length);
int32_t xionull_VxCpu(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2);
// Suspends the calling task; 0 if it is ever resumed.
int32_t xionullblock_VxCpu(DevTabEntry* row, char* buffer, int32_t size, int32_t flags,
                           sockaddr* from, int32_t* from_length);
int32_t ttyinit(DevTabEntry* row);
int32_t ttyopen(DevTabEntry* row);
int32_t ttyclose(DevTabEntry* row);
int32_t ttyread(DevTabEntry* row, char* buffer, int32_t size);
int32_t ttywrite(DevTabEntry* row, const char* data, int32_t length);
int32_t ttygetc(DevTabEntry* row);
int32_t ttyputc(DevTabEntry* row, int32_t byte);
int32_t ttycntl(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2);
int32_t ionull(DevTabEntry* row, char* buffer, int32_t size, int32_t flags, sockaddr* from,
               int32_t* from_length);
int32_t ionull(DevTabEntry* row, const char* data, int32_t length, int32_t flags,
               const sockaddr* to, int32_t to_length);
// Sleeps 500 ms; KZIO_ERROR. No row uses it.
int32_t ioerr(DevTabEntry* row);

// ---- serial lines (kind '1') ----
// The OS serial device of each CPU module; on this platform it opens the host tty that
// netcfg_serial_path names for the CPU (a pseudo-terminal whose other end the chassis or a
// test holds).
constexpr const char* KZIO_SERIAL_DEVICE = "/tyCo/0";
constexpr int KZIO_LINE_BUFFER = 516;

struct XttyPram {
    SEM_ID dev_lock;       // "devMutex%d": a user between open and close, and every control call
    SEM_ID write_lock;     // "devWrMutex%d": each write and putc
    SEM_ID read_lock;      // "devRdMutex%d": each poll-and-read step of a binary read
    int32_t ctl_fd;        // descriptor for control calls and reads (-1: not open)
    int32_t write_fd;      // the same descriptor, for writes
    uint8_t baud;          // 1..12, index into BaudTable
    uint8_t protocol;      // 1 text lines, 2 binary frames
    uint8_t line_mode;     // 1 a text read ends at LF, 2 every byte ends it
    uint8_t echo;          // 1 off, 2 delivered bytes are written back
    uint8_t line_end;      // text writes: 1 unchanged, 2 last byte -> CR, 3 last byte -> CR LF
    uint8_t cr_mode;       // 1 CR delivered as LF, 2 CR dropped
    int32_t timeout;       // read time-out in units (10 ms text/getc, 5 ms binary); 0 forever
    int32_t frame_pause;   // ms of silence that end a binary frame
    int32_t pending;       // bytes left in the line buffer after the last text read
    int32_t pending_start; // index of the first of them
    volatile int32_t abort_read;   // set by control code 16; a waiting read returns 0
    char line[KZIO_LINE_BUFFER];
    // The line's hardware options (character size, stop bits, parity; termios c_cflag bits),
    // as the serial controller holds them. They also go to the host tty where it takes them
    // (a pseudo-terminal carries 8-bit bytes and refuses other formats).
    uint32_t hw_options;
};

extern const int32_t BaudTable[13];        // by baud index 1..12 (entry 0 unused)
extern const int32_t RtuTimeoutTable[13];  // frame pause in ms by baud index 1..12
extern const uint8_t ProtocolTable[2];     // 1 text, 2 binary
// Writes the OS did not complete (short or failed), and opens of the line that failed.
extern int32_t ttyWriteError;
extern int32_t ttyOpenError;

int32_t xttyinit_VxCpu(DevTabEntry* row);
int32_t xttyopen_VxCpu(DevTabEntry* row);
int32_t xttyclose_VxCpu(DevTabEntry* row);
// Text read: at most size - 1 bytes and a zero byte. Binary read: at most size bytes.
int32_t xttyread_VxCpu(DevTabEntry* row, char* buffer, int32_t size);
// The line-end conversion of a text write is made in the driver's own copy; the caller's data
// are not changed. 0 done, KZIO_ERROR when the OS wrote less than asked (counted).
int32_t xttywrite_VxCpu(DevTabEntry* row, const char* data, int32_t length);
int32_t xttygetc_VxCpu(DevTabEntry* row);
int32_t xttyputc_VxCpu(DevTabEntry* row, int32_t byte);
int32_t xttycntl_VxCpu(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2);

// ---- sockets (kinds 'c', 'f', 'q') ----
struct SockPram {
    SEM_ID lock;           // UDP: "devMutex%d"; TCP: none (0)
    int32_t socket;        // -1: none. The communication runtime stores TCP connections here.
    sockaddr_in peer;      // where UDP writes go; the last sender
    sockaddr_in local;     // PentEthPortIP/PentEthPortNum of the row
    int32_t timeout;       // UDP: units of 5 ms (0 forever); TCP: ms (0: give up at once)
};

// Failed or short sends, Modbus TCP frames refused for a bad header, and datagrams dropped
// because they did not come from the UDP row's configured peer.
extern int32_t sockWriteError;
extern int32_t sockFrameRefused;
extern int32_t sockPeerRefused;
// The firewall services last found by name (only written).
extern void* pFirewallTcpService;
extern void* pFirewallUdpService;

// Binds a socket to this CPU's own address (netcfg, by `CpuSlot`) and the host port that
// stands for `port`, as every listener and socket of the program must (never to every
// address). 0 bound, KZIO_ERROR when the OS refuses.
int32_t KZIO_bindOwnAddress(int socket, int port);

// How long ago, in milliseconds of host time, data of a socket came: the one host time the
// controller is given besides the chassis's (docs/architecture.md), so that a reply its peer
// has given up on is not sent. A datagram carries the receive stamp the host put on it: both
// bounds are its age (`which` 0, the last datagram read). A TCP byte is dated by this CPU's
// looks at the socket, which every driver read of it takes and KZIO_sockWaiting takes: it came
// after the last look that did not see it and by the first that did. `which` 0 is the last byte
// the drivers read, 1 the first byte that waits behind it. Bytes that were there at the first
// look at a socket are dated by the arrival of the newest of them. False when the socket cannot
// tell (none of its data read or waiting, no stamp, another kind of socket).
struct KZIO_DataAge {
    int32_t at_most_ms;
    int32_t at_least_ms;
};
bool KZIO_sockDataAge(int socket, int32_t which, KZIO_DataAge* age);
// Bytes waiting unread on a TCP socket (0 when it cannot tell), taken as one of its looks.
int32_t KZIO_sockWaiting(int socket);

// UDP rows bind to the row's port on this CPU's own address (netcfg).
int32_t vxudpinit_WSock(DevTabEntry* row);
int32_t vxudpopen_WSock(DevTabEntry* row);
int32_t vxudpclose_WSock(DevTabEntry* row);
int32_t vxudpread_WSock(DevTabEntry* row, char* buffer, int32_t size);
int32_t vxudprecvfrom_WSock(DevTabEntry* row, char* buffer, int32_t size, int32_t flags,
                            sockaddr* from, int32_t* from_length);
int32_t vxudpgetc_WSock(DevTabEntry* row);
int32_t vxudpwrite_WSock(DevTabEntry* row, const char* data, int32_t length);
int32_t vxudpputc_WSock(DevTabEntry* row, int32_t byte);
int32_t vxudpsendto_WSock(DevTabEntry* row, const char* data, int32_t length, int32_t flags,
                          const sockaddr* to, int32_t to_length);
int32_t vxudpcntl_WSock(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2);
int32_t vxudpKill_WSock(DevTabEntry* row);

int32_t vxtcpinit_WSock(DevTabEntry* row);
int32_t vxtcpopen_WSock(DevTabEntry* row);
int32_t vxtcpclose_WSock(DevTabEntry* row);
int32_t vxtcpread_WSock(DevTabEntry* row, char* buffer, int32_t size);
int32_t vxtcpgetc_WSock(DevTabEntry* row);
// One whole Modbus TCP frame (header and body); a header with a protocol id other than 0, a
// length above 255 or a frame longer than `size` is refused (KZIO_ERROR) and the connection
// closed. A `size` below the 6-byte header is refused before anything is read. Never reads
// past the frame it returns.
int32_t vxtcprecv_WSock(DevTabEntry* row, char* buffer, int32_t size, int32_t flags,
                        sockaddr* from, int32_t* from_length);
int32_t vxtcpwrite_WSock(DevTabEntry* row, const char* data, int32_t length);
int32_t vxtcpsend_WSock(DevTabEntry* row, const char* data, int32_t length, int32_t flags,
                        const sockaddr* to, int32_t to_length);
int32_t vxtcpputc_WSock(DevTabEntry* row, int32_t byte);
int32_t vxtcpcntl_WSock(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2);
int32_t vxtcpKill_WSock(DevTabEntry* row);

// Without callers in this program.
int32_t PQNvxtcprecv_WSock(DevTabEntry* row, char* buffer, int32_t size, int32_t flags,
                           sockaddr* from, int32_t* from_length);
int32_t vxtcpupdate_WSock(DevTabEntry* row);
int32_t xudpupdate_WSock(DevTabEntry* row);
int32_t xionullblock_WSock(DevTabEntry* row);
int32_t vxionull_WSock(DevTabEntry* row);
int32_t vxMCastAddMembership(int socket, const char* group, int port);
int32_t vxMCastDropMembership(int socket, const char* group, int port);
int32_t vxMCastSetIF(int socket, int port);
