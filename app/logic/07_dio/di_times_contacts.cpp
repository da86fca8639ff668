// Contact on/off time records and the first-out list of active contacts.
#include <array>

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

// Output tables in function order: entry f - 1 is OUT_f.
TimerValue* const kOn[kRecords] = {
    HI_TIME::OUT_1.addr(), HI_TIME::OUT_2.addr(), HI_TIME::OUT_3.addr(), HI_TIME::OUT_4.addr(), HI_TIME::OUT_5.addr(),
    HI_TIME::OUT_6.addr(), HI_TIME::OUT_7.addr(), HI_TIME::OUT_8.addr(), HI_TIME::OUT_9.addr(), HI_TIME::OUT_10.addr(),
    HI_TIME::OUT_11.addr(), HI_TIME::OUT_12.addr(), HI_TIME::OUT_13.addr(), HI_TIME::OUT_14.addr(), HI_TIME::OUT_15.addr(),
    HI_TIME::OUT_16.addr(), HI_TIME::OUT_17.addr(), HI_TIME::OUT_18.addr(), HI_TIME::OUT_19.addr(), HI_TIME::OUT_20.addr(),
    HI_TIME::OUT_21.addr(), HI_TIME::OUT_22.addr(), HI_TIME::OUT_23.addr(), HI_TIME::OUT_24.addr(), HI_TIME::OUT_25.addr(),
    HI_TIME::OUT_26.addr(), HI_TIME::OUT_27.addr(), HI_TIME::OUT_28.addr(), HI_TIME::OUT_29.addr(), HI_TIME::OUT_30.addr(),
    HI_TIME::OUT_31.addr(), HI_TIME::OUT_32.addr(), HI_TIME::OUT_33.addr(), HI_TIME::OUT_34.addr(), HI_TIME::OUT_35.addr(),
    HI_TIME::OUT_36.addr(), HI_TIME::OUT_37.addr(), HI_TIME::OUT_38.addr(), HI_TIME::OUT_39.addr(), HI_TIME::OUT_40.addr(),
    HI_TIME::OUT_41.addr(), HI_TIME::OUT_42.addr(), HI_TIME::OUT_43.addr(), HI_TIME::OUT_44.addr(), HI_TIME::OUT_45.addr(),
    HI_TIME::OUT_46.addr(), HI_TIME::OUT_47.addr(), HI_TIME::OUT_48.addr(), HI_TIME::OUT_49.addr(), HI_TIME::OUT_50.addr(),
    HI_TIME::OUT_51.addr(), HI_TIME::OUT_52.addr(), HI_TIME::OUT_53.addr(), HI_TIME::OUT_54.addr(), HI_TIME::OUT_55.addr(),
    HI_TIME::OUT_56.addr(), HI_TIME::OUT_57.addr(), HI_TIME::OUT_58.addr(), HI_TIME::OUT_59.addr(), HI_TIME::OUT_60.addr(),
    HI_TIME::OUT_61.addr(), HI_TIME::OUT_62.addr(), HI_TIME::OUT_63.addr(), HI_TIME::OUT_64.addr(), HI_TIME::OUT_65.addr(),
    HI_TIME::OUT_66.addr(), HI_TIME::OUT_67.addr(), HI_TIME::OUT_68.addr(), HI_TIME::OUT_69.addr(), HI_TIME::OUT_70.addr(),
    HI_TIME::OUT_71.addr(), HI_TIME::OUT_72.addr(), HI_TIME::OUT_73.addr(), HI_TIME::OUT_74.addr(), HI_TIME::OUT_75.addr(),
    HI_TIME::OUT_76.addr(), HI_TIME::OUT_77.addr(), HI_TIME::OUT_78.addr(), HI_TIME::OUT_79.addr(), HI_TIME::OUT_80.addr(),
    HI_TIME::OUT_81.addr(), HI_TIME::OUT_82.addr(), HI_TIME::OUT_83.addr(), HI_TIME::OUT_84.addr(), HI_TIME::OUT_85.addr(),
    HI_TIME::OUT_86.addr(), HI_TIME::OUT_87.addr(), HI_TIME::OUT_88.addr(), HI_TIME::OUT_89.addr(), HI_TIME::OUT_90.addr(),
    HI_TIME::OUT_91.addr(), HI_TIME::OUT_92.addr(), HI_TIME::OUT_93.addr(), HI_TIME::OUT_94.addr(), HI_TIME::OUT_95.addr(),
    HI_TIME::OUT_96.addr(), HI_TIME::OUT_97.addr(), HI_TIME::OUT_98.addr(), HI_TIME::OUT_99.addr(),
};
TimerValue* const kOff[kRecords] = {
    LO_TIME::OUT_1.addr(), LO_TIME::OUT_2.addr(), LO_TIME::OUT_3.addr(), LO_TIME::OUT_4.addr(), LO_TIME::OUT_5.addr(),
    LO_TIME::OUT_6.addr(), LO_TIME::OUT_7.addr(), LO_TIME::OUT_8.addr(), LO_TIME::OUT_9.addr(), LO_TIME::OUT_10.addr(),
    LO_TIME::OUT_11.addr(), LO_TIME::OUT_12.addr(), LO_TIME::OUT_13.addr(), LO_TIME::OUT_14.addr(), LO_TIME::OUT_15.addr(),
    LO_TIME::OUT_16.addr(), LO_TIME::OUT_17.addr(), LO_TIME::OUT_18.addr(), LO_TIME::OUT_19.addr(), LO_TIME::OUT_20.addr(),
    LO_TIME::OUT_21.addr(), LO_TIME::OUT_22.addr(), LO_TIME::OUT_23.addr(), LO_TIME::OUT_24.addr(), LO_TIME::OUT_25.addr(),
    LO_TIME::OUT_26.addr(), LO_TIME::OUT_27.addr(), LO_TIME::OUT_28.addr(), LO_TIME::OUT_29.addr(), LO_TIME::OUT_30.addr(),
    LO_TIME::OUT_31.addr(), LO_TIME::OUT_32.addr(), LO_TIME::OUT_33.addr(), LO_TIME::OUT_34.addr(), LO_TIME::OUT_35.addr(),
    LO_TIME::OUT_36.addr(), LO_TIME::OUT_37.addr(), LO_TIME::OUT_38.addr(), LO_TIME::OUT_39.addr(), LO_TIME::OUT_40.addr(),
    LO_TIME::OUT_41.addr(), LO_TIME::OUT_42.addr(), LO_TIME::OUT_43.addr(), LO_TIME::OUT_44.addr(), LO_TIME::OUT_45.addr(),
    LO_TIME::OUT_46.addr(), LO_TIME::OUT_47.addr(), LO_TIME::OUT_48.addr(), LO_TIME::OUT_49.addr(), LO_TIME::OUT_50.addr(),
    LO_TIME::OUT_51.addr(), LO_TIME::OUT_52.addr(), LO_TIME::OUT_53.addr(), LO_TIME::OUT_54.addr(), LO_TIME::OUT_55.addr(),
    LO_TIME::OUT_56.addr(), LO_TIME::OUT_57.addr(), LO_TIME::OUT_58.addr(), LO_TIME::OUT_59.addr(), LO_TIME::OUT_60.addr(),
    LO_TIME::OUT_61.addr(), LO_TIME::OUT_62.addr(), LO_TIME::OUT_63.addr(), LO_TIME::OUT_64.addr(), LO_TIME::OUT_65.addr(),
    LO_TIME::OUT_66.addr(), LO_TIME::OUT_67.addr(), LO_TIME::OUT_68.addr(), LO_TIME::OUT_69.addr(), LO_TIME::OUT_70.addr(),
    LO_TIME::OUT_71.addr(), LO_TIME::OUT_72.addr(), LO_TIME::OUT_73.addr(), LO_TIME::OUT_74.addr(), LO_TIME::OUT_75.addr(),
    LO_TIME::OUT_76.addr(), LO_TIME::OUT_77.addr(), LO_TIME::OUT_78.addr(), LO_TIME::OUT_79.addr(), LO_TIME::OUT_80.addr(),
    LO_TIME::OUT_81.addr(), LO_TIME::OUT_82.addr(), LO_TIME::OUT_83.addr(), LO_TIME::OUT_84.addr(), LO_TIME::OUT_85.addr(),
    LO_TIME::OUT_86.addr(), LO_TIME::OUT_87.addr(), LO_TIME::OUT_88.addr(), LO_TIME::OUT_89.addr(), LO_TIME::OUT_90.addr(),
    LO_TIME::OUT_91.addr(), LO_TIME::OUT_92.addr(), LO_TIME::OUT_93.addr(), LO_TIME::OUT_94.addr(), LO_TIME::OUT_95.addr(),
    LO_TIME::OUT_96.addr(), LO_TIME::OUT_97.addr(), LO_TIME::OUT_98.addr(), LO_TIME::OUT_99.addr(),
};


}  // namespace

