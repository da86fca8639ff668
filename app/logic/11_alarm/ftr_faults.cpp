// The fault-tolerant relays' fault side. In R40, per relay: the fifteen qualified faults (a raw
// fault counts while the relay is in use and the relay modules of the kernels it names are
// healthy), the first-out fault latch over them and the customer-power fault, the summary alarm
// raised from the latch, and after all twelve relays the cable checks of the open test. In
// R160, per relay: the contact LEDs, the relay and fault status texts and the trip
// configuration, and on relay 1 the relay test interval.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/FTR_A_01.h"
#include "appgen/sheets/FTR_A_02.h"
#include "appgen/sheets/FTR_A_03.h"
#include "appgen/sheets/FTR_A_04.h"
#include "appgen/sheets/FTR_A_05.h"
#include "appgen/sheets/FTR_A_06.h"
#include "appgen/sheets/FTR_A_07.h"
#include "appgen/sheets/FTR_A_08.h"
#include "appgen/sheets/FTR_A_09.h"
#include "appgen/sheets/FTR_A_10.h"
#include "appgen/sheets/FTR_A_11.h"
#include "appgen/sheets/FTR_A_12.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {

using namespace app;

int32_t all(std::initializer_list<int32_t> in) { return blk::and_gate(in); }

// Contacts in the order A1, A2, B1, B2, C1, C2; kernel of each (0 A, 1 B, 2 C).
constexpr int kKernel[6] = {0, 0, 1, 1, 2, 2};

// The legs' kernels: A1-B1 needs A and B, B2-C1 B and C, C2-A2 C and A.
constexpr int kLegKernels[3][2] = {{0, 1}, {1, 2}, {2, 0}};

// One relay's fault side (R40). The raw and the qualified faults share their rows: the legs
// A1-B1, B2-C1, C2-A2, the contacts, then the output channels' readbacks (A1 .. C2).
void faults(const std::array<BoolIn, 15>& raw, BoolIn used_in, const std::array<Bool, 15>& flag,
            const blk::LatchAeBlock& latch, const blk::AlarmEventBlock& event) {
    namespace R4 = rd::R40::FTR_A_01;
    const int32_t ok[3] = {R4::A_OK_DLY::B_NAME.raw(), R4::B_OK_DLY::B_NAME.raw(), R4::C_OK_DLY::B_NAME.raw()};
    const int32_t used = used_in.raw();
    for (int l = 0; l < 3; ++l)
        flag[l].set(all({raw[l].raw(), used, ok[kLegKernels[l][0]], ok[kLegKernels[l][1]]}) != 0);
    for (int c = 0; c < 6; ++c) {
        flag[3 + c].set(all({raw[3 + c].raw(), used, ok[kKernel[c]]}) != 0);
        flag[9 + c].set(all({raw[9 + c].raw(), used, ok[kKernel[c]]}) != 0);
    }
    blk::latch_ae(latch, R4::RST_RLYS::B_SW.raw(), 0, 0, rd::R40::A1_A03_AIO::BOOTIN::OR.raw());
    blk::alarm_event_wired(event);
}

// A cable to a kernel is taken as cut when, during the open test, the readbacks of the contacts
// it carries all report faults.
void cable(const std::array<Bool, 15>& flag, BoolIn tst_open, const std::array<Bool, 3>& out) {
    const auto q = [&](int c) { return flag[3 + c].raw(); };   // qualified contact fault
    const int32_t t = tst_open.raw();
    out[0].set(all({q(0), q(1), q(2), t}) != 0);   // A1, A2, B1
    out[1].set(all({q(2), q(3), q(4), t}) != 0);   // B1, B2, C1
    out[2].set(all({q(4), q(5), q(1), t}) != 0);   // C1, C2, A2
}

// One relay's status side (R160); the contact lists in the order A1 .. C2.
struct Status {
    int relay;
    const std::array<BoolIn, 6>& rdback;    // output channels' readback faults
    const std::array<BoolIn, 6>& bi_not;    // contact inputs, inverted
    const std::array<BoolIn, 6>& drive;
    const std::array<BoolIn, 2>& rly_in;    // the relay text's inputs: not used, relay fault
    const std::array<BoolIn, 19>& row;      // the status rows: cables, customer power, the fifteen faults
    const std::array<Bool, 6>& noflt;
    Int trip_in, trip;
    Bool eq, gt, lt, norm_open;
    const std::array<Bool, 6>& led;
    Text rly_text;
    Int rly_sel;
    Text st_text;
    Int st_sel;
};

constexpr int kRows = 19;

