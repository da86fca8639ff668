// Answers that wait for the exchange. A write or a save of the service protocol leaves as TMR
// messages (one request: a value and its tuning conversion, a text's five parts, a save) and is
// answered 0 only once the CPUs have exchanged it, when every CPU holds it: a CPU that hangs right
// after its answer loses nothing. A request that cannot be exchanged within kTmrCarryWaitMs, or no
// longer can be (the application stopped), is taken back out of the queue and answered 4, "not
// now": nothing of it is ever carried out. A request in the batch being exchanged cannot be taken
// back: its answer waits for that exchange.
//
// The serving task does not wait. While a transport that keeps its replies (TCP, serial) serves a
// request, the application side notes for each request it queued the reply byte that carries its
// status (qv_carry_answer); the transport takes the notes into the session's record with the reply
// and sends the reply once qv_carry_settle finds every noted request carried out or taken back,
// serving the other sessions meanwhile. The byte-buffer transport, and a sender outside a served
// request, wait in place.
//
// A reply's wait, like the numbers of the messages it waits for, is this CPU's own and lies outside
// tmrSection: a rejoin copies none of it (tmr_msg.cpp says what that means for a waiting answer on
// the CPUs that take a CPU in, and on the one taken in).
//
// Runs in "QV_SLAVE" (the master/backup link's writes in their own task, waiting in place).
#pragma once

#include <cstdint>

#include "runtime/comms/service/qv_engine.h"
#include "runtime/tmr/tmr_msg.h"

// What a write does to the change token once it is carried out: the token state of the sessions
// changes only with the write.
enum class QvTokenChange : uint8_t {
    kNone,
    kTake,   // the writing session holds it, every other one is excluded
    kGive,   // every session may write
};

// One request a reply waits for.
struct QvCarryNote {
    uint16_t at;           // its status byte: an index into the transport's reply buffer
    QvTokenChange token;
    uint8_t decided;       // kQvCarryOpen, kQvCarriedOut, kQvTakenBack (its status becomes 4)
    TmrNumbers numbers;
};
constexpr uint8_t kQvCarryOpen = 0, kQvCarriedOut = 1, kQvTakenBack = 2;
// Requests one reply may wait for; a batch write of more values is answered 4 for the rest,
// nothing of them queued.
constexpr int kQvCarryNotesMax = 32;

// A reply's wait, kept with it in the session's record. Requests noted for one status byte (the
// items of one array write) are one: never taken back once one of them is carried out.
struct QvCarryWait {
    uint8_t notes;         // 0: the reply waits for nothing
    int32_t since_ms;      // GetTickCount when the request was served
    QvCarryNote note[kQvCarryNotesMax];
};

// ---- the transports that keep their replies ----
// Before ProcessRequest: the request's notes are gathered from here on.
void qv_carry_open();
// With the reply, also one of no request (a connect reply): the gathered notes move into the
// session's record `w` (none: it waits for nothing), and the request is closed.
void qv_carry_take(QvCarryWait& w);
// Before the reply in `reply` (the transport's buffer the notes index) is sent: true once every
// noted request is decided, and then the status byte of each one taken back is 4 and the token
// changes of the ones carried out are made (the reply's session is the current one); false while
// one still waits (the reply is kept). A reply whose requests are partly carried out and partly no
// longer can be is kept until its session ends (the module stops and closes it).
bool qv_carry_settle(QvCarryWait& w, uint8_t* reply);

// ---- the application side ----
// False when the reply being built waits for kQvCarryNotesMax requests already: the write is
// then answered 4 and nothing queued.
bool qv_carry_room();
// The answer to a request just queued as `numbers`, with the token change it makes: in a request
// served by a transport that keeps its reply, QV_OK, noted for the status byte its handler appends
// next (decided before the reply leaves); elsewhere once decided in place: QV_OK carried out (the
// token change made), QV_NOT_NOW taken back.
int qv_carry_answer(const TmrNumbers& numbers, QvTokenChange token);