void contacts_times() {
    DI02_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_02::LO_TIME, rd::R20::B1_A04_BI1::DI_02::LO_TIME,
        rd::R20::C1_A04_BI1::DI_02::LO_TIME));
    DI03_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_03::LO_TIME, rd::R20::B1_A04_BI1::DI_03::LO_TIME,
        rd::R20::C1_A04_BI1::DI_03::LO_TIME));
    DI04_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_04::LO_TIME, rd::R20::B1_A04_BI1::DI_04::LO_TIME,
        rd::R20::C1_A04_BI1::DI_04::LO_TIME));
    DI05_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_05::LO_TIME, rd::R20::B1_A04_BI2::DI_05::LO_TIME,
        rd::R20::C1_A04_BI2::DI_05::LO_TIME));
    DI06_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_06::LO_TIME, rd::R20::B1_A04_BI2::DI_06::LO_TIME,
        rd::R20::C1_A04_BI2::DI_06::LO_TIME));
    DI07_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_07::LO_TIME, rd::R20::B1_A04_BI2::DI_07::LO_TIME,
        rd::R20::C1_A04_BI2::DI_07::LO_TIME));
    DI08_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_08::LO_TIME, rd::R20::B1_A04_BI2::DI_08::LO_TIME,
        rd::R20::C1_A04_BI2::DI_08::LO_TIME));
    DI09_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_09::LO_TIME, rd::R20::B1_A04_BI2::DI_09::LO_TIME,
        rd::R20::C1_A04_BI2::DI_09::LO_TIME));
    DI10_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_10::LO_TIME, rd::R20::B1_A04_BI2::DI_10::LO_TIME,
        rd::R20::C1_A04_BI2::DI_10::LO_TIME));
    DI11_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_11::LO_TIME, rd::R20::B1_A04_BI2::DI_11::LO_TIME,
        rd::R20::C1_A04_BI2::DI_11::LO_TIME));
    DI12_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_12::LO_TIME, rd::R20::B1_A04_BI2::DI_12::LO_TIME,
        rd::R20::C1_A04_BI2::DI_12::LO_TIME));
    DI13_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_13::LO_TIME, rd::R20::B1_A04_BI3::DI_13::LO_TIME,
        rd::R20::C1_A04_BI3::DI_13::LO_TIME));
    DI14_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_14::LO_TIME, rd::R20::B1_A04_BI3::DI_14::LO_TIME,
        rd::R20::C1_A04_BI3::DI_14::LO_TIME));
    DI15_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_15::LO_TIME, rd::R20::B1_A04_BI3::DI_15::LO_TIME,
        rd::R20::C1_A04_BI3::DI_15::LO_TIME));
    DI16_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_16::LO_TIME, rd::R20::B1_A04_BI3::DI_16::LO_TIME,
        rd::R20::C1_A04_BI3::DI_16::LO_TIME));
    DI17_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_17::LO_TIME, rd::R20::B1_A04_BI3::DI_17::LO_TIME,
        rd::R20::C1_A04_BI3::DI_17::LO_TIME));
    DI18_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_18::LO_TIME, rd::R20::B1_A04_BI3::DI_18::LO_TIME,
        rd::R20::C1_A04_BI3::DI_18::LO_TIME));
    DI19_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_19::LO_TIME, rd::R20::B1_A04_BI3::DI_19::LO_TIME,
        rd::R20::C1_A04_BI3::DI_19::LO_TIME));
    DI20_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_20::LO_TIME, rd::R20::B1_A04_BI3::DI_20::LO_TIME,
        rd::R20::C1_A04_BI3::DI_20::LO_TIME));
    DI21_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_21::LO_TIME, rd::R20::B1_A04_BI3::DI_21::LO_TIME,
        rd::R20::C1_A04_BI3::DI_21::LO_TIME));
    DI22_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_22::LO_TIME, rd::R20::B1_A04_BI3::DI_22::LO_TIME,
        rd::R20::C1_A04_BI3::DI_22::LO_TIME));
    DI02_ON::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_02::HI_TIME, rd::R20::B1_A04_BI1::DI_02::HI_TIME,
        rd::R20::C1_A04_BI1::DI_02::HI_TIME));
    DI03_ON::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_03::HI_TIME, rd::R20::B1_A04_BI1::DI_03::HI_TIME,
        rd::R20::C1_A04_BI1::DI_03::HI_TIME));
    DI04_ON::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_04::HI_TIME, rd::R20::B1_A04_BI1::DI_04::HI_TIME,
        rd::R20::C1_A04_BI1::DI_04::HI_TIME));
    DI05_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_05::HI_TIME, rd::R20::B1_A04_BI2::DI_05::HI_TIME,
        rd::R20::C1_A04_BI2::DI_05::HI_TIME));
    DI06_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_06::HI_TIME, rd::R20::B1_A04_BI2::DI_06::HI_TIME,
        rd::R20::C1_A04_BI2::DI_06::HI_TIME));
    DI07_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_07::HI_TIME, rd::R20::B1_A04_BI2::DI_07::HI_TIME,
        rd::R20::C1_A04_BI2::DI_07::HI_TIME));
    DI08_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_08::HI_TIME, rd::R20::B1_A04_BI2::DI_08::HI_TIME,
        rd::R20::C1_A04_BI2::DI_08::HI_TIME));
    DI09_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_09::HI_TIME, rd::R20::B1_A04_BI2::DI_09::HI_TIME,
        rd::R20::C1_A04_BI2::DI_09::HI_TIME));
    DI10_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_10::HI_TIME, rd::R20::B1_A04_BI2::DI_10::HI_TIME,
        rd::R20::C1_A04_BI2::DI_10::HI_TIME));
    DI12_ON::T_MAX.set(latest(rd::R20::A1_A04_BI2::DI_12::HI_TIME, rd::R20::B1_A04_BI2::DI_12::HI_TIME,
        rd::R20::C1_A04_BI2::DI_12::HI_TIME));
    DI13_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_13::HI_TIME, rd::R20::B1_A04_BI3::DI_13::HI_TIME,
        rd::R20::C1_A04_BI3::DI_13::HI_TIME));
    DI14_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_14::HI_TIME, rd::R20::B1_A04_BI3::DI_14::HI_TIME,
        rd::R20::C1_A04_BI3::DI_14::HI_TIME));
    DI15_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_15::HI_TIME, rd::R20::B1_A04_BI3::DI_15::HI_TIME,
        rd::R20::C1_A04_BI3::DI_15::HI_TIME));
    DI16_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_16::HI_TIME, rd::R20::B1_A04_BI3::DI_16::HI_TIME,
        rd::R20::C1_A04_BI3::DI_16::HI_TIME));
    DI17_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_17::HI_TIME, rd::R20::B1_A04_BI3::DI_17::HI_TIME,
        rd::R20::C1_A04_BI3::DI_17::HI_TIME));
    DI18_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_18::HI_TIME, rd::R20::B1_A04_BI3::DI_18::HI_TIME,
        rd::R20::C1_A04_BI3::DI_18::HI_TIME));
    DI19_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_19::HI_TIME, rd::R20::B1_A04_BI3::DI_19::HI_TIME,
        rd::R20::C1_A04_BI3::DI_19::HI_TIME));
    DI20_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_20::HI_TIME, rd::R20::B1_A04_BI3::DI_20::HI_TIME,
        rd::R20::C1_A04_BI3::DI_20::HI_TIME));
    DI21_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_21::HI_TIME, rd::R20::B1_A04_BI3::DI_21::HI_TIME,
        rd::R20::C1_A04_BI3::DI_21::HI_TIME));
}

