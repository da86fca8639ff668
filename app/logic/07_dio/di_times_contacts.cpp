// Contact on/off time records and the first-out list of active contacts.
#include <array>
#include <cstddef>
#include <span>

#include "appgen/sheets/CNFG_BI.h"
#include "appgen/sheets/DI_TIMES.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::DI_TIMES {

namespace {

// The latest of the three kernels' stamps (A, B, C; the earlier input stays on a tie).
TimerValue latest(TimerIn a, TimerIn b, TimerIn c) { return blk::max_time(blk::max_time(a.get(), b.get()), c.get()); }

constexpr int kRecords = 99;
constexpr int kContacts = static_cast<int>(kLocalContacts.size());

// Contacts first .. last (0 = contact 02) of a list of times: each takes the latest of its
// three kernels' stamps.
void take_latest(std::span<const Timer> out, std::span<const TimerIn> a, std::span<const TimerIn> b,
                 std::span<const TimerIn> c, std::size_t first, std::size_t last) {
    for (std::size_t k = first; k <= last && k < out.size(); ++k) out[k].set(latest(a[k], b[k], c[k]));
}

// A written table's outputs as the multiplexer block takes them.
std::array<TimerValue*, kRecords> outputs(const std::array<Timer, kRecords>& table) {
    std::array<TimerValue*, kRecords> out{};
    for (std::size_t f = 0; f < out.size(); ++f) out[f] = table[f].addr();
    return out;
}

// Indexes in the on-time list (which leaves out contact 11) and in the off-time list.
constexpr std::size_t kOn21 = 18, kOn24 = 21, kOff22 = 20, kOff24 = 22;

}  // namespace

void contacts_times() {
    take_latest(kOffSet, kOffA, kOffB, kOffC, 0, kOff22);
    take_latest(kOnSet, kOnA, kOnB, kOnC, 0, kOn21);
}

void contacts_time_11() { DI11_ON::T_MAX.set(latest(rd::R10::A1_A04_BI2::DI_11::HI_TIME, rd::R10::B1_A04_BI2::DI_11::HI_TIME,
        rd::R10::C1_A04_BI2::DI_11::HI_TIME)); }

void contacts_ts_reset() { TS_RST::B_NAME.set(rd::R160::RESET::TS_RSET::B_NAME.get()); }

void contacts_records() {
    take_latest(kOnSet, kOnA, kOnB, kOnC, kOn21 + 1, kOn24);
    take_latest(kOffSet, kOffA, kOffB, kOffC, kOff22 + 1, kOff24);
    // Both records of a contact are filed under its function number; functions 100 and above
    // have none, and a later contact overwrites an earlier one.
    std::array<TimerValue, 1 + kContacts> value{};
    std::array<int32_t, 1 + kContacts> function{};
    for (int k = 0; k < kContacts; ++k) {
        value[k] = kOnTimes[k].get();
        function[k] = kLocalContacts[k]->rd___ub__FUNCT_INT__I_NAME.get();
    }
    blk::demux<TimerValue>(outputs(kOnOut), {}, std::span(value).first(kContacts), std::span(function).first(kContacts));
    TRIP_TIME::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_01::LO_TIME, rd::R20::B1_A04_BI1::DI_01::LO_TIME,
                                rd::R20::C1_A04_BI1::DI_01::LO_TIME));
    // The trip time first, under the stored selector, then the contacts.
    value[0] = TRIP_TIME::T_MAX.get();
    function[0] = LO_TIME::SEL_1.get();
    for (int k = 0; k < kContacts; ++k) {
        value[1 + k] = kOffTimes[k].get();
        function[1 + k] = kLocalContacts[k]->rd___ub__FUNCT_INT__I_NAME.get();
    }
    blk::demux<TimerValue>(outputs(kOffOut), {}, value, function);
    blk::latch_ae(TS_DI_ON::blk, rd::R20::DI_TIMES::TS_RST::B_NAME.raw(), 0, TS_DI_ON::FA_RST.raw(), 0);
}

}  // namespace app::DI_TIMES
