// Remote I/O command buffers and the requests built on them.
#include "runtime/tmr/cmd_buffers.h"

#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"

// Sends commands to remote I/O chassis 1 to 7 and, for reads, waits for the driver's answer. Each
// request ends in CmdBufferWrite, which fills the chassis's buffer and gives its semaphore; the
// answer shows up in GlobReadReturn and GlobReadValue. variant() decides on each call how to wait:
// by voting, by polling the local flag, or by polling on the CPU that owns the chassis.
// ioreadinprogress keeps status requests from overwriting the buffer while ioread waits.
int32_t LocCMDBuffer1[kCmdWords], LocCMDBuffer2[kCmdWords], LocCMDBuffer3[kCmdWords],
    LocCMDBuffer4[kCmdWords], LocCMDBuffer5[kCmdWords], LocCMDBuffer6[kCmdWords],
    LocCMDBuffer7[kCmdWords], LocCMDBuffer8[kCmdWords];
int32_t _CMD_PFlag1, _CMD_PFlag2, _CMD_PFlag3, _CMD_PFlag4, _CMD_PFlag5, _CMD_PFlag6,
    _CMD_PFlag7, _CMD_PFlag8;

// Entries start at 1 so that no command counts as pending before the first one is sent.
int32_t GlobReadReturn[8] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t GlobReadValue[8] = {};
int32_t ioreadinprogress[8] = {};
int32_t TMRCpusDirect = 0;
int32_t CPUChassis[3] = {1, 2, 3};
int32_t getStatFirstSkip = 0;
int32_t NumExpectedRTNs = 0;

namespace {

// Indexed by chassis number, so entry 0 is null and chassis 0 must be rejected before the lookup.
int32_t* const kBuffers[8] = {nullptr,       LocCMDBuffer1, LocCMDBuffer2, LocCMDBuffer3,
                              LocCMDBuffer4, LocCMDBuffer5, LocCMDBuffer6, LocCMDBuffer7};
int32_t* const kFlags[8] = {nullptr,     &_CMD_PFlag1, &_CMD_PFlag2, &_CMD_PFlag3,
                            &_CMD_PFlag4, &_CMD_PFlag5, &_CMD_PFlag6, &_CMD_PFlag7};

enum class Variant { Tmr, NonTmr, Direct };
Variant variant() {
    if (TMRCpusDirect == 1) return Variant::Direct;
    return TMRCpusExpected == 1 ? Variant::Tmr : Variant::NonTmr;
}

bool valid(int32_t n) { return n >= 1 && n <= kRmtChassisMax; }
bool my_chassis(int32_t n) { return who_i_am >= 0 && who_i_am <= 2 && CPUChassis[who_i_am] == n; }

int32_t send(int32_t n, int32_t code, int32_t first = 0, int32_t second = 0) {
    return CmdBufferWrite(static_cast<uint32_t>(n), code, first, second);
}

// Waits for the chassis's completion flag without voting: 5 ms steps, at most 100; true when
// the 100th step was needed.
bool wait_flag_local(int32_t n, bool master_only) {
    // The flag is tested before each sleep, so a finished command costs no delay; the limit is 100
    // x 5 = 500 ms. With master_only, a CPU whose VmeMasterController is not 1 stops waiting and
    // reports no timeout.
    for (int i = 0; i < 100; ++i) {
        if (GlobReadReturn[n] != 0) return false;
        if (master_only && VmeMasterController != 1) return false;
        KZOS_SleepMillisec(5);
        if (i == 99) return true;
    }
    return true;
}

// Votes the completion flag until it is non-zero (at most 102 votes), sleeping 5 ms between.
void wait_flag_voted(int32_t n, int id, bool one_section) {
    // With one_section the whole wait, plus a last 20 ms, runs inside one disableTMR/restoreTMR
    // pair; otherwise each 5 ms sleep gets its own pair and the votes run outside it. Running out
    // of votes is not reported to the caller.
    int key = 0;
    if (one_section) disableTMR(&key);
    for (int i = 0; i < 102; ++i) {
        if (x_vote16(GlobReadReturn[n], id, 0) != 0) break;
        if (one_section) {
            KZOS_SleepMillisec(5);
        } else {
            int k;
            disableTMR(&k);
            KZOS_SleepMillisec(5);
            restoreTMR(k);
        }
    }
    if (one_section) {
        KZOS_SleepMillisec(20);
        restoreTMR(key);
    }
}

void status_request(int32_t n, int32_t code) {
    if (!valid(n) || ioreadinprogress[n] != 0) return;
    switch (variant()) {
    case Variant::Tmr:
        SyncCMDBuffer(n);
        send(n, code);
        getStatFirstSkip = 0;
        break;
    case Variant::NonTmr:
        // While the last command is pending, the first request is dropped and the next one is sent
        // regardless. getStatFirstSkip is shared by all chassis, so a skip on chassis 2 also lets
        // a request for chassis 3 through.
        if (GlobReadReturn[n] == 0 && getStatFirstSkip == 0) {
            getStatFirstSkip = 1;
            return;
        }
        SyncCMDBuffer(n);
        send(n, code);
        getStatFirstSkip = 0;
        break;
    case Variant::Direct:
        if (!my_chassis(n)) return;
        if (GlobReadReturn[n] == 0 && getStatFirstSkip == 0) {
            getStatFirstSkip = 1;
            return;
        }
        send(n, rmtcmd::kStatus);
        getStatFirstSkip = 0;
        break;
    }
}

}  // namespace