void contacts_time_11() { DI11_ON::T_MAX.set(latest(rd::R10::A1_A04_BI2::DI_11::HI_TIME, rd::R10::B1_A04_BI2::DI_11::HI_TIME,
        rd::R10::C1_A04_BI2::DI_11::HI_TIME)); }

void contacts_ts_reset() { TS_RST::B_NAME.set(rd::R160::RESET::TS_RSET::B_NAME.get()); }

void contacts_records() {
    DI22_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_22::HI_TIME, rd::R20::B1_A04_BI3::DI_22::HI_TIME,
        rd::R20::C1_A04_BI3::DI_22::HI_TIME));
    DI23_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_23::LO_TIME, rd::R20::B1_A04_BI3::DI_23::LO_TIME,
        rd::R20::C1_A04_BI3::DI_23::LO_TIME));
    DI23_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_23::HI_TIME, rd::R20::B1_A04_BI3::DI_23::HI_TIME,
        rd::R20::C1_A04_BI3::DI_23::HI_TIME));
    DI24_OFF::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_24::LO_TIME, rd::R20::B1_A04_BI3::DI_24::LO_TIME,
        rd::R20::C1_A04_BI3::DI_24::LO_TIME));
    DI24_ON::T_MAX.set(latest(rd::R20::A1_A04_BI3::DI_24::HI_TIME, rd::R20::B1_A04_BI3::DI_24::HI_TIME,
        rd::R20::C1_A04_BI3::DI_24::HI_TIME));
    // Both records of a contact are filed under its function number; functions 100 and above
    // have none, and a later contact overwrites an earlier one.
    std::array<TimerValue, 1 + kContacts> value{};
    std::array<int32_t, 1 + kContacts> function{};
    for (int k = 0; k < kContacts; ++k) {
        value[k] = kOnTimes[k].get();
        function[k] = kLocalContacts[k]->rd___ub__FUNCT_INT__I_NAME.get();
    }
    blk::demux<TimerValue>(kOn, {}, std::span(value).first(kContacts), std::span(function).first(kContacts));
    TRIP_TIME::T_MAX.set(latest(rd::R20::A1_A04_BI1::DI_01::LO_TIME, rd::R20::B1_A04_BI1::DI_01::LO_TIME,
                                rd::R20::C1_A04_BI1::DI_01::LO_TIME));
    // The trip time first, under the stored selector, then the contacts.
    value[0] = TRIP_TIME::T_MAX.get();
    function[0] = LO_TIME::SEL_1.get();
    for (int k = 0; k < kContacts; ++k) {
        value[1 + k] = kOffTimes[k].get();
        function[1 + k] = kLocalContacts[k]->rd___ub__FUNCT_INT__I_NAME.get();
    }
    blk::demux<TimerValue>(kOff, {}, value, function);
    // The first-out list: contact 02 enters after its inversion.
    TS_DI_ON::IN_2.set(CNFG_BI::BI_02.rd___ub__BI_SIGNAL__B_NAME.get());
    blk::latch_ae(TS_DI_ON::blk, rd::R20::DI_TIMES::TS_RST::B_NAME.raw(), 0, TS_DI_ON::FA_RST.raw(), 0);
}

}  // namespace app::DI_TIMES
