// The slot-6 integrating actuator channels of kernels A and B as the operator sees them (20 ms,
// kernel A first): calibration and redundancy status texts, the module fault for the alarms,
// the manual-calibration flags for the calibration logic and the channels' shutdown requests.
#include <cstdint>

#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app {
namespace {

// Texts by status + 1; any other index (a negative status included) reads "disabled".
const char* const kCalTexts[] = {"Not in Calmode", "Waiting for AT_POS_0 True", "Waiting for AT_POS_100 True",
                                 "Manual (CAL_IN) Mode"};
const char* const kRedunTexts[] = {"Shutdown", "OK - Solo Operation", "OK - Sharing Operation", "Coming On-Line",
                                   "Going Off-Line"};
constexpr const char* kOtherText = "disabled";
constexpr int32_t kManualCal = 3;   // calibration status of manual calibration (CAL_IN)

// Status + 1 without overflow: the status is the module's word, so any value may arrive.
int32_t plus_one(int32_t status) { return static_cast<int32_t>(static_cast<uint32_t>(status) + 1u); }

// The blocks of one sheet: the same names on both kernels' sheets.
struct Kernel {
    IntIn cal[2], redun[2];
    Int cal_add[2], redun_add[2];
    Text cal_text[2], redun_text[2];
    Bool ena_fault, fault;
    BoolIn used, boot_done_not, io_fault;
    Bool man_eq[2], man_gt[2], man_lt[2];
    Bool rsd[2];
    BoolIn rsd_in2[2], sd[2];
};

void texts_and_flags(const Kernel& k) {
    for (int ch = 0; ch < 2; ++ch) {
        k.cal_add[ch].set(plus_one(k.cal[ch].get()));
        blk::int_to_text(k.cal_text[ch].addr()->c, k.cal_add[ch].get(), kCalTexts, kOtherText);
        k.redun_add[ch].set(plus_one(k.redun[ch].get()));
        blk::int_to_text(k.redun_text[ch].addr()->c, k.redun_add[ch].get(), kRedunTexts, kOtherText);
    }
    k.ena_fault.set(k.used.get() && k.boot_done_not.get() && k.io_fault.get());
    k.fault.set(k.ena_fault.get());
    for (int ch = 0; ch < 2; ++ch) {
        blk::int_compare(k.man_eq[ch].addr(), k.man_gt[ch].addr(), k.man_lt[ch].addr(), k.cal[ch].get(), kManualCal);
        k.rsd[ch].set(k.sd[ch].get() || k.rsd_in2[ch].get());
    }
}

}  // namespace

namespace KA_A6_ACT {

void canmisc_actuator_texts_a() {
    namespace r = rd::R20;
    const Kernel k{{ACT_01::CAL_STATUS, ACT_02::CAL_STATUS},
                          {ACT_01::REDUN_STS, ACT_02::REDUN_STS},
                          {CALSTS_1::I_ADD, CALSTS_2::I_ADD},
                          {RDNSTS_1::I_ADD, RDNSTS_2::I_ADD},
                          {CH1_CALSTS::I_TO_STR, CH2_CALSTS::I_TO_STR},
                          {CH1_RDNSTS::I_TO_STR, CH2_RDNSTS::I_TO_STR},
                          ENA_FAULT::AND,
                          F_A6_FAULT::B_NAME,
                          r::IFACE_IN_DRVPAK::USE_MOD06::B_NAME,
                          r::A1_A03_AIO::BOOTDONE::NOT,
                          FLT::IO_FLT,
                          {MANIN_CH1::EQ, MANIN_CH2::EQ},
                          {MANIN_CH1::GT, MANIN_CH2::GT},
                          {MANIN_CH1::LT, MANIN_CH2::LT},
                          {RSD_KA_CH1::OR, RSD_KA_CH2::OR},
                          {RSD_KA_CH1::IN_2, RSD_KA_CH2::IN_2},
                          {r::IACT1_SD::A_SD::B_NAME, r::IACT2_SD::A_SD::B_NAME}};
    texts_and_flags(k);
}

}  // namespace KA_A6_ACT

namespace KB_A6_ACT {

void canmisc_actuator_texts_b() {
    namespace r = rd::R20;
    const Kernel k{{ACT_01::CAL_STATUS, ACT_02::CAL_STATUS},
                          {ACT_01::REDUN_STS, ACT_02::REDUN_STS},
                          {CALSTS_1::I_ADD, CALSTS_2::I_ADD},
                          {RDNSTS_1::I_ADD, RDNSTS_2::I_ADD},
                          {CH1_CALSTS::I_TO_STR, CH2_CALSTS::I_TO_STR},
                          {CH1_RDNSTS::I_TO_STR, CH2_RDNSTS::I_TO_STR},
                          ENA_FAULT::AND,
                          F_B6_FAULT::B_NAME,
                          r::IFACE_IN_DRVPAK::USE_MOD06::B_NAME,
                          r::A1_A03_AIO::BOOTDONE::NOT,
                          FLT::IO_FLT,
                          {MANIN_CH1::EQ, MANIN_CH2::EQ},
                          {MANIN_CH1::GT, MANIN_CH2::GT},
                          {MANIN_CH1::LT, MANIN_CH2::LT},
                          {RSD_KA_CH1::OR, RSD_KA_CH2::OR},
                          {RSD_KA_CH1::IN_2, RSD_KA_CH2::IN_2},
                          {r::IACT1_SD::B_SD::B_NAME, r::IACT2_SD::B_SD::B_NAME}};
    texts_and_flags(k);
}

}  // namespace KB_A6_ACT

}  // namespace app
