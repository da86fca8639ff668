// The device table, its dispatch, the null device and the terminal stub (see devices.h).
#include "runtime/platform/devices.h"

#include <unistd.h>

#include "runtime/platform/kzos.h"

// CpuSlot (CPU identity), ApplicationRunning (start and stop) and the two address tables
// (Ethernet-port set-up) belong to other layers; devices_standins.cpp stands in for them in
// builds without those layers.

int32_t DevStatusSlot[31] = {};
// Slots are indexed by device number. The builders below wire status and fault words into serial
// and 'f' rows, a fault word alone into UDP rows, and neither into 'q', null and stub rows.
int32_t DevFaultSlot[31] = {};
int32_t* DevStatusPin[31] = {};
int32_t* DevFaultPin[31] = {};

// Private-record pointers, one per row.
void* tty1pram = nullptr;
void* pram1 = nullptr;
void* pram2 = nullptr;
void* VXpram3 = nullptr;
void* VXpram14 = nullptr;
void* VXpram23 = nullptr;
// Static because the socket rows' records are reached through each row's dvram pointer, not by
// name.
static void* Sockpram4 = nullptr;
static void* Sockpram5 = nullptr;
static void* Sockpram6 = nullptr;
static void* Sockpram7 = nullptr;
static void* Sockpram8 = nullptr;
static void* Sockpram9 = nullptr;
static void* Sockpram10 = nullptr;
static void* Sockpram11 = nullptr;
static void* Sockpram12 = nullptr;
static void* Sockpram13 = nullptr;
static void* Sockpram15 = nullptr;
static void* Sockpram16 = nullptr;
static void* Sockpram17 = nullptr;
static void* Sockpram18 = nullptr;
static void* Sockpram19 = nullptr;
static void* Sockpram20 = nullptr;
static void* Sockpram21 = nullptr;
static void* Sockpram22 = nullptr;
static void* Sockpram24 = nullptr;
static void* Sockpram25 = nullptr;
static void* Sockpram26 = nullptr;
static void* Sockpram27 = nullptr;
static void* Sockpram28 = nullptr;
static void* Sockpram29 = nullptr;
static void* Sockpram30 = nullptr;

// ---- null device and terminal stub ----

int32_t xionull_VxCpu(DevTabEntry*) {
    // The pause paces callers: a task that keeps polling a null row gets about ten answers a
    // second instead of spinning.
    KZOS_SleepMillisec(100);
    return KZIO_TIMEOUT;
}
// The overloads share one name so that null_row can list it for each entry and let the entry's
// function pointer type pick the signature; char* against const char* is what separates read from
// write. All forward to the first, so delay and answer stay in one place.
int32_t xionull_VxCpu(DevTabEntry* row, char*, int32_t) { return xionull_VxCpu(row); }
int32_t xionull_VxCpu(DevTabEntry* row, const char*, int32_t) { return xionull_VxCpu(row); }
int32_t xionull_VxCpu(DevTabEntry* row, int32_t) { return xionull_VxCpu(row); }
int32_t xionull_VxCpu(DevTabEntry* row, const char*, int32_t, int32_t, const sockaddr*, int32_t) {
    return xionull_VxCpu(row);
}
int32_t xionull_VxCpu(DevTabEntry* row, int32_t, intptr_t, intptr_t) { return xionull_VxCpu(row); }

int32_t xionullblock_VxCpu(DevTabEntry*, char*, int32_t, int32_t, sockaddr*, int32_t*) {
    // Unlike the other null entries this one does not time out: the calling task stops here, and
    // the 0 is returned only once something resumes it. Serial rows use it for recvfrom too.
    KZOS_SuspendProcess(KZOS_GetCurrentProcessid());
    return 0;
}

// The stubs answer 0 at once and leave buffers untouched, so a read reports no bytes and a write
// reports success with nothing sent.
int32_t ttyinit(DevTabEntry*) { return 0; }
int32_t ttyopen(DevTabEntry*) { return 0; }
int32_t ttyclose(DevTabEntry*) { return 0; }
int32_t ttyread(DevTabEntry*, char*, int32_t) { return 0; }
int32_t ttywrite(DevTabEntry*, const char*, int32_t) { return 0; }
int32_t ttygetc(DevTabEntry*) { return 0; }
int32_t ttyputc(DevTabEntry*, int32_t) { return 0; }
int32_t ttycntl(DevTabEntry*, int32_t, intptr_t, intptr_t) { return 0; }
int32_t ionull(DevTabEntry*, char*, int32_t, int32_t, sockaddr*, int32_t*) { return 0; }
int32_t ionull(DevTabEntry*, const char*, int32_t, int32_t, const sockaddr*, int32_t) { return 0; }

