// The synchroniser and load-control link: the link block over the Modbus master's table (status,
// stall check, fault values, error latches), the scaled values and state texts taken from its
// 76 registers, the scale codes, and the commands prepared for the device.
#include <array>
#include <cmath>
#include <cstdint>

#include "appgen/sheets/IFACE_VOLK2.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/comms/modbus/modbus_master.h"

// The master's tables and status words (defined with the master's start-up).
extern int16_t _AR_IFACE_VOLK2_TCP_LINK_9518[76];
extern int32_t _BW_IFACE_VOLK2_TCP_LINK_9518[1];
extern int32_t _IFACE_VOLK2_TCP_LINK_9518_STAT[2];
// The master's elapsed-time word, each CPU's own (see the master's start-up).
extern int32_t _IFACE_VOLK2_TCP_LINK_9518_CLOCK;

namespace app::IFACE_VOLK2 {

namespace {

constexpr float kDt80 = blk::DT_R80;
constexpr int32_t kLinkDown = 23;      // master status: time-out or no connection
constexpr float kStallStep = 0.04f;    // the stall timer's step per R80 pass
constexpr int32_t kClockStepMs = 80;
constexpr float kResetHold = 1.0f;     // hold time of the momentary reset command
constexpr int kRegisters = 76;
constexpr int kPowerEntry = 12;        // real power, kW
constexpr int kBiasEntry = 49;         // speed bias

// The scale of each register: a fixed factor, or one of the three scale codes' factors.
enum class Scale : uint8_t { One, Tenth, Hundredth, Thousandth, Hundred, Power, Volt, Amp };
constexpr std::array<Scale, kRegisters> kScales = [] {
    std::array<Scale, kRegisters> s{};
    for (Scale& x : s) x = Scale::One;
    auto set = [&s](int first, int last, Scale v) {
        for (int n = first; n <= last; ++n) s[static_cast<size_t>(n - 1)] = v;
    };
    set(11, 11, Scale::Hundredth);
    set(12, 13, Scale::Power);
    set(14, 14, Scale::Thousandth);
    set(15, 20, Scale::Volt);
    set(21, 23, Scale::Amp);
    set(24, 24, Scale::Hundredth);
    set(25, 25, Scale::Volt);
    set(33, 33, Scale::Tenth);
    set(34, 37, Scale::Hundredth);
    set(45, 45, Scale::Tenth);
    set(49, 49, Scale::Hundredth);
    set(50, 50, Scale::Hundred);
    return s;
}();

float scale_of(Scale s) {
    switch (s) {
    case Scale::One: return 1.0f;
    case Scale::Tenth: return 0.1f;
    case Scale::Hundredth: return 0.01f;
    case Scale::Thousandth: return 0.001f;
    case Scale::Hundred: return 100.0f;
    case Scale::Power: return rd::R80::IFACE_VOLK2::POWER_SCAL::A_NAME.get();
    case Scale::Volt: return rd::R80::IFACE_VOLK2::VOLT_SCAL::A_NAME.get();
    case Scale::Amp: return AMP_SCAL::A_NAME.get();
    }
    return 1.0f;
}

// A fault value as the register that would give it: value / scale rounded half away from zero,
// as a 32-bit integer cut to its low 16 bits. A scale still 0 (no valid code read yet) gives 0
// rather than a division by zero.
int16_t register_of(float value, float scale) {
    if (scale == 0.0f) return 0;
    const int32_t v = to_int_sat(std::round(value / scale));
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

float value_of(int n) { return kArV[static_cast<size_t>(n - 1)].get(); }

// Steps 4 to 9 of the link block: status, stall check, read values, error latches.
void link_block() {
    namespace L = TCP_LINK;
    _IFACE_VOLK2_TCP_LINK_9518_CLOCK += kClockStepMs;
    L::st::UNIT_ADDR.set(ADDR_IP::LIST_1.get());
    const float timeout = L::TIMEOUT_1.get();
    L::st::TIMEOUT_MS.set(to_int_sat(timeout * 1000.0f));
    bool fault = false;
    int32_t err1 = 0;
    const int32_t status = _IFACE_VOLK2_TCP_LINK_9518_STAT[0];
    if (status == kLinkDown) fault = true;
    else if (status != 0) err1 = status;

    // A master that stops cycling stops raising its loop counter.
    const int32_t looper = ModbusLooper[0];
    if (looper == _IFACE_VOLK2_TCP_LINK_9518_Last_Looper1) {
        _IFACE_VOLK2_TCP_LINK_9518_Timer1 += kStallStep;
        if (_IFACE_VOLK2_TCP_LINK_9518_Timer1 > 2.0f * timeout) fault = true;
    } else {
        _IFACE_VOLK2_TCP_LINK_9518_Timer1 = 0.0f;
        _IFACE_VOLK2_TCP_LINK_9518_Last_Looper1 = looper;
    }
    L::st::LINK_FLT.set(fault);
    L::st::ERR_1.set(err1);

    // The values of a failed link (as seen in the previous pass) are their fault values, which
    // also go back into the table.
    if (L::L_ERR_1_1.get() || L::I_MOD_1.get()) {
        for (int n = 1; n <= kRegisters; ++n) {
            float v = 0.0f;
            if (n == kPowerEntry) v = HOLD12::A_SW.get();
            else if (n == kBiasEntry) v = HOLD49::A_SW.get();
            blk::store_finite(kArV[static_cast<size_t>(n - 1)].addr(), v);
            _AR_IFACE_VOLK2_TCP_LINK_9518[n - 1] = register_of(v, scale_of(kScales[static_cast<size_t>(n - 1)]));
        }
    } else {
        for (int n = 1; n <= kRegisters; ++n) {
            const float raw = static_cast<float>(_AR_IFACE_VOLK2_TCP_LINK_9518[n - 1]);
            blk::store_finite(kArV[static_cast<size_t>(n - 1)].addr(),
                              raw * scale_of(kScales[static_cast<size_t>(n - 1)]));
        }
    }
    L::L_ERR_1_1.set(fault);
    L::L_ERR_2_1.set(true);   // no second link

    if (TCP_RSET::OR.get() || L::E_RST_1.get()) {
        L::E_ERR_1_1.set(false);
        L::E_NUM_1_1.set(0);
        L::E_ERR_2_1.set(false);
        L::E_NUM_2_1.set(0);
    } else {
        if (err1 != 0) {
            L::E_ERR_1_1.set(true);
            L::E_NUM_1_1.set(err1);
        }
        if (L::st::ERR_2.get() != 0) {
            L::E_ERR_2_1.set(true);
            L::E_NUM_2_1.set(L::st::ERR_2.get());
        }
    }
    _BW_IFACE_VOLK2_TCP_LINK_9518[0] = 0;
}

}  // namespace

void synclink_start() {
    TCP_LINK::st::TIMEOUT_MS.set(to_int_sat(TCP_LINK::TIMEOUT_1.get() * 1000.0f));
    TCP_LINK::st::PERIOD_MS.set(kClockStepMs);
}

void synclink_link() {
    // Current scale (code 4 from R160).
    ADD2A::I_ADD.set(blk::int_add({rd::R80::IFACE_VOLK2::SCAL_TO_INT::OUT_3.get(), 2}));
    blk::mux(AMP_MULT::A_MUX_N_1.addr(), ADD2A::I_ADD.get(), {0.1f, 1.0f});
    AMP_SCAL::A_NAME.set(AMP_MULT::A_MUX_N_1.get());

    // Unit address and address octets, taken over only while enabled.
    if (ADDR_IP::B_ENABLE.is1()) {
        namespace c = rd::R80::CNFG_COM_VOLK;
        ADDR_IP::LIST_1.set(c::SLAV_ADDR::I_NAME.get());
        ADDR_IP::LIST_2.set(c::IP_1::I_NAME.get());
        ADDR_IP::LIST_3.set(c::IP_2::I_NAME.get());
        ADDR_IP::LIST_4.set(c::IP_3::I_NAME.get());
        ADDR_IP::LIST_5.set(c::IP_4::I_NAME.get());
    }

    blk::hmi_command(RSET_VOLK2_LINK::OUT_1.addr(), RSET_VOLK2_LINK::IN_1.addr(), RSET_VOLK2_LINK::st::TMR.addr(),
                     kResetHold, kDt80);
    RSET_LINK::B_NAME.set(RSET_LINK::IN.get());
    TCP_RSET::OR.set(blk::or_gate({RSET_VOLK2_LINK::OUT_1.raw(), RSET_LINK::B_NAME.raw()}));

    link_block();

    BUS_FREQ::A_NAME.set(value_of(24));
    BUS_VOLTAGE::A_NAME.set(value_of(25));
    COND_FLAGS::A_NAME.set(value_of(60));
    CURRENT_1::A_NAME.set(value_of(21));
    CURRENT_2::A_NAME.set(value_of(22));
    CURRENT_3::A_NAME.set(value_of(23));
    GEN_FREQ::A_NAME.set(value_of(11));
    TESTING::B_NAME.set(TESTING::IN.get());

    LINK_FLT::AND.set(blk::and_gate({rd::R80::CNFG_COM_VOLK::USE_VOLK2::B_NAME.raw(), TCP_LINK::L_ERR_1_1.raw()}));
    TEST_FLT::B_SW.set(TESTING::B_NAME.get() ? TEST_FLT::NO.get() : LINK_FLT::AND.get());
    COMM_FLT::B_NAME.set(TEST_FLT::B_SW.get());

    // Condition flags, most significant bit first; the test word replaces them on request.
    I_TO_AN::OUT_1.set(blk::int_to_real_block(I_TO_AN::IN_1.get()));
    TEST::A_SW.set(TEST::CTRL.get() ? I_TO_AN::OUT_1.get() : COND_FLAGS::A_NAME.get());
    std::array<int32_t*, 16> flags{};
    for (size_t k = 0; k < flags.size(); ++k) flags[k] = kFlags[k].addr();
    blk::bit_unpack16_msb_first(flags, TEST::A_SW.get());
    GEN_BRKR::B_NAME.set(FLAG_STATUS::OUT_4_1.get());

    // Real power and speed bias keep their last good values for the alarm delay after a link
    // fault, then fall to 0.
    LNKALM_DLY::A_NAME.set(LNKALM_DLY::IN.get());
    blk::delay_timer(LNKFLT_DLY::blk, COMM_FLT::B_NAME.raw(), LNKALM_DLY::A_NAME.get(), 0.0f, kDt80);
    HOLD12::A_SW.set(LNKFLT_DLY::DELAY.get() ? 0.0f : value_of(kPowerEntry));
    HOLD49::A_SW.set(LNKFLT_DLY::DELAY.get() ? 0.0f : value_of(kBiasEntry));

    TEST_KW::A_SW.set(TESTING::B_NAME.get() ? TEST_KW::NO.get() : value_of(kPowerEntry));
    blk::store_finite(KW_TO_MW::DIVIDE.addr(), blk::divide(TEST_KW::A_SW.get(), 1000.0f));
    MW_SEL::A_SW.set(rd::R80::GENERAL_MESS::SEL_MW::B_NAME.get() ? KW_TO_MW::DIVIDE.get() : TEST_KW::A_SW.get());
    REAL_POWER::A_NAME.set(MW_SEL::A_SW.get());
    blk::real_compare(RANGE_CHK::A_COMPARE.addr(), RANGE_CHK::A_EQUAL.addr(), REAL_POWER::A_NAME.get(),
                      rd::R80::CNFG_OPERATE::KW_MAX_LOAD::A_NAME.get(), RANGE_CHK::HYSTER.get());
}

namespace {

constexpr std::array<const char*, 11> kLoadTexts = {
    "Droop",           "At Unload Trip",     "Load Sharing", "Base Load Control",
    "Import/Export Control", "Process Control", "Remote Process Control", "Peak Load Control",
    "Zero Power Control", "Load Share",      "Process Slave"};
constexpr std::array<const char*, 11> kReactiveTexts = {
    "Off",  "Droop", "VAR Sharing", "Reactive Load Control", "Import/Export Reactive Load",
    "Constant GEN Power Factor", "Remote Process Control", "Spare", "Zero Power Control",
    "Reactive Load Share", "Process Slave"};
constexpr std::array<const char*, 7> kSyncTexts = {
    "Check Mode Active", "Permissive Mode Active", "Run Mode Active", "Close Timer runs",
    "Sync Timer runs",   "Breaker Synchronized",   "Auto-Off position"};
constexpr const char* kNoLink = "No LINK";

// A state number: converted, decoded into one-of-N flags and named.
template <size_t N>
void state_word(Int number, float value, const std::array<Bool, N>& flags, Text text,
                const std::array<const char*, N>& texts) {
    number.set(blk::real_to_int(value));
    std::array<int32_t*, N> out{};
    for (size_t k = 0; k < N; ++k) out[k] = flags[k].addr();
    const int32_t sel[1] = {number.get()};
    blk::decode(out, sel);
    blk::int_to_text(text.addr()->c, number.get(), texts, kNoLink);
}

}  // namespace

void synclink_states() {
    KW_FAULT::OR.set(blk::or_gate({COMM_FLT::B_NAME.raw(), RANGE_CHK::A_COMPARE.raw()}));
    SYNC_STATEBITS::A_NAME.set(value_of(57));
    LOAD_STATEBITS::A_NAME.set(value_of(58));
    REACTIV_STATEBITS::A_NAME.set(value_of(59));
    state_word(LOAD::OUT_1, LOAD_STATEBITS::A_NAME.get(), kLoadStatus, LOAD_STR::I_TO_STR, kLoadTexts);
    state_word(REACTLOAD::OUT_1, REACTIV_STATEBITS::A_NAME.get(), kReactStatus, REACTLOAD_STR::I_TO_STR,
               kReactiveTexts);
    state_word(SYNC::OUT_1, SYNC_STATEBITS::A_NAME.get(), kSyncStatus, SYNC_STR::I_TO_STR, kSyncTexts);
    POWER_FACTR::A_NAME.set(value_of(14));
    REACTIV_POWER::A_NAME.set(value_of(13));
    SPEED_BIAS::A_NAME.set(value_of(kBiasEntry));
    for (size_t k = 0; k < kVolts.size(); ++k) kVolts[k].set(value_of(15 + static_cast<int>(k)));
}

void synclink_scales() {
    namespace r = rd::R160::IFACE_VOLK2::TCP_LINK;
    SCAL_TO_INT::OUT_1.set(blk::real_to_int(r::AR_V_1_2.get()));
    SCAL_TO_INT::OUT_2.set(blk::real_to_int(r::AR_V_1_3.get()));
    SCAL_TO_INT::OUT_3.set(blk::real_to_int(r::AR_V_1_4.get()));
    blk::mux(PWR_MULT::A_MUX_N_1.addr(), SCAL_TO_INT::OUT_1.get(), {0.01f, 0.1f, 1.0f, 10.0f, 100.0f});
    POWER_SCAL::A_NAME.set(PWR_MULT::A_MUX_N_1.get());
    ADD2V::I_ADD.set(blk::int_add({SCAL_TO_INT::OUT_2.get(), 2}));
    blk::mux(VOLT_MULT::A_MUX_N_1.addr(), ADD2V::I_ADD.get(), {0.1f, 1.0f, 10.0f, 100.0f});
    VOLT_SCAL::A_NAME.set(VOLT_MULT::A_MUX_N_1.get());
}

void synclink_commands() {
    constexpr float kDt40 = blk::DT_R40;
    namespace r = rd::R40::IFACE_VOLK2;
    PERM_ENA::AND.set(blk::and_gate({r::PERM_MODE::B_NAME.raw(), rd::R40::CNFG_COM_VOLK::VOLK2_WRT_ENBL::B_NAME.raw()}));
    blk::delay_timer(PERM_DLY::blk, PERM_ENA::AND.raw(), PERM_DLY::DLY_TIME.get(), 0.0f, kDt40);
    blk::delay_timer(RUN_DLY::blk, r::RUN_ENA::AND.raw(), RUN_DLY::DLY_TIME.get(), 0.0f, kDt40);
    const int32_t bits[3] = {r::CHECK_DLY::DELAY.raw(), PERM_DLY::DELAY.raw(), RUN_DLY::DELAY.raw()};
    DI_CMDS::OUT_1.set(blk::bit_pack(bits));
    A_SW11::A_SW.set(A_SW11::CTRL.get() ? A_SW11::NO.get() : DI_CMDS::OUT_1.get());
    A_SW12::A_SW.set(A_SW12::CTRL.get() ? A_SW12::NO.get() : r::ALLOW_DI_CMDS::OUT_1.get());
    for (size_t k = 0; k < kAwIn.size(); ++k) kAwList[k].set(kAwIn[k].get());
    AW_TO_VOLK2::LIST_11.set(A_SW11::A_SW.get());
    AW_TO_VOLK2::LIST_12.set(A_SW12::A_SW.get());
}

}  // namespace app::IFACE_VOLK2
