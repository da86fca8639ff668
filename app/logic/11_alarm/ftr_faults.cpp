// The fault-tolerant relays' fault side. In R40, per relay: the fifteen qualified faults (a raw
// fault counts while the relay is in use and the relay modules of the kernels it names are
// healthy), the first-out fault latch over them and the customer-power fault, the summary alarm
// raised from the latch, and after all twelve relays the cable checks of the open test. In
// R160, per relay: the contact LEDs, the relay and fault status texts and the trip
// configuration, and on relay 1 the relay test interval.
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

// One relay's fault side (R40).
struct Faults {
    BoolIn leg[3];        // raw leg faults A1-B1, B2-C1, C2-A2
    BoolIn contact[6];    // raw contact faults
    BoolIn rdback[6];     // output channels' readback faults
    const int32_t* used;  // relay in use; none for relay 1
    BoolIn tst_open;
    Bool flag[15];        // R_FLT_A1B1 .. R_FLT_C2A2, R_FLT_A1 .. R_FLT_C2, OUT_A1_FLT .. OUT_C2_FLT
    const blk::LatchAeBlock& latch;
    const blk::AlarmEventBlock& event;
    Bool cable[3];        // OTCABLE_A .. OTCABLE_C
};

// The legs' kernels: A1-B1 needs A and B, B2-C1 B and C, C2-A2 C and A.
constexpr int kLegKernels[3][2] = {{0, 1}, {1, 2}, {2, 0}};

void faults(const Faults& f, BoolIn a_ok, BoolIn b_ok, BoolIn c_ok, BoolIn reset, BoolIn io_lock) {
    const int32_t ok[3] = {a_ok.raw(), b_ok.raw(), c_ok.raw()};
    const int32_t used = f.used != nullptr ? *f.used : 1;
    for (int l = 0; l < 3; ++l)
        f.flag[l].set(all({f.leg[l].raw(), used, ok[kLegKernels[l][0]], ok[kLegKernels[l][1]]}) != 0);
    for (int c = 0; c < 6; ++c) {
        f.flag[3 + c].set(all({f.contact[c].raw(), used, ok[kKernel[c]]}) != 0);
        f.flag[9 + c].set(all({f.rdback[c].raw(), used, ok[kKernel[c]]}) != 0);
    }
    blk::latch_ae(f.latch, reset.raw(), 0, 0, io_lock.raw());
    blk::alarm_event_wired(f.event);
}

// A cable to a kernel is taken as cut when, during the open test, the readbacks of the contacts
// it carries all report faults.
void cable(const Faults& f) {
    const auto q = [&](int c) { return f.flag[3 + c].raw(); };   // qualified contact fault
    const int32_t t = f.tst_open.raw();
    f.cable[0].set(all({q(0), q(1), q(2), t}) != 0);   // A1, A2, B1
    f.cable[1].set(all({q(2), q(3), q(4), t}) != 0);   // B1, B2, C1
    f.cable[2].set(all({q(4), q(5), q(1), t}) != 0);   // C1, C2, A2
}

// One relay's status side (R160).
struct Status {
    int relay;
    BoolIn rdback[6];
    BoolIn bi_not[6];
    BoolIn drive[6];
    BoolIn fault, no_test, pwr;
    const int32_t* used;   // none for relay 1
    BoolIn cable[3];
    BoolIn flag[15];
    Bool noflt[6];
    Int trip_in, trip;
    Bool eq, gt, lt, norm_open;
    const Bool* notused;   // none for relay 1
    Bool led[6];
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
    if (s.notused != nullptr) s.notused->set(*s.used == 0);
    for (int c = 0; c < 6; ++c)
        s.led[c].set(all({s.drive[c].raw(), s.bi_not[c].raw(), s.noflt[c].raw()}) != 0);

    static const char* const kRelayTexts[2] = {"Not Used", "Relay Fault"};
    const int32_t rly_in[2] = {s.no_test.raw(), s.fault.raw()};
    blk::bool_to_text(s.rly_text.addr()->c, s.rly_sel.addr(), rly_in, kRelayTexts, "Normal");

