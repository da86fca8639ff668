// Session and display mode status: the service protocol's session records of this CPU as the
// display sees them, the session of the display running on the controller itself (client
// 127.0.0.1) and what it may do, the control's mode, and the identification texts.
#include <array>
#include <cstdint>
#include <cstring>

#include "appgen/sheets/IFACE_MODE.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/comms/service/qv_tcp.h"
#include "runtime/persist/ee_file.h"

// Controller setting: the operator display's password that a controller without a tunables
// file starts with. A file that holds another keeps it.
char OperatorPasswordSetting[8] = "mq7394";

namespace app::IFACE_MODE {

namespace {

constexpr int32_t kLocalHost = 0x7F000001;   // 127.0.0.1
constexpr int32_t kTokenHeld = 3;            // change-token state of the holder
constexpr int32_t kServiceUserLevel = 11;
constexpr float kDt160 = blk::DT_R160;

// A NUL-terminated identity text of at most 31 characters into a pool text.
void copy_identity(Text t, const char* id, size_t bytes) {
    char buf[EE_ID_BYTES + 1] = {};
    std::memcpy(buf, id, bytes < EE_ID_BYTES ? bytes : EE_ID_BYTES);
    buf[EE_ID_BYTES - 1] = '\0';
    t.set(buf);
}

}  // namespace

void session_status() {
    copy_identity(QUORVANE::CONTROL_ID, ee_ControlID, sizeof ee_ControlID);
    copy_identity(QUORVANE::CONFIG_ID, ee_ConfigID, sizeof ee_ConfigID);

    // The records are this CPU's own, written by the service tasks; each word is read once.
    std::array<int32_t, kQvTcpSessions> sts{};
    std::array<int32_t, kQvTcpSessions> lev{};
    std::array<int32_t, kQvTcpSessions> local{};
    for (size_t k = 0; k < kQvTcpSessions; ++k) {
        const QvTcpPort& p = QVTcpPorts[k];
        const bool used = p.in_use != 0;
        const uint32_t addr = used ? p.client_addr : 0u;
        kIpAddr[k].set(static_cast<int32_t>(addr));
        sts[k] = used ? p.token_state : 0;
        lev[k] = used ? p.security_level : 0;
        kIpSts[k].set(sts[k]);
        kIpLev[k].set(lev[k]);
        kIpErr[k].set(used ? p.last_channel_error : 0);
        // The address compares as a signed number: a first octet of 128 or more is negative.
        kSocket[k].set(static_cast<int32_t>(addr));
        blk::int_compare(kLocEq[k].addr(), kLocGt[k].addr(), kLocLt[k].addr(), kSocket[k].get(), kLocalHost);
        local[k] = kLocEq[k].raw();
    }

    // The last session of the local display supplies its token state and level.
    blk::priority_select<int32_t>(LOCAL_STATUS::I_MUX_HSS.addr(), LOCAL_STATUS::INT_SEL.addr(), local, sts, 0);
    LOCAL_DISP_SOCKET::I_NAME.set(LOCAL_STATUS::INT_SEL.get());
    blk::int_compare(LOCAL_WRITE::EQ.addr(), LOCAL_WRITE::GT.addr(), LOCAL_WRITE::LT.addr(),
                     LOCAL_STATUS::I_MUX_HSS.get(), kTokenHeld);
    LOCAL_DISP_WRITE::B_NAME.set(LOCAL_WRITE::EQ.get());
    blk::priority_select<int32_t>(LOCAL_LEVEL::I_MUX_HSS.addr(), LOCAL_LEVEL::INT_SEL.addr(), local, lev, 0);

    const int32_t level = LOCAL_LEVEL::I_MUX_HSS.get();
    blk::int_compare(LOCAL_LVL::EQ.addr(), LOCAL_LVL::GT.addr(), LOCAL_LVL::LT.addr(), level, LOCAL_LVL::IN_2.get());
    blk::int_compare(LOCAL_SERV_USER::EQ.addr(), LOCAL_SERV_USER::GT.addr(), LOCAL_SERV_USER::LT.addr(), level,
                     kServiceUserLevel);
    LVL_CHK_OK::OR.set(blk::or_gate({LOCAL_LVL::EQ.raw(), LOCAL_LVL::GT.raw(), rd::R80::MASTER::NETSIM_MODE::B_NAME.raw()}));
    SIM_PERM::B_NAME.set(LVL_CHK_OK::OR.get());
    SU_OR_GREATER::OR.set(blk::or_gate({LOCAL_SERV_USER::EQ.raw(), LOCAL_SERV_USER::GT.raw()}));
    SERV_USER::B_NAME.set(SU_OR_GREATER::OR.get());
    OP_ONLY::AND.set(blk::and_gate({blk::not_gate(rd::R80::RESET::PWR_UP_RST::ONE_SHOT.raw()),
                                    rd::R80::IFACE_MODE::NO_OTHER::NOR.raw()}));
    OPERATE::B_NAME.set(OP_ONLY::AND.get());
}

namespace {

constexpr std::array<const char*, 10> kLanguages = {"English", "Chinese", "Japanese", "Portuguese", "Spanish",
                                                    "Russian", "Spare",   "Spare",    "Spare",      "Spare"};

}  // namespace

void session_modes() {
    A_PT::A_NAME.set(A_PT::IN.get());
    blk::one_shot(PWRUP_OS::blk, 1, PWRUP_OS::DLY_TIME.get(), 0, kDt160);
    BOOT_CMPLT::NOT.set(blk::not_gate(PWRUP_OS::ONE_SHOT.raw()));
    BOOT_PAGE::I_NAME.set(BOOT_PAGE::IN.get());
    B_PT::B_NAME.set(B_PT::IN.get());
    I_ENUM::I_NAME.set(I_ENUM::IN.get());
    ENTER_SERVICE::B_NAME.set(ENTER_SERVICE::IN.get());
    LOGOUT_TO_OPERATOR::B_NAME.set(LOGOUT_TO_OPERATOR::IN.get());
    USE_AUDIBLE::B_NAME.set(USE_AUDIBLE::IN.get());

    CONFIGURE::B_NAME.set(rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get());
    NO_CNFG::NOT.set(blk::not_gate(CONFIGURE::B_NAME.raw()));
    CAL_ONLY::AND.set(blk::and_gate({NO_CNFG::NOT.raw(), rd::R160::CALMODE::CALMODE::B_NAME.raw()}));
    CALIBRATION::B_NAME.set(CAL_ONLY::AND.get());
    OR::OR.set(blk::or_gate({CALIBRATION::B_NAME.raw(), CONFIGURE::B_NAME.raw(), OR::IN_3.raw()}));

    // The service mode toggles on each rising edge of either request and is forced off (with
    // the edges taken as seen) by configuration or calibration.
    int32_t* const mem[2] = {T_FLIPFLOP::st::MEM[0].addr(), T_FLIPFLOP::st::MEM[1].addr()};
    const int32_t in[2] = {ENTER_SERVICE::B_NAME.raw(), T_FLIPFLOP::IN_2.raw()};
    blk::toggle(T_FLIPFLOP::T_FLIPFLOP.addr(), mem, in, OR::OR.raw());
    SERVICE::B_NAME.set(T_FLIPFLOP::T_FLIPFLOP.get());
    NO_OTHER::NOR.set(blk::nor_gate({SERVICE::B_NAME.raw(), CALIBRATION::B_NAME.raw(), CONFIGURE::B_NAME.raw()}));

    DYX_PN::S_NAME.set("6730-5517.DYX");
    JX_PN::S_NAME.set("6730-5517.GUI");
    HW_PLATFORM::S_NAME.set("Trln TMR");
    DYX_REV::S_NAME.set(DYX_REV::IN.get());
    MODEL::S_NAME.set(MODEL::IN.get());
    OPERATOR_PASSWORD::S_NAME.set(OPERATOR_PASSWORD::IN.get());
    FALSE::B_NAME.set(false);
    TRUE::B_NAME.set(true);
    ZERO::A_NAME.set(0.0f);
    blk::text_mux(LANGUAGE_SEL::S_MUX_N_1.addr()->c, LANGUAGE_SEL::SEL.get(), kLanguages);
    blk::text_mux(LANGUAGE_SEL_REMOTE::S_MUX_N_1.addr()->c, LANGUAGE_SEL_REMOTE::SEL.get(), kLanguages);
}

// A controller without a tunables file takes the password setting; a loaded file's text stays.
void session_password_setting() {
    if (ee_read_found_file == 0) OPERATOR_PASSWORD::IN.set(OperatorPasswordSetting);
}

}  // namespace app::IFACE_MODE