// The fault status text of row r (0-based) of a relay: relay 2's texts, with the differences of
// relays 1, 3, 4 and 5 .. 12.
const char* status_text(int relay, int r) {
    static const char* const kBase[kRows] = {
        "Cable to Kernel A Fault", "Cable to Kernel B Fault", "Cable to Kernel C Fault", "Customer Power Fault",
        "Rly A1 or B1 Fault",      "Rly B2 or C1 Fault",      "Rly C2 or A2 Fault",      "'A1' Readback Fault",
        "'A2' Readback Fault",     "'B1' Readback Fault",     "'B2' Readback Fault",     "'C1' Readback Fault",
        "'C2' Readback Fault",     "'A1' Relay Fault",        "'A2' Relay Fault",        "'B1' Relay Fault",
        "'B2' Relay Fault",        "'C1' Relay Fault",        "'C2' Relay Fault"};
    static const char* const kShort[6] = {"'A1' Readback Flt", "'A2' Readback Flt", "'B1' Readback Flt",
                                          "'B2' Readback Flt", "'C1' Readback Flt", "'C2' Readback Flt"};
    if (relay == 1 && r == 4) return "Cable to Kernel A or B Fault";
    if (relay == 1 && r == 5) return "Cable to Kernel C Fault";
    if (relay >= 3 && r == 3) return "Customer Power Flt";
    if (relay >= 5 && r >= 7 && r <= 12) return kShort[r - 7];
    return kBase[r];
}

void status(const Status& s) {
    for (int c = 0; c < 6; ++c) s.noflt[c].set(s.rdback[c].raw() == 0);
    s.trip.set(s.trip_in.get());
    blk::int_compare(s.eq.addr(), s.gt.addr(), s.lt.addr(), s.trip.get(), 4);
    s.norm_open.set(s.lt.get());
    for (int c = 0; c < 6; ++c)
        s.led[c].set(all({s.drive[c].raw(), s.bi_not[c].raw(), s.noflt[c].raw()}) != 0);

    static const char* const kRelayTexts[2] = {"Not Used", "Relay Fault"};
    const int32_t rly_in[2] = {s.rly_in[0].raw(), s.rly_in[1].raw()};
    blk::bool_to_text(s.rly_text.addr()->c, s.rly_sel.addr(), rly_in, kRelayTexts, "Normal");

    int row = -1;
    for (int r = 0; r < kRows && row < 0; ++r)
        if (s.row[r].raw() == 1) row = r;
    if (row < 0) {
        blk::text_copy_limited(s.st_text.addr()->c, "Normal");
        s.st_sel.set(0);
        return;
    }
    blk::text_copy_limited(s.st_text.addr()->c, status_text(s.relay, row));
    // Relay 4 numbers its rows from the customer-power fault on three higher.
    s.st_sel.set(row + 1 + (s.relay == 4 && row >= 3 ? 3 : 0));
}

}  // namespace

// The steps of relay NN over its sheet's tables (a stamp of calls only: every value a step
// reads or writes is a table or block of the relay's own sheet).
#define KZ_RELAY(NN)                                                                                        \
    namespace app::FTR_A_##NN {                                                                             \
    namespace {                                                                                             \
    void ftr_status_of() {                                                                                  \
        status(Status{1##NN - 100, kOutputFault, kInputOff, kDrive, kRelayText, kStatusRow, kNoFault,       \
                      TRIP_CONF::IN, TRIP_CONF::I_NAME, OPN_RELAY::EQ, OPN_RELAY::GT, OPN_RELAY::LT,        \
                      NORM_OPEN::B_NAME, kLed, RLY_STATUS::B_TO_STR, RLY_STATUS::MSG_SEL, STATUS::B_TO_STR, \
                      STATUS::MSG_SEL});                                                                     \
    }                                                                                                       \
    }                                                                                                       \
    void ftr_faults() { faults(kRawFault, kUsed[0], kFault, RELAY_FLT::blk, *kSummary[0]); }                \
    void ftr_cable() { cable(kFault, kTestOpen[0], kCable); }                                               \
    }

KZ_RELAY(01)
KZ_RELAY(02)
KZ_RELAY(03)
KZ_RELAY(04)
KZ_RELAY(05)
KZ_RELAY(06)
KZ_RELAY(07)
KZ_RELAY(08)
KZ_RELAY(09)
KZ_RELAY(10)
KZ_RELAY(11)
KZ_RELAY(12)

namespace app::FTR_A_01 {
// Relay 1 also converts the relay test interval, before its status and after it.
void ftr_status() {
    CCT_HRS::OUT_1.set(static_cast<float>(CCT_HRS::IN_1.get()));
    ftr_status_of();
    TESTFREQ::A_NAME.set(CCT_HRS::OUT_1.get());
}
}  // namespace app::FTR_A_01

// Relays 2 to 12 also show whether the relay is in use.
#define KZ_STATUS(NN)                                                \
    namespace app::FTR_A_##NN {                                      \
    void ftr_status() {                                              \
        NOTUSED::NOT.set(kUsedStatus[0].raw() == 0);               \
        ftr_status_of();                                             \
    }                                                                \
    }
KZ_STATUS(02)
KZ_STATUS(03)
KZ_STATUS(04)
KZ_STATUS(05)
KZ_STATUS(06)
KZ_STATUS(07)
KZ_STATUS(08)
KZ_STATUS(09)
KZ_STATUS(10)
KZ_STATUS(11)
KZ_STATUS(12)