    // Rows in order: cables, customer power, then the fifteen qualified faults.
    int32_t in[kRows];
    for (int k = 0; k < 3; ++k) in[k] = s.cable[k].raw();
    in[3] = s.pwr.raw();
    for (int k = 0; k < 15; ++k) in[4 + k] = s.flag[k].raw();
    int row = -1;
    for (int r = 0; r < kRows && row < 0; ++r)
        if (in[r] == 1) row = r;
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

#define KZ_FLAGS(NS)                                                                                        \
    {NS::R_FLT_A1B1::AND, NS::R_FLT_B2C1::AND, NS::R_FLT_C2A2::AND, NS::R_FLT_A1::AND,  NS::R_FLT_A2::AND,   \
     NS::R_FLT_B1::AND,   NS::R_FLT_B2::AND,   NS::R_FLT_C1::AND,   NS::R_FLT_C2::AND,  NS::OUT_A1_FLT::AND, \
     NS::OUT_A2_FLT::AND, NS::OUT_B1_FLT::AND, NS::OUT_B2_FLT::AND, NS::OUT_C1_FLT::AND, NS::OUT_C2_FLT::AND}
#define KZ_CONTACTS(P, NN, BO, PIN)                                                                              \
    {P::A1_A04_##BO::FTR_A##NN##_A1::PIN, P::A1_A04_##BO::FTR_A##NN##_A2::PIN, P::B1_A04_##BO::FTR_A##NN##_B1::PIN, \
     P::B1_A04_##BO::FTR_A##NN##_B2::PIN, P::C1_A04_##BO::FTR_A##NN##_C1::PIN, P::C1_A04_##BO::FTR_A##NN##_C2::PIN}

// Steps of relay NN: BO and BI are its readback-fault and readback-input sheets, USED40 and
// USED160 the relay-used flag as R40 and R160 read it, NOTUSED its not-used block.
#define KZ_RELAY(NN, EV, BO, BI, USED40, USED160, NOTUSED)                                                        \
    namespace app::FTR_A_##NN {                                                                                    \
    namespace {                                                                                                    \
    namespace R4 = rd::R40;                                                                                        \
    namespace R16 = rd::R160;                                                                                      \
    const Faults kFaults{                                                                                          \
        {R4::FTR_A_##NN::RELAY_RM::FLT_A1B1, R4::FTR_A_##NN::RELAY_RM::FLT_B2C1, R4::FTR_A_##NN::RELAY_RM::FLT_C2A2}, \
        {R4::FTR_A_##NN::RELAY_RM::FLT_A1, R4::FTR_A_##NN::RELAY_RM::FLT_A2, R4::FTR_A_##NN::RELAY_RM::FLT_B1,      \
         R4::FTR_A_##NN::RELAY_RM::FLT_B2, R4::FTR_A_##NN::RELAY_RM::FLT_C1, R4::FTR_A_##NN::RELAY_RM::FLT_C2},     \
        KZ_CONTACTS(R4, NN, BO, RDBACK_FLT),                                                                       \
        USED40,                                                                                                    \
        R4::FTR_A_##NN::TST_OPEN::B_SW,                                                                            \
        KZ_FLAGS(FTR_A_##NN),                                                                                      \
        RELAY_FLT::blk,                                                                                            \
        ALM_MASTR::EV::blk,                                                                                        \
        {OTCABLE_A::AND, OTCABLE_B::AND, OTCABLE_C::AND}};                                                         \
    void ftr_status_of() {                                                                                         \
        static const Status s{                                                                                     \
            1##NN - 100,                                                                                           \
            KZ_CONTACTS(R16, NN, BO, RDBACK_FLT),                                                                  \
            KZ_CONTACTS(R16, NN, BI, BI_NOT),                                                                      \
            {R16::FTR_A_##NN::RELAY_RM::DO_A1, R16::FTR_A_##NN::RELAY_RM::DO_A2, R16::FTR_A_##NN::RELAY_RM::DO_B1, \
             R16::FTR_A_##NN::RELAY_RM::DO_B2, R16::FTR_A_##NN::RELAY_RM::DO_C1, R16::FTR_A_##NN::RELAY_RM::DO_C2}, \
            R16::FTR_A_##NN::RELAY_RM::FAULT,                                                                      \
            R16::FTR_A_##NN::NO_TEST::B_NAME,                                                                      \
            R16::FTR_A_##NN::PWR_FLT::B_NAME,                                                                      \
            USED160,                                                                                               \
            {R16::FTR_A_##NN::OTCABLE_A::AND, R16::FTR_A_##NN::OTCABLE_B::AND, R16::FTR_A_##NN::OTCABLE_C::AND},   \
            KZ_FLAGS(R16::FTR_A_##NN),                                                                             \
            {NOFLT_A1::NOT, NOFLT_A2::NOT, NOFLT_B1::NOT, NOFLT_B2::NOT, NOFLT_C1::NOT, NOFLT_C2::NOT},             \
            TRIP_CONF::IN,                                                                                         \
            TRIP_CONF::I_NAME,                                                                                     \
            OPN_RELAY::EQ,                                                                                         \
            OPN_RELAY::GT,                                                                                         \
            OPN_RELAY::LT,                                                                                         \
            NORM_OPEN::B_NAME,                                                                                     \
            NOTUSED,                                                                                               \
            {OUT_A1_LED::AND, OUT_A2_LED::AND, OUT_B1_LED::AND, OUT_B2_LED::AND, OUT_C1_LED::AND, OUT_C2_LED::AND}, \
            RLY_STATUS::B_TO_STR,                                                                                  \
            RLY_STATUS::MSG_SEL,                                                                                   \
            STATUS::B_TO_STR,                                                                                      \
            STATUS::MSG_SEL};                                                                                      \
        status(s);                                                                                                 \
    }                                                                                                              \
    }                                                                                                              \
    void ftr_faults() {                                                                                            \
        faults(kFaults, R4::FTR_A_01::A_OK_DLY::B_NAME, R4::FTR_A_01::B_OK_DLY::B_NAME,                            \
               R4::FTR_A_01::C_OK_DLY::B_NAME, R4::FTR_A_01::RST_RLYS::B_SW, R4::A1_A03_AIO::BOOTIN::OR);          \
    }                                                                                                              \
    void ftr_cable() { cable(kFaults); }                                                                           \
    }

#define KZ_USED40(N) R4::_ub##N::RLY_USED::GT.addr()
#define KZ_USED160(N) R16::_ub##N::RLY_USED::GT.addr()

KZ_RELAY(01, EVENT557, BO1, BI1, nullptr, nullptr, nullptr)
KZ_RELAY(02, EVENT558, BO1, BI1, KZ_USED40(85), KZ_USED160(85), &NOTUSED::NOT)
KZ_RELAY(03, EVENT559, BO1, BI1, KZ_USED40(86), KZ_USED160(86), &NOTUSED::NOT)
KZ_RELAY(04, EVENT560, BO1, BI1, KZ_USED40(87), KZ_USED160(87), &NOTUSED::NOT)
KZ_RELAY(05, EVENT561, BO1, BI1, KZ_USED40(88), KZ_USED160(88), &NOTUSED::NOT)
KZ_RELAY(06, EVENT562, BO1, BI1, KZ_USED40(89), KZ_USED160(89), &NOTUSED::NOT)
KZ_RELAY(07, EVENT563, BO1, BI2, KZ_USED40(90), KZ_USED160(90), &NOTUSED::NOT)
KZ_RELAY(08, EVENT564, BO1, BI2, KZ_USED40(91), KZ_USED160(91), &NOTUSED::NOT)
KZ_RELAY(09, EVENT565, BO2, BI2, KZ_USED40(92), KZ_USED160(92), &NOTUSED::NOT)
KZ_RELAY(10, EVENT566, BO2, BI2, KZ_USED40(93), KZ_USED160(93), &NOTUSED::NOT)
KZ_RELAY(11, EVENT567, BO2, BI3, KZ_USED40(94), KZ_USED160(94), &NOTUSED::NOT)
KZ_RELAY(12, EVENT568, BO2, BI3, KZ_USED40(95), KZ_USED160(95), &NOTUSED::NOT)

namespace app::FTR_A_01 {
// Relay 1 also converts the relay test interval, before its status and after it.
void ftr_status() {
    CCT_HRS::OUT_1.set(static_cast<float>(CCT_HRS::IN_1.get()));
    ftr_status_of();
    TESTFREQ::A_NAME.set(CCT_HRS::OUT_1.get());
}
}  // namespace app::FTR_A_01

#define KZ_STATUS(NN) \
    namespace app::FTR_A_##NN { void ftr_status() { ftr_status_of(); } }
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