int32_t ioerr(DevTabEntry*) {
    KZOS_SleepMillisec(500);
    return KZIO_ERROR;
}

// ---- the table ----
namespace {

// The initialiser is positional and must follow the field order of DevTabEntry. The kind of 0
// sends the row to the default branch of DeleteDevs.
constexpr DevTabEntry null_row(int16_t n, uint8_t slot, void** dv) {
    return {n, 0, slot, xionull_VxCpu, xionull_VxCpu, xionull_VxCpu, xionull_VxCpu, xionull_VxCpu,
            xionull_VxCpu, xionull_VxCpu, xionullblock_VxCpu, xionull_VxCpu, xionull_VxCpu,
            0, dv, nullptr, nullptr, 0};
}

constexpr DevTabEntry stub_row(int16_t n, uint8_t slot, void** dv) {
    return {n, 0, slot, ttyinit, ttyopen, ttyclose, ttyread, ttywrite, ttygetc, ttyputc, ionull,
            ionull, ttycntl, 0xE0080000u, dv, nullptr, nullptr, 0};
}

// The number n also selects the status and fault words, so it has to equal the row's position in
// devtab.
constexpr DevTabEntry serial_row(int16_t n, uint8_t slot, void** dv) {
    return {n, '1', slot, xttyinit_VxCpu, xttyopen_VxCpu, xttyclose_VxCpu, xttyread_VxCpu,
            xttywrite_VxCpu, xttygetc_VxCpu, xttyputc_VxCpu, xionullblock_VxCpu, xionull_VxCpu,
            xttycntl_VxCpu, 0, dv, &DevStatusSlot[n], &DevFaultSlot[n], 0};
}

constexpr DevTabEntry udp_row(int16_t n, uint8_t slot, void** dv, uint16_t port) {
    return {n, 'c', slot, vxudpinit_WSock, vxudpopen_WSock, vxudpclose_WSock, vxudpread_WSock,
            vxudpwrite_WSock, vxudpgetc_WSock, vxudpputc_WSock, vxudprecvfrom_WSock,
            vxudpsendto_WSock, vxudpcntl_WSock, 0, dv, nullptr, &DevFaultSlot[n], port};
}

// A TCP row with status and fault pins ('f'), or without them ('q': port 502 rule).
constexpr DevTabEntry tcp_row(int16_t n, char kind, uint8_t slot, void** dv) {
    // The kind decides the pins: row 7 ('f') points at DevStatusSlot[7] and DevFaultSlot[7], while
    // row 8 ('q') gets two null pointers, which users of a row must expect.
    return {n, kind, slot, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock,
            vxtcpwrite_WSock, vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock,
            vxtcpcntl_WSock, 0, dv, kind == 'f' ? &DevStatusSlot[n] : nullptr,
            kind == 'f' ? &DevFaultSlot[n] : nullptr, 0};
}

// These are the values DeleteDevs compares with CpuSlot to find a CPU's own rows.
constexpr uint8_t A = 1, B = 7, C = 13;

}  // namespace

// Position and index must agree, since dispatch uses the device number directly as subscript. Rows
// 3 to 13 belong to A, 14 to 22 to B and 23 to 30 to C. The first eight rows of each group have
// the same layout, so UDP port 5001 is row 4, 15 or 24.
DevTabEntry devtab[31] = {
    null_row(0, 0, &tty1pram),
    stub_row(1, 1, &pram1),
    stub_row(2, 2, &pram2),
    serial_row(3, A, &VXpram3),
    udp_row(4, A, &Sockpram4, 5001),
    udp_row(5, A, &Sockpram5, 5002),
    udp_row(6, A, &Sockpram6, 5003),
    tcp_row(7, 'f', A, &Sockpram7),
    tcp_row(8, 'q', A, &Sockpram8),
    tcp_row(9, 'f', A, &Sockpram9),
    tcp_row(10, 'f', A, &Sockpram10),
    udp_row(11, A, &Sockpram11, 5005),
    tcp_row(12, 'f', A, &Sockpram12),
    tcp_row(13, 'f', A, &Sockpram13),
    serial_row(14, B, &VXpram14),
    udp_row(15, B, &Sockpram15, 5001),
    udp_row(16, B, &Sockpram16, 5002),
    udp_row(17, B, &Sockpram17, 5003),
    tcp_row(18, 'f', B, &Sockpram18),
    tcp_row(19, 'q', B, &Sockpram19),
    tcp_row(20, 'f', B, &Sockpram20),
    tcp_row(21, 'f', B, &Sockpram21),
    udp_row(22, B, &Sockpram22, 5005),
    serial_row(23, C, &VXpram23),
    udp_row(24, C, &Sockpram24, 5001),
    udp_row(25, C, &Sockpram25, 5002),
    udp_row(26, C, &Sockpram26, 5003),
    tcp_row(27, 'f', C, &Sockpram27),
    tcp_row(28, 'q', C, &Sockpram28),
    tcp_row(29, 'f', C, &Sockpram29),
    tcp_row(30, 'f', C, &Sockpram30),
};

