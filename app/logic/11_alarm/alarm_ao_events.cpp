// Section fault wires of the analog outputs' alarm events, the kernel B and C section overrides
// of the slot-5 outputs, and the events 405 to 465 in number order. A section alarm counts only
// on a channel in use that still has a good section; a channel with none left reports through
// its all-failed event instead.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/B1_A05_AIO.h"
#include "appgen/sheets/C1_A05_AIO.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::ALM_MASTR {

// The wires of output k (0-based); each output's sheet steps them with its place in the tables.
void alarm_ao_wires(std::size_t k) {
    const bool enbl = kAoEnabled[k].get() && kAoGoodGt[k].get();
    kAoEnblFlts[k].set(enbl);
    kAoOut1Alm[k].set(kAoRmAlm1[k].get() && enbl);
    kAoSigFltA[k].set(kAoOut1Alm[k].get());
    kAoOut2Alm[k].set(kAoRmAlm2[k].get() && enbl);
    kAoSigFltB[k].set(kAoOut2Alm[k].get());
    kAoOut3Alm[k].set(kAoRmAlm3[k].get() && enbl);
    kAoSigFltC[k].set(kAoOut3Alm[k].get());
}

}  // namespace app::ALM_MASTR

namespace {
namespace M = app::ALM_MASTR;
}  // namespace

// Outputs 5 to 10 and 12, in that order: the kernel's slot-5 module out of use or the channel
// disabled.
namespace app::B1_A05_AIO {
void alarm_ao_b5_overrides() {
    const bool off = rd::R40::B1_A05_AIO::DIS_KB::OR.get();
    for (size_t k = 0; k < M::kAoB5Ovrd.size(); ++k) M::kAoB5Ovrd[k].set(off || M::kAoDisabled[k].get());
}
}  // namespace app::B1_A05_AIO

namespace app::C1_A05_AIO {
void alarm_ao_c5_overrides() {
    const bool off = rd::R40::C1_A05_AIO::DIS_KC::OR.get();
    for (size_t k = 0; k < M::kAoC5Ovrd.size(); ++k) M::kAoC5Ovrd[k].set(off || M::kAoDisabled[k].get());
}
}  // namespace app::C1_A05_AIO

namespace app::ALM_MASTR {

// Outputs 3 and 4 (R10): each event right after the status flag it reads.
void alarm_ao_event418() { blk::alarm_event_wired(EVENT418::blk); }
void alarm_ao_event419() { blk::alarm_event_wired(EVENT419::blk); }
void alarm_ao_event423() { blk::alarm_event_wired(EVENT423::blk); }
void alarm_ao_event424() { blk::alarm_event_wired(EVENT424::blk); }

// Load and all-failed events of outputs 5 to 8 (R10) on the 20 ms status flags.
void alarm_ao_r20_events() {
    for (const blk::AlarmEventBlock* e : kAoLateR10Events) blk::alarm_event_wired(*e);
}

// Events 405 to 465 of the 40 ms group in number order, after every output's wires.
void alarm_ao_events() {
    for (const blk::AlarmEventBlock* e : kAoR40Events) blk::alarm_event_wired(*e);
}

}  // namespace app::ALM_MASTR
