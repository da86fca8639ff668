// The process alarms 2 to 100 (R40) and the input-signal fault flags they take. The alarms run
// in number order over four chunks; a fault flag is formed immediately before its alarm, so
// the alarm sees this pass's fault. The analog alarm levels (59 to 68) are raised beside their
// blocks on the analog alarm sheet.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALARMS.h"
#include "appgen/sheets/ALM_LOGIC.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::ALARMS {

namespace {

// Flag positions in the ALM_LOGIC tables: the three-input flags in alarm order (47, 51 .. 58,
// 73 .. 84, 87 .. 89, the spare 49), then the valve feedback flags of alarms 20 to 22.
constexpr int kFlagKwAiBkup = 0;    // alarm 47
constexpr int kFlagCasc = 1;        // alarms 51 .. 58 follow in order
constexpr int kFlagSyncLs = 9;      // alarms 73 .. 84 follow in order
constexpr int kFlagIsoPv = 21;      // alarms 87 .. 89 follow in order
constexpr int kFlagSpare49 = 24;
constexpr int kFlagHpFdbk = 25;     // alarms 20 .. 22 follow in order

// Fault AND enable AND used, each input true when non-zero.
void flag(int k) {
    const bool f = ALM_LOGIC::kFlagFault[k].get() && ALM_LOGIC::kFlagEnable[k].get() && ALM_LOGIC::kFlagUsed[k].get();
    ALM_LOGIC::kFlagOut[k].set(f);
}

void alarm(int n) { blk::alarm_event_wired(*kAlarms[n - 2]); }

// Alarms first .. last, in order.
void alarms(int first, int last) {
    for (int n = first; n <= last; ++n) alarm(n);
}

}  // namespace

// Links, permissives, critical band, valve position and feedback, breakers, limiter.
void process_alarms_2_40() {
    alarms(2, 19);
    for (int v = 0; v < 3; ++v) {
        flag(kFlagHpFdbk + v);
        alarm(20 + v);
    }
    // The analog function set has no LP2 valve feedback: alarm 23 never latches.
    ALM_LOGIC::LP2_FDBK_FLT::AND.set(false);
    alarm(23);
    alarms(24, 40);
}

// Curve errors, map error, speed below minimum, control lost and the first failed inputs.
void process_alarms_41_58() {
    alarms(41, 46);
    flag(kFlagKwAiBkup);
    alarm(47);
    alarms(48, 50);
    for (int n = 51; n <= 58; ++n) {
        flag(kFlagCasc + (n - 51));
        alarm(n);
    }
}

// Spares 69 .. 72, then the failed inputs of alarms 73 .. 76.
void process_alarms_69_76() {
    alarms(69, 72);
    for (int n = 73; n <= 76; ++n) {
        flag(kFlagSyncLs + (n - 73));
        alarm(n);
    }
}

// The remaining failed inputs, map adjustment, open wire and spares; then the two spare flags
// that no alarm takes.
void process_alarms_77_100() {
    for (int n = 77; n <= 84; ++n) {
        flag(kFlagSyncLs + (n - 73));
        alarm(n);
    }
    alarms(85, 86);
    for (int n = 87; n <= 89; ++n) {
        flag(kFlagIsoPv + (n - 87));
        alarm(n);
    }
    alarms(90, 100);
    flag(kFlagSpare49);
    ALM_LOGIC::SP50_FLT::AND.set(ALM_LOGIC::rd::R40::AI_MUX::SPARE50_FLT::B_NAME.get() && ALM_LOGIC::SP50_FLT::IN_2.get());
}

}  // namespace app::ALARMS