bool KZIO_devBindPins(int n, int32_t* status, int32_t* fault) {
    if (n < 0 || n >= ndevs) return false;
    // Null keeps the earlier binding, so the two pins can be bound in separate calls, but a pin
    // cannot be unbound this way.
    if (status != nullptr) DevStatusPin[n] = status;
    if (fault != nullptr) DevFaultPin[n] = fault;
    return true;
}

// ---- dispatch ----
namespace {
// The negative test matters because n is signed and would otherwise index before the table.
bool bad_device(int n) { return n < 0 || n >= ndevs; }
}  // namespace

int32_t KZIO_devInit(int n) {
    if (bad_device(n)) return KZIO_ERROR;
    // The driver gets the row itself and finds its record, slot and pins there. Ownership is not
    // checked at this level; that is left to the driver.
    return devtab[n].init(&devtab[n]);
}

int32_t KZIO_devOpen(int n) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].open(&devtab[n]);
}

int32_t KZIO_devClose(int n) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].close(&devtab[n]);
}

int32_t KZIO_devRead(int n, char* buffer, int32_t size) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].read(&devtab[n], buffer, size);
}

int32_t KZIO_devWrite(int n, const char* data, int32_t length) {
    // A stopped application and a bad number give the same KZIO_ERROR, so the caller cannot tell
    // them apart. Open and control lack the running test and work before the application starts.
    if (bad_device(n) || ApplicationRunning == 0) return KZIO_ERROR;
    return devtab[n].write(&devtab[n], data, length);
}

int32_t KZIO_devGetc(int n) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].getch(&devtab[n]);
}

int32_t KZIO_devPutc(int n, int32_t byte) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].putch(&devtab[n], byte);
}

int32_t KZIO_devRecvfrom(int n, char* buffer, int32_t size, int32_t flags, sockaddr* from,
                         int32_t* from_length) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].recvfrom(&devtab[n], buffer, size, flags, from, from_length);
}

int32_t KZIO_devSendto(int n, const char* data, int32_t length, int32_t flags, const sockaddr* to,
                       int32_t to_length) {
    if (bad_device(n) || ApplicationRunning == 0) return KZIO_ERROR;
    return devtab[n].sendto(&devtab[n], data, length, flags, to, to_length);
}

int32_t KZIO_devControl(int n, int32_t code, intptr_t value, intptr_t value2) {
    if (bad_device(n)) return KZIO_ERROR;
    return devtab[n].control(&devtab[n], code, value, value2);
}

// ---- start and stop ----

int32_t init_devs() {
    // Results are ignored, so a row that fails to initialise does not keep later ones from their
    // turn. Row 0 is a null row, whose init costs its 100 ms sleep.
    for (int n = 0; n < ndevs; ++n) KZIO_devInit(n);
    return 0;
}

int32_t DeleteDevs() {
    for (int n = 0; n < ndevs; ++n) {
        DevTabEntry* row = &devtab[n];
        // With CpuSlot 7 only rows 14 to 22 pass. With CpuSlot 1 stub row 1 passes as well, but
        // its kind of 0 matches no case below.
        if (row->slot != CpuSlot) continue;
        switch (row->kind) {
        case '1':
        case '2': {
            auto* p = static_cast<XttyPram*>(*row->dvram);
            // Null means there is no record to release, which is also the state after an earlier
            // call.
            if (p == nullptr) break;
            // One close is enough: write_fd holds the same descriptor, and closing that number
            // again could hit a file opened since.
            if (p->ctl_fd >= 0) ::close(p->ctl_fd);
            // A zero handle counts as a semaphore that does not exist. All handles are read from
            // the record, so they must be closed before it is freed.
            if (p->dev_lock != 0) KZOS_CloseSemaphore(p->dev_lock);
            if (p->write_lock != 0) KZOS_CloseSemaphore(p->write_lock);
            if (p->read_lock != 0) KZOS_CloseSemaphore(p->read_lock);
            KZOS_FreeMem(p);
            *row->dvram = nullptr;   // nothing may reach the freed record
            break;
        }
        case 'c':
            // Socket rows leave their release to their own driver, which takes the whole row.
            vxudpKill_WSock(row);
            break;
        case 'f':
        case 'q':
            vxtcpKill_WSock(row);
            break;
        default:
            break;
        }
    }
    return 0;
}
