// Answers that wait for the exchange (see qv_carry.h).
#include "runtime/comms/service/qv_carry.h"

#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"

namespace {

// The request being served by a transport that keeps its reply, and the task serving it (a
// sender in another task, such as the master/backup link, waits in place).
QvCarryWait g_request{};
bool g_open = false;
TASK_ID g_task = 0;

void change_token(QvTokenChange t) {
    if (t == QvTokenChange::kTake) {
        AllowChangeForAll(0);
        SetCurrentSessionToken(TOKEN_HELD);
    } else if (t == QvTokenChange::kGive) {
        AllowChangeForAll(1);
    }
}

// Decides the requests of one status byte where it can: true once decided (all carried out, or
// all taken back). Never half: while one is carried out or being exchanged, the others are not
// taken back but waited for (they follow in the next exchange).
bool settle_status(QvCarryNote* n, int count, bool give_up) {
    bool waiting = false, lost = false;
    for (int k = 0; k < count; ++k) {
        if (n[k].decided != kQvCarryOpen) continue;
        switch (tmr_carry_state(n[k].numbers)) {
        case TmrCarry::kCarried:
            n[k].decided = kQvCarriedOut;
            change_token(n[k].token);
            break;
        case TmrCarry::kWaiting: waiting = true; break;
        case TmrCarry::kLost: lost = true; break;
        case TmrCarry::kQueued: break;
        }
    }
    bool all = true, any = false;
    for (int k = 0; k < count; ++k) {
        all = all && n[k].decided == kQvCarriedOut;
        any = any || n[k].decided == kQvCarriedOut;
    }
    if (all) return true;
    if (waiting || any) return false;
    if (!give_up && !lost) return false;
    TmrNumbers back[kQvCarryNotesMax];
    for (int k = 0; k < count; ++k) back[k] = n[k].numbers;
    if (tmr_withdraw(back, count) == 0) return false;   // staged meanwhile: its exchange decides
    for (int k = 0; k < count; ++k) n[k].decided = kQvTakenBack;
    return true;
}

// Given up: waited kTmrCarryWaitMs since `since_ms`, or this CPU's messages can no longer be
// carried out.
bool given_up(int32_t since_ms) {
    return ms_since(since_ms, GetTickCount()) >= kTmrCarryWaitMs || tmr_can_carry() == 0;
}

}  // namespace

void qv_carry_open() {
    g_request.notes = 0;
    g_request.since_ms = GetTickCount();
    g_open = true;
    g_task = taskIdSelf();
}

void qv_carry_take(QvCarryWait& w) {
    w.notes = 0;
    if (g_open) {
        w.since_ms = g_request.since_ms;
        for (int i = 0; i < g_request.notes; ++i) w.note[i] = g_request.note[i];
        w.notes = g_request.notes;
    }
    g_open = false;
    g_request.notes = 0;
}

bool qv_carry_settle(QvCarryWait& w, uint8_t* reply) {
    if (w.notes == 0) return true;
    const bool give_up = given_up(w.since_ms);
    bool waiting = false;
    for (int i = 0; i < w.notes;) {
        int end = i + 1;
        while (end < w.notes && w.note[end].at == w.note[i].at) ++end;
        if (!settle_status(w.note + i, end - i, give_up)) waiting = true;
        i = end;
    }
    if (waiting) return false;
    for (int i = 0; i < w.notes; ++i)
        if (w.note[i].decided == kQvTakenBack) reply[w.note[i].at] = QV_NOT_NOW;
    w.notes = 0;
    return true;
}

bool qv_carry_room() {
    const bool noting = g_open && g_task == taskIdSelf();
    return !noting || g_request.notes < kQvCarryNotesMax;
}

int qv_carry_answer(const TmrNumbers& numbers, QvTokenChange token) {
    if (g_open && g_task == taskIdSelf() && g_request.notes < kQvCarryNotesMax) {
        QvCarryNote& n = g_request.note[g_request.notes++];
        n = {static_cast<uint16_t>(pQvHooks->pReplyLength()), token, kQvCarryOpen, numbers};
        return QV_OK;
    }
    // Waited for in place (also, should a sender not have asked qv_carry_room, beyond the notes).
    QvCarryNote n{0, token, kQvCarryOpen, numbers};
    const int32_t since = GetTickCount();
    constexpr int kStepMs = 5;
    while (!settle_status(&n, 1, given_up(since))) KZOS_SleepMillisec(kStepMs);
    return n.decided == kQvCarriedOut ? QV_OK : QV_NOT_NOW;
}