int32_t CmdBufferWrite(uint32_t chassis, int32_t code, int32_t first, int32_t second) {
    // A refused chassis number comes back as the result: 9 returns 9. A negative number passed
    // through send has become a large unsigned one and fails the same test.
    if (chassis < 1 || chassis > kRmtChassisMax) return static_cast<int32_t>(chassis);
    int32_t* b = kBuffers[chassis];
    b[0] = code;
    b[1] = first;
    b[2] = second;
    for (int i = 3; i < kCmdWords; ++i) b[i] = 0;
    // Given last, so that the driver wakes to a complete command with no words left over from the
    // previous one.
    return KZOS_SignalSemaphore(static_cast<SEM_ID>(*kFlags[chassis]));
}

int32_t RmtLockIO(int32_t chassis) { return send(chassis, rmtcmd::kLock); }
int32_t RmtUnLockIO(int32_t chassis) { return send(chassis, rmtcmd::kUnlock); }
int32_t foReq(int32_t chassis) { return send(chassis, rmtcmd::kFailOver); }

int32_t CheckCMDBufferStatus(int32_t n) {
    if (!valid(n)) return 0;
    if (variant() == Variant::Tmr) wait_flag_voted(n, 182, true);
    else wait_flag_local(n, true);
    return 0;
}

int32_t SyncCMDBuffer(int32_t n) {
    if (valid(n)) x_vstat(GlobReadReturn[n], 181, 0);
    return 0;
}

int32_t ioread(int32_t, int32_t n, int32_t address, int32_t* value) {
    if (!valid(n)) return 0;
    switch (variant()) {
    case Variant::Tmr: {
        CheckCMDBufferStatus(n);
        ioreadinprogress[n] = 1;
        // Cleared before the send: clearing it afterwards could wipe out a completion the driver
        // had already reported.
        GlobReadReturn[n] = 0;
        send(n, rmtcmd::kRead, address);
        wait_flag_voted(n, 183, false);
        const int32_t v = x_vote32(GlobReadValue[n], 142, 0, 0);
        if (value != nullptr) *value = v;
        ioreadinprogress[n] = 0;
        break;
    }
    case Variant::NonTmr:
    case Variant::Direct: {
        const bool direct = variant() == Variant::Direct;
        if (direct && !my_chassis(n)) return 0;
        ioreadinprogress[n] = 1;
        GlobReadReturn[n] = 0;
        send(n, rmtcmd::kRead, address);
        if (wait_flag_local(n, !direct)) GlobReadValue[n] = 0;
        if (value != nullptr) *value = GlobReadValue[n];
        ioreadinprogress[n] = 0;
        break;
    }
    }
    return 0;
}

void iowrite(int32_t, int32_t n, int32_t address, int32_t value) {
    if (!valid(n)) return;
    switch (variant()) {
    case Variant::Tmr: {
        int key;
        disableTMR(&key);
        SyncCMDBuffer(n);
        send(n, rmtcmd::kWrite, address, value);
        // The completion flag is not watched here; the fixed 40 ms gives the driver time before
        // the caller goes on.
        KZOS_SleepMillisec(40);
        restoreTMR(key);
        break;
    }
    case Variant::NonTmr:
        SyncCMDBuffer(n);
        send(n, rmtcmd::kWrite, address, value);
        KZOS_SleepMillisec(40);
        break;
    case Variant::Direct:
        if (!my_chassis(n)) return;
        send(n, rmtcmd::kWrite, address, value);
        KZOS_SleepMillisec(40);
        break;
    }
}

int32_t ioRGwrite(int32_t, int32_t n, int32_t address, int32_t value) {
    if (!valid(n)) return -1;
    if (variant() == Variant::Direct && !my_chassis(n)) return 0;
    // Does not wait: -1 says the previous command is still pending and nothing was sent. Clearing
    // the flag below makes later calls return -1 until the driver reports completion.
    if (GlobReadReturn[n] == 0) return -1;
    GlobReadReturn[n] = 0;
    send(n, rmtcmd::kWrite, address, value);
    return 0;
}

void getStat(int32_t chassis) { status_request(chassis, rmtcmd::kStatus); }
void getGwStat(int32_t chassis) { status_request(chassis, rmtcmd::kGatewayStatus); }
