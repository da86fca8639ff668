// The data logger's storage: the data-log memory, the static and dynamic item lists, the ring
// layout prepared at every start of a collection, and the binding of the block's pool words.
#include <cstdio>
#include <cstring>

#include "app/framework/datalog.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

// Both indices follow StaticList: group 0 to 5, then type 0 to 2. A list holds only a pointer into
// the data-log memory and a count, so its items must lie side by side there.
DlogList dlog_static[DLOG_GROUPS][DLOG_TYPES];
DlogList dlog_dynamic[DLOG_GROUPS][DLOG_TYPES];
DlogRing dlog_ring[DLOG_GROUPS][DLOG_TYPES];

int32_t maxItemsInConfiguration = 0;
// These mark positions in the one data-log block. The static items come first, the dynamic ones
// run from pDynamicCfgStart to pDynamicCfgEnd, and the pToAdd pair starts at the middle of the
// block. The rings are later laid from pDynamicCfgEnd and can reach over that middle, so what the
// upper half holds must be used up before samples are written.
uint8_t* pDynamicCfgStart = nullptr;
uint8_t* pDynamicCfgEnd = nullptr;
uint8_t* pToAddCfgStart = nullptr;
uint8_t* pToAddCfgEnd = nullptr;
int32_t numBytesPerCycle = 0, DataLogMDataSpace = 0, DataLogMConfigureSpace = 0;
int32_t DataLog_R5Cycle = 0, DataLog_R10Cycle = 0, DataLog_R20Cycle = 0, DataLog_R40Cycle = 0,
        DataLog_R80Cycle = 0, DataLog_R160Cycle = 0;
int32_t datalog_static_unresolved = 0;
DataLogPins dlog_pins;

// The sizing at start-up asks for the largest chunk and the free memory through these two
// pointers, so either source can be replaced without touching the calculation.
int32_t (*datalog_find_max_chunk)() = KZOS_FindMaxMemChunk;
int (*datalog_mem_avail)(int32_t*) = KZOS_memAvail;

namespace {

constexpr uint32_t kMaxMemory = 0x800000;   // 8 MiB
constexpr uint32_t kKeepFree = 0x500000;    // 5 MiB stay free for the system

// The word an item reads when the application does not declare its variable (always 0).
int32_t g_absent_word = 0;

// ---- the 141 static items ----
struct StaticItem {
    // The variable is looked up under this name with the type letter of its list, so an entry has
    // to stand in the array that matches its variable's type.
    const char* name;
    const char* label;
};
// One table of items for a single group and type pair. static_list_of returns the first match, so
// a second entry with the same pair would be ignored.
struct StaticList {
    int group;   // 0 R5 .. 5 R160
    int type;    // 0 reals, 1 integers, 2 booleans
    const StaticItem* items;
    int count;
};

const StaticItem kR10Reals[] = {
    {"DATALOG_SLOW.SPEED.A_NAME", "Speed"},
    {"SPDSIG1.SPEED.A_NAME", "Speed_Sig1"},
    {"SPDSIG2.SPEED.A_NAME", "Speed_Sig2"},
    {"SPDSIG3.SPEED.A_NAME", "Speed_Sig3"},
    {"IFACE_IN_ACCEL.SS1_DERIV.A_NAME", "Speed 1 Acceleration"},
    {"IFACE_IN_ACCEL.SS2_DERIV.A_NAME", "Speed 2 Acceleration"},
    {"ACCEL_CTRL.ACCEL_PV.A_NAME", "Acceleration HSS"},
    {"SPD_CTRL.SPD_PID.PID_OPTI", "SPD_PID_out"},
    {"SPD_CTRL.SPD_TO_PID.A_SW", "Speed_HSS"},
    {"SPD_CTRL.PROC_OPTI.A_NAME", "SPD_PID_proc"},
    {"SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS", "SPD_sp"},
    {"SPD_CTRL.SP_OPTI.A_NAME", "SPD_PID_sp"},
    {"SPD_CTRL.DROOP_VAL.A_SW", "SPD_Droop_Val"},
    {"SPD_CTRL.DROOP_OPTI.A_NAME", "SPD_PID_Droop"},
    {"SPD_CTRL.QPID_STATE.OUT_1", "SPD_PID_Status"},
    {"SPD_CTRL.QPID_FAULT.OUT_1", "SPD_PID_Fault"},
    {"SPD_CTRL.QPID_ALRM.OUT_1", "SPD_PID_Alarm"},
    {"IFACE_OUT_INL.INL_PID.A_NAME", "INLET_PID"},
    {"INL_CTRL.PROC_MULT.MULTIPLY", "INLET_PID_proc"},
    {"INL_CTRL.SP.A_SW", "INLET_PID_setpt"},
    {"IFACE_OUT_EXH.EXH_PID.A_NAME", "EXH_PID_out"},
    {"EXH_CTRL.PROC_MULT.MULTIPLY", "EXH_PID_proc"},
    {"EXH_CTRL.SP.A_SW", "EXH_PID_setpt"},
    {"HP_DRIVER.S_LSS.LSS_BUS", "S_Term_S_LSS"},
    {"HP_DRIVER.HP_LSS.LSS_BUS", "HP_LSS_rlim_fdbk"},
    {"ACT_MUX.HP_DEMAND.A_NAME", "HP_DMD_out"},
    {"IFACE_OUT_EXT.EXT_PID.A_NAME", "EXT_PID_out"},
    {"EXT_CTRL.PROC_MULT.MULTIPLY", "EXT_PID_proc"},
    {"EXT_CTRL.SP.A_SW", "EXT_PID_setpt"},
    {"RATIO_LIM.FDBK_CALC.S_FDBK", "RatLim2_S_fdbk_out"},
    {"RATIO_LIM.FDBK_CALC.P_FDBK", "RatLim2_P_fdbk_out"},
    {"LP_DRIVER.LP_HSS.HSS_BUS", "HP_LSS_admiss"},
    {"LP_DRIVER.LP_LSS.LSS_BUS", "LP_HSS_extractonly"},
    {"ACT_MUX.LP_DEMAND.A_NAME", "LP_DMD_out"},
    {"IFACE_OUT_RATIO.HP_DMD.A_NAME", "RatLim2_HP_dmd_out"},
    {"IFACE_OUT_RATIO.LP_DMD.A_NAME", "RatLim2_LP_dmd_out"},
    {"RATIO_LIM.MODE_ANA.OUT_1", "RATLIM_MODE"},
    {"IFACE_OUT_EXT_DMD.DMD_SP.A_NAME", "P_DEMAND"},
    {"SPD_CTRL.P_COMP.MULTIPLY", "OPTI_SPDprop_gn"},
    {"SPD_CTRL.I_SW.A_SW", "OPTI_SPDint_gn"},
    {"SPD_CTRL.D_SW.A_SW", "OPTI_SPDsdr"},
    {"HP_DRIVER.FDBK_TO_RLIM.ZMINUS1", "HP_VlvFdbk_toRL"},
    {"LP_DRIVER.FDBK_TO_RLIM.ZMINUS1", "LP_VlvFdbk_toRL"},
    {"IFACE_OUT_RATIO.INL_TERM.A_NAME", "RatLim2_Q_in"},
    {"IFACE_OUT_RATIO.P_TERM.A_NAME", "RatLim2_P_in"},
    {"IFACE_OUT_RATIO.EXH_TERM.A_NAME", "RatLim2_R_in"},
    {"IFACE_IN_SPEED.S_FDBK.A_NAME", "Calculated_S_fdbk"},
    {"ACT_MUX.HP_DMD_COIL_A.A_NAME", "HP_DMD_Coil_A"},
    {"ACT_MUX.HP_DMD_COIL_B.A_NAME", "HP_DMD_Coil_B"},
    {"ACT_MUX.LP_DMD_COIL_A.A_NAME", "LP_DMD_Coil_A"},
    {"ACT_MUX.LP_DMD_COIL_B.A_NAME", "LP_DMD_Coil_B"},
};
const StaticItem kR10Ints[] = {
    {"SHUTDOWNS.SD_FRSTOUT.I_NAME", "First Out Shutdown"},
    {"SPD_CTRL.SPD_PID.OPTI_STATUS", "OPTISPD_Status"},
    {"SPD_CTRL.SPD_PID.OPTI_FAULT", "OPTISPD_Fault"},
    {"SPD_CTRL.SPD_PID.OPTI_ALARM", "OPTISPD_Alarm"},
    {"IFACE_OUT_RATIO.MODE.I_NAME", "Ratio Limiter Mode"},
    {"EXT_CTRL.EXT_PID.OPTI_STATUS", "OPTIEXT_Status"},
    {"EXT_CTRL.EXT_PID.OPTI_FAULT", "OPTIEXT_Fault"},
    {"EXT_CTRL.EXT_PID.OPTI_ALARM", "OPTIEXT_Alarm"},
};
const StaticItem kR10Bools[] = {
    {"DATALOG_SLOW.TURB_TRIP.B_NAME", "TRIP"},
    {"LOAD_REJECT.FORCE.LATCH_R", "Ld_Reject_Force"},
    {"SPD_CTRL.ONLINE_DYN.B_NAME", "Use_Online_Dyn"},
    {"SPD_CTRL.ENA_OPTI_TEST.B_NAME", "OPTI_Ena_QPID"},
    {"HP_DRIVER.S_LSS.SEL_1", "LSS_cntrl_Speed"},
    {"HP_DRIVER.S_LSS.SEL_2", "LSS_cntrl_Aux1"},
    {"HP_DRIVER.S_LSS.SEL_3", "LSS_cntrl_Inlet"},
    {"HP_DRIVER.S_LSS.SEL_4", "LSS_cntrl_Exhaust"},
    {"HP_DRIVER.S_LSS.SEL_5", "LSS_cntrl_Accel"},
    {"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", "HPLSS_cntrl_STerm"},
    {"IFACE_OUT_VLV.HP_LSS_SEL_2.B_NAME", "HPLSS_cntrl_VlvLim"},
    {"IFACE_OUT_VLV.HP_LSS_SEL_3.B_NAME", "HPLSS_cntrl_Manual"},
    {"IFACE_OUT_VLV.HP_LSS_SEL_4.B_NAME", "HPLSS_cntrl_LD_Reject"},
    {"IFACE_OUT_RATIO.RATIO_EN.B_NAME", "Xfer_to_Ratio"},
};
const StaticItem kR20Reals[] = {
    {"IFACE_OUT_AUX.AUX_PID.A_NAME", "AUX1_PID_out"},
    {"AUX_CTRL.PROC_MULT.MULTIPLY", "AUX1_PID_proc"},
};
const StaticItem kR20Bools[] = {
    {"BI_MUX.SPD_RAISE_CONT.B_NAME", "Speed Raise Command Contact"},
    {"BI_MUX.SPD_LWR_CONT.B_NAME", "Speed Lower Command Contact"},
    {"BI_MUX.GEN_BRKR_CONT.B_NAME", "Generator Breaker Contact"},
    {"BI_MUX.UTL_BRKR_CONT.B_NAME", "Utility Tie Breaker"},
    {"BI_MUX.OVSPD_CONT.B_NAME", "Overspeed Test Contact"},
    {"BI_MUX.EXT_RUN_CONT.B_NAME", "External Run Contact"},
    {"BI_MUX.START_PERM1_CONT.B_NAME", "Start Permissive Contact"},
    {"BI_MUX.IDLE_RATED_CONT.B_NAME", "Idle/Rated Contact"},
    {"BI_MUX.HALT_CNTIN_CONT.B_NAME", "Halt/Continue Auto Start Contac"},
    {"BI_MUX.OVRD_MPU_CONT.B_NAME", "Override MPU Fault Contact"},
    {"BI_MUX.ONLINE_DYN_CONT.B_NAME", "Select On-Line Dynamics Contact"},
    {"BI_MUX.RMT_SPD_ENBL_CONT.B_NAME", "Remote Speed Setpt Enable Contact"},
    {"BI_MUX.SYNC_ENBL_CONT.B_NAME", "Sync Enable Contact"},
    {"BI_MUX.FREQ_ARM_CONT.B_NAME", "Frequency Arm/Disarm Contact"},
    {"BI_MUX.CASC_ENBL_CONT.B_NAME", "Cascade Control Enable Contact"},
    {"BI_MUX.RMT_CASC_ENBL_CONT.B_NAME", "Remote Cascade Enable Contact"},
    {"BI_MUX.AUX_ENBL_CONT.B_NAME", "AUX Enable Contact"},
    {"BI_MUX.RMT_AUX_ENBL_CONT.B_NAME", "Remote AUX Setpt Enable Contact"},
    {"BI_MUX.VLV_LMT_OPN_CONT.B_NAME", "Valve Limiter Open Contact"},
    {"BI_MUX.VLV_LMT_CLS_CONT.B_NAME", "Valve Limiter Close Contact"},
    {"BI_MUX.CONTL_SD_CONT.B_NAME", "Controlled Shutdown Contact"},
    {"BI_MUX.FEED_FWD_ENBL_CONT.B_NAME", "Feed Forward Enable Contact"},
    {"BI_MUX.INST_MIN_CONT.B_NAME", "Instant Min Gov Speed Contact"},
    {"BI_MUX.SEL_HOT_CONT.B_NAME", "Select Hot Start Contact"},
};
const StaticItem kR40Reals[] = {
    {"CNFG_AI.AI_01.VALUE_OUT", "AI01_Val"},
    {"CNFG_AI.AI_02.VALUE_OUT", "AI02_Val"},
    {"CNFG_AI.AI_03.VALUE_OUT", "AI03_Val"},
    {"CNFG_AI.AI_04.VALUE_OUT", "AI04_Val"},
    {"CNFG_AI.AI_05.VALUE_OUT", "AI05_Val"},
    {"CNFG_AI.AI_06.VALUE_OUT", "AI06_Val"},
    {"CNFG_AI.AI_07.VALUE_OUT", "AI07_Val"},
    {"CNFG_AI.AI_08.VALUE_OUT", "AI08_Val"},
    {"CNFG_AI.AI_09.VALUE_OUT", "AI09_Val"},
    {"CNFG_AI.AI_10.VALUE_OUT", "AI10_Val"},
    {"CNFG_AI.AI_11.VALUE_OUT", "AI11_Val"},
    {"CNFG_AI.AI_12.VALUE_OUT", "AI12_Val"},
    {"SPD_CTRL.SPD_SETPT.A_NAME", "Speed_Setpt"},
    {"SPDC.SPD_REF.A_SW", "Speed_RefRamp"},
    {"IFACE_OUT_VLV.V1LMTR_VAL.A_NAME", "HPvlv_lmtr"},
    {"AI_MUX.KW_PV.A_NAME", "KW_Input"},
    {"IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME", "Sync_LS_Bias_rpm"},
    {"IFACE_OUT_VLV.LP_LMT_LAGGED.A_NAME", "LP Valve Limiter"},
};
const StaticItem kR40Ints[] = {
    {"ALM_MASTR.FIRST_OUT.I_NAME", "First Out Alarm"},
};
const StaticItem kR80Reals[] = {
    {"IFACE_OUT_CASC.CASC_PID.A_NAME", "CASC_PID_out"},
    {"CASC_CTRL.CASC_DB.A_DEADBAND", "CASCPID_proc"},
    {"CASC_CTRL.SP_MULT.MULTIPLY", "CASCPID_setpt"},
    {"AUX_CTRL.SP_MULT.MULTIPLY", "AUX1_PID_setpt"},
};
const StaticItem kR80Bools[] = {
    {"IFACE_OUT_EXT_DMD.RMT_DMD_IN_CONTROL.B_NAME", "Remote_P_in_Control"},
    {"SYNC.SYNC_ENABLED.B_NAME", "Sync Enabled Latch"},
    {"RMT_ENBL.ENABLED.LATCH_R", "Rem_Spd_setpt_ena"},
    {"LOAD_SHARE.LS_CTRL.AND", "LS Control Bias Active"},
    {"RESET.RESET.B_NAME", "Reset Command"},
    {"RATIO_ENBL.RATIO_LIM_ACTIVE.AND", "Enabling_Extraction"},
    {"EXT_ENBL.ENABLED.LATCH_R", "Extraction Enabled"},
    {"INL_ENBL.ENABLED.LATCH_R", "Inlet Control Enabled"},
    {"EXH_ENBL.ENABLED.LATCH_R", "Exhaust Control Enabled"},
    {"IFACE_OUT_EXT_DMD.RMT_DMD_ENABLED.B_NAME", "Remote_P_Enabled"},
};
const StaticItem kR160Reals[] = {
    {"CONT_MESS.CNTRL_PARAMTR.OUT_1", "In_Control_Message"},
    {"IFACE_OUT_RATIO.K1_SEL.A_NAME", "K1"},
    {"IFACE_OUT_RATIO.K2_SEL.A_NAME", "K2"},
    {"IFACE_OUT_RATIO.K3_SEL.A_NAME", "K3"},
    {"IFACE_OUT_RATIO.K4_SEL.A_NAME", "K4"},
    {"IFACE_OUT_RATIO.K5_SEL.A_NAME", "K5"},
    {"IFACE_OUT_RATIO.K6_SEL.A_NAME", "K6"},
};
const StaticItem kR160Ints[] = {
    {"CONT_MESS.CONT_PARA_INT.I_NAME", "In Control Message"},
};
const StaticItem kR160Bools[] = {
    {"DATALOG_SLOW.TURB_START.B_NAME", "Turbine Start"},
};

// The count comes from the array itself, so adding an entry to an array needs no other change
// here.
#define DLOG_LIST(g, t, a) {g, t, a, static_cast<int>(sizeof(a) / sizeof(a[0]))}
// In memory order; the lists not named here have no items.
const StaticList kStaticLists[] = {
    DLOG_LIST(1, 0, kR10Reals), DLOG_LIST(1, 1, kR10Ints),   DLOG_LIST(1, 2, kR10Bools),
    DLOG_LIST(2, 0, kR20Reals), DLOG_LIST(2, 2, kR20Bools),  DLOG_LIST(3, 0, kR40Reals),
    DLOG_LIST(3, 1, kR40Ints),  DLOG_LIST(4, 0, kR80Reals),  DLOG_LIST(4, 2, kR80Bools),
    DLOG_LIST(5, 0, kR160Reals), DLOG_LIST(5, 1, kR160Ints), DLOG_LIST(5, 2, kR160Bools),
};
#undef DLOG_LIST

// Returns null for a pair without a table, which the loader takes as an empty list. That is the
// case for all of group 0 and for the integers of groups 2 and 4.
const StaticList* static_list_of(int g, int t) {
    for (const StaticList& l : kStaticLists)
        if (l.group == g && l.type == t) return &l;
    return nullptr;
}

// Indexed by type. The same letters select the slot of a static item and are matched against the
// type of a dynamic request, so their order must agree with the type numbers in StaticList.
const char kTypeLetter[DLOG_TYPES] = {'A', 'I', 'B'};
// Sampling period of each group in milliseconds, indexed by group. Each period is twice the one
// before, which lets the rows of a faster group divide evenly into a cycle.
const int32_t kPeriod[DLOG_GROUPS] = {5, 10, 20, 40, 80, 160};

// Bounded copy of a name or label into a 61-byte field.
void copy_field(char* dest, const char* text) {
    // A null text counts as empty. At most DLOG_NAME_MAX characters are taken, and the rest of the
    // field is zeroed, so the result is always terminated and keeps no bytes of an earlier, longer
    // text.
    size_t n = 0;
    if (text != nullptr)
        while (n < DLOG_NAME_MAX && text[n] != '\0') ++n;
    std::memcpy(dest, text, n);
    std::memset(dest + n, 0, DLOG_NAME_MAX + 1 - n);
}

void report(int32_t level, const char* text) {
    KZLogMsg("%s\n", text);
    SendAppEvent(level, text);
}

// Spare words of the pins the application does not declare.
int32_t g_spare_words[64];
// The four text pins and the two timer pins use up these two arrays exactly when none is declared.
// The index is not checked, so another pin of either kind needs a larger array. The word pins
// number 54, against 64 spare words.
KzText g_spare_text[4];
TimerValue g_spare_time[2];

// Returns the application's own word when the pin exists. Otherwise it hands out the next spare
// word and advances the index, so two undeclared pins do not share storage and the logger can read
// and write through the pointer without testing it.
int32_t* word(const char* name, char type, int& spare) {
    void* p = io_find_slot(name, type);
    if (p != nullptr) return static_cast<int32_t*>(p);
    return &g_spare_words[spare++];
}
KzText* text(const char* name, int& spare) {
    void* p = io_find_slot(name, 'C');
    return p != nullptr ? static_cast<KzText*>(p) : &g_spare_text[spare++];
}
TimerValue* timer(const char* name, int& spare) {
    void* p = io_find_slot(name, 'T');
    return p != nullptr ? static_cast<TimerValue*>(p) : &g_spare_time[spare++];
}

// Gives null as long as no memory is allocated, so callers that add an offset must check first.
uint8_t* memory_start() { return static_cast<uint8_t*>(DATA_LOG_M_MEMORY_START); }

// Static and dynamic items of a list together. The layout and the capacity check both count
// through here, so they agree on how many values a row holds.
int32_t item_count(int g, int t) { return dlog_static[g][t].count + dlog_dynamic[g][t].count; }

}  // namespace

// ---- addresses of items ----

bool datalog_encode_address(const void* address, int32_t* value) {
    // An item stores its variable as a signed 32-bit distance from the section start, because a
    // full pointer may not fit in that field. A null address or a distance outside the 32-bit
    // range gives 0 and false. Callers must look at the result, since 0 is also the valid distance
    // of the section start itself.
    const intptr_t d = reinterpret_cast<intptr_t>(address) -
                       reinterpret_cast<intptr_t>(tmr_section_start());
    if (address == nullptr || d < INT32_MIN || d > INT32_MAX) {
        *value = 0;
        return false;
    }
    *value = static_cast<int32_t>(d);
    return true;
}

// Reverses datalog_encode_address. It cannot tell a failed encoding from a real one: a value of 0
// gives the section start, not null.
void* datalog_item_address(const LogConfigItem& item) {
    return static_cast<uint8_t*>(tmr_section_start()) + item.value;
}

// ---- pins ----

void datalog_bind_pins() {
    DataLogPins& p = dlog_pins;
    // The spare indices restart at 0 on each call, so binding again reuses the same spare storage
    // instead of running past its end.
    int sw = 0, st = 0, stm = 0;
    static const char* const kPrefix[3] = {"", "B_", "C_"};
    char name[96];
    // Builds the full pin name in the shared buffer and looks it up at once, so the buffer can be
    // reused for the next pin.
    auto pin = [&](const char* field, char type) {
        std::snprintf(name, sizeof name, "DATALOG_SLOW.TREND_DLOG.%s", field);
        return word(name, type, sw);
    };
    // Tests the slot directly, because the pointer bound to B_ENABLE is non-null even when the pin
    // is missing and so cannot show whether the block exists.
    p.declared = io_find_slot("DATALOG_SLOW.TREND_DLOG.B_ENABLE", 'B') != nullptr;
    p.B_ENABLE = pin("B_ENABLE", 'B');
    p.REQ_SEC = pin("REQ_SEC", 'I');
    p.CONTINUING = pin("CONTINUING", 'B');
    // The CPU A pins have names of their own; B and C use the prefixes (and short forms).
    static const char* const kCollecting[3] = {"COLLECTING", "B_COLLING", "C_COLLING"};
    static const char* const kMem[3] = {"ACTUAL_MEM", "B_ACT_MEM", "C_ACT_MEM"};
    static const char* const kCfgErr[3] = {"CFG_ERROR", "B_CFG_ERR", "C_CFG_ERR"};
    static const char* const kAna[3] = {"ANALOG_CNT", "B_ANA_CNT", "C_ANA_CNT"};
    char field[32];
    // Index 0 is CPU A, 1 is B and 2 is C. The same index picks the prefix and the irregular
    // names, so the four tables must keep that order.
    for (int c = 0; c < 3; ++c) {
        p.collecting[c] = pin(kCollecting[c], 'B');
        std::snprintf(field, sizeof field, "%sBUF_FULL", kPrefix[c]);
        p.buf_full[c] = pin(field, 'B');
        p.act_mem[c] = pin(kMem[c], 'I');
        std::snprintf(field, sizeof field, "%sMAX_SEC", kPrefix[c]);
        p.max_sec[c] = pin(field, 'I');
        std::snprintf(field, sizeof field, "%sPRINTING", kPrefix[c]);
        p.printing[c] = pin(field, 'B');
        std::snprintf(field, sizeof field, "%sP_ERROR", kPrefix[c]);
        p.p_error[c] = pin(field, 'B');
        p.cfg_err[c] = pin(kCfgErr[c], 'B');
        p.ana_cnt[c] = pin(kAna[c], 'I');
        std::snprintf(field, sizeof field, "%sBOOL_CNT", kPrefix[c]);
        p.bool_cnt[c] = pin(field, 'I');
        std::snprintf(field, sizeof field, "%sINT_CNT", kPrefix[c]);
        p.int_cnt[c] = pin(field, 'I');
        std::snprintf(name, sizeof name, "DATALOG_SLOW.TREND_DLOG.%sCFG_ID", kPrefix[c]);
        p.cfg_id[c] = text(name, st);
    }
    p.STARTED = pin("STARTED", 'B');
    p.RUN_REQ = pin("RUN_REQ", 'B');
    p.COLLECT_REQ = pin("COLLECT_REQ", 'B');
    p.OWN_COLLECTING = pin("OWN_COLLECTING", 'B');
    p.OWN_BUF_FULL = pin("OWN_BUF_FULL", 'B');
    p.OWN_PRINTING = pin("OWN_PRINTING", 'B');
    p.OWN_P_ERROR = pin("OWN_P_ERROR", 'B');
    p.OWN_CFG_ERR = pin("OWN_CFG_ERR", 'B');
    p.OWN_ACT_MEM = pin("OWN_ACT_MEM", 'I');
    p.OWN_MAX_SEC = pin("OWN_MAX_SEC", 'I');
    p.OWN_ANA_CNT = pin("OWN_ANA_CNT", 'I');
    p.OWN_BOOL_CNT = pin("OWN_BOOL_CNT", 'I');
    p.OWN_INT_CNT = pin("OWN_INT_CNT", 'I');
    p.SAMPLE_MS = pin("SAMPLE_MS", 'I');
    p.OWN_CFG_ID = text("DATALOG_SLOW.TREND_DLOG.OWN_CFG_ID", st);
    p.LOG_TIME = timer("DATALOG_SLOW.TREND_DLOG.LOG_TIME", stm);
    p.start = word("DATALOG_SLOW.EVENT_STRT.OR", 'B', sw);
    p.stop = word("DATALOG_SLOW.EVENT_STP.OR", 'B', sw);
    p.print = word("DATALOG_SLOW.PRINT.OR", 'B', sw);
    p.abort_print = word("DATALOG_SLOW.STOP_PRT.OR", 'B', sw);
    p.file_number = word("DATALOG_SLOW.CNTATOI.OUT_1", 'I', sw);
    p.contin = word("DATALOG_SLOW.CONTIN.B_SW", 'B', sw);
    p.min_intvl = word("DATALOG_SLOW.MININTVL.I_SW", 'I', sw);
    p.rtclock = timer("CHASSIS.RTCLOCK.T_3_RM", stm);
    // Spare words stand for undeclared pins: they start at 0, so the logger stays disabled.
    std::memset(g_spare_words, 0, sizeof g_spare_words);
    std::memset(g_spare_text, 0, sizeof g_spare_text);
    std::memset(g_spare_time, 0, sizeof g_spare_time);
}

// ---- memory and static items ----

uint32_t DataLogMemorySize(int32_t max_chunk, int avail_result, int32_t free_bytes) {
    // Works out how much to take so that 5 MiB stay free. With 13 MiB free and an 8 MiB chunk,
    // exactly 5 MiB remain and the full 8 MiB are used. With 10 MiB free only 2 MiB would remain,
    // so the size drops to 10 - 5 = 5 MiB.
    uint32_t size = static_cast<uint32_t>(max_chunk);
    if (size > kMaxMemory) size = kMaxMemory;
    // A non-zero result means the free amount is not known, so nothing is taken at all.
    if (avail_result != 0) return 0;
    const uint32_t f = static_cast<uint32_t>(free_bytes);
    // The comparison is unsigned. When less than 5 MiB are free in total, the subtraction f -
    // kKeepFree would wrap to a huge size, so that case yields 0 instead.
    if (f - size <= kKeepFree - 1) size = f <= kKeepFree - 1 ? 0 : f - kKeepFree;
    return size;
}

// n is the total number of items wanted, not the number to be added. On failure it logs the error,
// sends an event and marks the start-up as failed, so it should be asked only about items that are
// really needed.
int verifyItemsFit(int32_t n) {
    if (maxItemsInConfiguration >= n) return 1;
    KZLogMsg("FATAL ERROR: Not Enough RAM available for DataLogM block values.\n");
    SendAppEvent(6, "FATAL ERROR: Not Enough RAM available for DataLogM block values");
    // The start-up counts as failed (init_application turns a start failure into its result).
    ApplicationInitedOK = -1;
    ++RgStartFailures;
    return 0;
}

void LoadStaticDATA_LOG_M_Configuration() {
    // The pins must be bound before anything else, because the steps below write results through
    // them.
    datalog_bind_pins();
    for (int g = 0; g < DLOG_GROUPS; ++g)
        for (int t = 0; t < DLOG_TYPES; ++t) {
            dlog_static[g][t] = {};
            dlog_dynamic[g][t] = {};
            dlog_ring[g][t] = {};
        }
    // Null pointers and a capacity of 0 are what later calls see if this function returns early.
    // AddToConfiguration then rejects requests, and configure_Log_Dataspace refuses to collect.
    pDynamicCfgStart = pDynamicCfgEnd = pToAddCfgStart = pToAddCfgEnd = nullptr;
    maxItemsInConfiguration = 0;
    datalog_static_unresolved = 0;

    DATA_LOG_M_MEMORY_START = nullptr;
    int32_t free_bytes = 0;
    const int avail = datalog_mem_avail(&free_bytes);
    const uint32_t size = DataLogMemorySize(datalog_find_max_chunk(), avail, free_bytes);
    DATA_LOG_M_MEMORY_SIZE = 0;
    if (size != 0) {
        *dlog_pins.OWN_ACT_MEM = static_cast<int32_t>(size / 0x100000);
        DATA_LOG_M_MEMORY_START = KZOS_GetMem(size);
    }
    if (DATA_LOG_M_MEMORY_START == nullptr) {
        KZLogMsg("Not Enough RAM available for DATA_LOG_M block.\n");
        SendAppEvent(3, "Not Enough RAM available for DATA_LOG_M block");
        return;
    }
    DATA_LOG_M_MEMORY_SIZE = size;
    zero_mem(DATA_LOG_M_MEMORY_START, static_cast<int>(size));
    // The divisor gives the items half of the block: 8 MiB allow 32768 items, which comes to 128
    // bytes for each in the lower 4 MiB.
    maxItemsInConfiguration = static_cast<int32_t>(size / 256);

    // The static items, list after list in memory order; a list without items points where
    // the next list begins. The room is checked before an item is written.
    LogConfigItem* next = reinterpret_cast<LogConfigItem*>(memory_start());
    int32_t k = 0;
    for (int g = 0; g < DLOG_GROUPS; ++g) {
        for (int t = 0; t < DLOG_TYPES; ++t) {
            // Set before the test for an empty list, so that a list without items still has a
            // valid position and a count of 0.
            dlog_static[g][t].first = next;
            const StaticList* l = static_list_of(g, t);
            if (l == nullptr) continue;
            for (int i = 0; i < l->count; ++i) {
                if (verifyItemsFit(k + 1) == 0) return;
                LogConfigItem& item = *next++;
                ++k;
                // The declared slots are tried first, then the debug address lookup, whose result
                // counts only when it returns 1.
                void* address = io_find_slot(l->items[i].name, kTypeLetter[t]);
                if (address == nullptr) {
                    char type = kTypeLetter[t];
                    const char* grp = nullptr;
                    if (get_dbug_address(l->items[i].name, &type, 0, &address, &grp) != 1)
                        address = nullptr;
                }
                if (address == nullptr || !datalog_encode_address(address, &item.value)) {
                    // An unresolved item keeps its place and reads a constant 0. Dropping it would
                    // shift the items behind it and make the list shorter than its table.
                    datalog_encode_address(&g_absent_word, &item.value);
                    ++datalog_static_unresolved;
                }
                copy_field(item.name, l->items[i].name);
                copy_field(item.label, l->items[i].label);
            }
            // The count is set only once the whole list is written. If the room runs out midway,
            // the unfinished list stays at 0 and its partial items are not used.
            dlog_static[g][t].count = l->count;
        }
    }
    // The dynamic items begin right behind the last static one. This must come before
    // InitConfiguration, which copies the start into pDynamicCfgEnd.
    pDynamicCfgStart = reinterpret_cast<uint8_t*>(next);
    InitConfiguration();
    iLoadedConfigurationDate = 0;   // no dynamic items: the file is read at the first start
    *dlog_pins.OWN_COLLECTING = 0;
    *dlog_pins.COLLECT_REQ = 0;
}

void UpdateStaticDATA_LOG_M_Names() {
    // Only the labels are written again; the names and addresses stay as loaded. The loop is also
    // bounded by list.count, so a list that was not loaded is left alone and its null pointer is
    // not followed.
    for (const StaticList& l : kStaticLists) {
        const DlogList& list = dlog_static[l.group][l.type];
        for (int i = 0; i < list.count && i < l.count; ++i) copy_field(list.first[i].label, l.items[i].label);
    }
}

int InitConfiguration() {
    // Drops the dynamic items and the state of the configuration reader but keeps the static
    // items. The old dynamic items are not erased; moving pDynamicCfgEnd back lets the next ones
    // overwrite them.
    szReadBuffer[0] = '\0';
    iReadBufferCur = 0;
    iReadBufferEnd = 0;
    cfgErrorReported = 0;
    *dlog_pins.OWN_CFG_ERR = 0;
    kz_text_store(*dlog_pins.OWN_CFG_ID, "");
    uint8_t* base = memory_start();
    // The requests start at the middle of the block, just above the part reserved for items, so
    // turning requests into items does not overwrite requests that are still waiting.
    pToAddCfgStart = pToAddCfgEnd = base != nullptr ? base + DATA_LOG_M_MEMORY_SIZE / 2 : nullptr;
    pDynamicCfgEnd = pDynamicCfgStart;
    for (int g = 0; g < DLOG_GROUPS; ++g)
        for (int t = 0; t < DLOG_TYPES; ++t) dlog_dynamic[g][t] = {};
    return 0;
}

int ReportIfDuplicate(const LogConfigItem* first, const LogConfigItem* last, const char* name,
                      int code) {
    // The end is exclusive, so a caller can pass the new item itself as last and it is not
    // compared with itself. A null or empty range reports nothing, and the search stops at the
    // first match, giving one report per call.
    for (const LogConfigItem* it = first; it != nullptr && it < last; ++it) {
        if (std::strcmp(it->name, name) == 0) {
            ReportCfgFileError(code, name);
            return 1;
        }
    }
    return 0;
}

int AddToConfiguration(const ValCfgRequest& request) {
    // Items may fill only the lower half of the memory: the requests lie in the upper half.
    int32_t items = 0;
    for (int g = 0; g < DLOG_GROUPS; ++g)
        for (int t = 0; t < DLOG_TYPES; ++t) items += item_count(g, t);
    // Static items count against the limit too. The test asks for room for one more item before
    // anything is written, and a null end means there is no place for items at all.
    if (pDynamicCfgEnd == nullptr || items + 1 > maxItemsInConfiguration) {
        ReportCfgFileError(-10, request.name);
        return 0;
    }
    LogConfigItem* item = reinterpret_cast<LogConfigItem*>(pDynamicCfgEnd);
    item->value = request.value;
    copy_field(item->name, request.name);
    copy_field(item->label, request.label);

    // Requests number their groups the other way round: 8 is the 5 ms group (index 0), 7 the 10 ms
    // group, and so on down to 3, the 160 ms group (index 5).
    const int g = 8 - request.group;
    int t = -1;
    for (int i = 0; i < DLOG_TYPES; ++i)
        if (request.type == kTypeLetter[i]) t = i;
    if (g >= 0 && g < DLOG_GROUPS && t >= 0) {
        DlogList& list = dlog_dynamic[g][t];
        // The list is only this first position and a count, so requests of the same group and type
        // must arrive one after another. An item of another list between them would be counted as
        // part of this one.
        if (list.first == nullptr) list.first = item;
        ++list.count;
        // A duplicate is reported but still kept and counted. The static list is searched only
        // when the dynamic one has no match, so an item gives at most one of the codes -9 and -8.
        if (ReportIfDuplicate(list.first, item, item->name, -9) == 0) {
            const DlogList& s = dlog_static[g][t];
            ReportIfDuplicate(s.first, s.first + s.count, item->name, -8);
        }
    }
    pDynamicCfgEnd += DLOG_ITEM_BYTES;
    return 1;
}

// ---- sample interval and layout ----

int32_t datalog_choose_sample_ms(int32_t m, int32_t previous) {
    // Rounds the wanted interval up to a step the groups can share. Zero and negative values give
    // 5, 7 gives 10, and above 160 it goes to the next multiple of 160: 200 becomes (200 + 159) /
    // 160 * 160 = 320.
    static const int32_t kSteps[] = {5, 10, 20, 40, 80, 160};
    for (int32_t s : kSteps)
        if (m <= s) return s;
    // Rounding up this close to the top of the range would overflow, so the earlier interval is
    // kept.
    if (m > INT32_MAX - 160) return previous;
    return (m + 159) / 160 * 160;
}

int32_t ActualSampleRate(int32_t p) {
    const int32_t s = *dlog_pins.SAMPLE_MS;
    // A group cannot be sampled more often than the logger runs. A period at or above the interval
    // stays as it is, and a period of 0 or less must leave here, because the loop below would not
    // reach the interval with it.
    if (p <= 0 || p >= s) return p;
    // Finds the smallest multiple of the period that reaches the interval. With an interval of 20,
    // a period of 5 gives 4 * 5 = 20. The 64-bit counter keeps the product from overflowing.
    int64_t k = 2;
    while (k * p < s) ++k;
    return static_cast<int32_t>(k * p);
}

int32_t computeNumVariables() {
    int32_t n = 0;
    for (int g = 0; g < DLOG_GROUPS; ++g)
        for (int t = 0; t < DLOG_TYPES; ++t) n += item_count(g, t);
    return n;
}

namespace {

// Every ring empty at the first free byte after the items: nothing is sampled or printed.
void empty_rings() {
    // All four ring pointers are equal, so each ring has no length. The pointers still lie inside
    // the data-log memory, so pDynamicCfgEnd must not be null here.
    for (int g = 0; g < DLOG_GROUPS; ++g)
        for (int t = 0; t < DLOG_TYPES; ++t)
            dlog_ring[g][t] = {pDynamicCfgEnd, pDynamicCfgEnd, pDynamicCfgEnd, pDynamicCfgEnd};
    numBytesPerCycle = 0;
    DataLogMDataSpace = 0;
    *dlog_pins.OWN_MAX_SEC = 0;
}

}  // namespace

int configure_Log_Dataspace() {
    DataLogPins& p = dlog_pins;
    *p.SAMPLE_MS = datalog_choose_sample_ms(*p.min_intvl, *p.SAMPLE_MS);
    if (DATA_LOG_M_MEMORY_START == nullptr || pDynamicCfgEnd == nullptr) {
        report(3, "DATA_LOG_M collection refused: no data-log memory");
        return 0;
    }
    UpdateStaticDATA_LOG_M_Names();
    // The item counts and pDynamicCfgEnd are used only after this call, because the dynamic items
    // come in with it and both can change.
    readDynamicConfiguration();
    *p.CONTINUING = *p.contin != 0 ? 1 : 0;
    RequestDatalogPrintOnMFT = 0;
    DatalogPrintRequested = 0;
    ContinuousDatalogCollectSection = 1;
    ContinuousDatalogPrintSection = 0;
    *p.LOG_TIME = {0, 0};

    // SAMPLE_MS must already hold the new interval, since ActualSampleRate reads it. One cycle is
    // the time in which every group is sampled a whole number of times: 160 ms for intervals up to
    // 160, otherwise the interval itself.
    const int32_t cycle_ms = ActualSampleRate(160);
    int32_t ratio[DLOG_GROUPS];
    int64_t per_cycle = 0;
    for (int g = 0; g < DLOG_GROUPS; ++g) {
        // Rows the group adds in one cycle. At an interval of 5 ms the ratios are 32, 16, 8, 4, 2
        // and 1. At 40 ms the first four groups all run every 40 ms, giving 4, 4, 4, 4, 2 and 1.
        ratio[g] = cycle_ms / ActualSampleRate(kPeriod[g]);
        // A boolean takes one byte in a row, integers and reals four. The static items alone give
        // the 10 ms group 14 + 4 * 8 + 4 * 51 = 250 bytes, or 4000 bytes a cycle at a ratio of 16.
        const int64_t row = item_count(g, 2) + 4 * int64_t{item_count(g, 1)} + 4 * int64_t{item_count(g, 0)};
        per_cycle += ratio[g] * row;
    }
    DataLogMConfigureSpace = static_cast<int32_t>(pDynamicCfgEnd - memory_start());
    const int64_t size = DATA_LOG_M_MEMORY_SIZE;
    // One cycle is held back as spare room behind the rings. With 1000000 bytes left and 4645
    // bytes a cycle, 215 cycles fit and 214 are used. Without any items the division is skipped
    // and the rings simply end up empty.
    int64_t cycles = per_cycle == 0 ? 0 : (size - DataLogMConfigureSpace) / per_cycle - 1;
    if (per_cycle > 0 && cycles < 1) {
        // Fewer than one cycle would leave rings that a single row overfills.
        empty_rings();
        report(3, "DATA_LOG_M collection refused: data-log memory too small for the configured items");
        return 0;
    }
    numBytesPerCycle = static_cast<int32_t>(per_cycle);
    const int64_t req = *p.REQ_SEC;
    // A requested time shortens the log only if it is below what the memory holds. Two cycles are
    // added so that rounding down cannot cut the request short: 10 s at 160 ms gives (320 + 10000)
    // / 160 = 64 cycles, or 10.24 s.
    if (req > 0 && req < cycles * cycle_ms / 1000) cycles = (2 * int64_t{cycle_ms} + 1000 * req) / cycle_ms;
    DataLogMDataSpace = static_cast<int32_t>(per_cycle * (cycles + 1));
    // The reported time includes the spare cycle and is cut to whole seconds: 214 cycles of 160 ms
    // give 215 * 0.16 = 34.4, reported as 34.
    const float secs = static_cast<float>(cycles + 1) * static_cast<float>(cycle_ms) / 1000.0f;
    *p.OWN_MAX_SEC = static_cast<int32_t>(secs);
    if (*p.CONTINUING != 0) {
        *p.OWN_MAX_SEC /= 2;
        KZOS_CreateDirectory("RamLog");
    }
    *p.OWN_BUF_FULL = 0;

    uint8_t* at = pDynamicCfgEnd;
    const int64_t half = cycles / 2;
    // Types form the outer loop, so all four-byte values come before the one-byte booleans. With
    // the loops swapped, an odd number of boolean bytes would leave the next group's reals
    // misaligned.
    for (int t = 0; t < DLOG_TYPES; ++t) {
        const int64_t w = t == 2 ? 1 : 4;
        for (int g = 0; g < DLOG_GROUPS; ++g) {
            const int64_t n = item_count(g, t);
            DlogRing& r = dlog_ring[g][t];
            r.begin = r.cur = at;
            // Both limits are whole multiples of a row, so no row straddles the middle or the end.
            // For the 51 static reals of the 10 ms group, a ratio of 16 and 214 cycles, the middle
            // lies 16 * 107 * 51 * 4 = 349248 bytes in and the end 698496. An odd cycle count
            // makes the second half one cycle longer.
            r.middle = at + ratio[g] * half * n * w;
            r.end = at + ratio[g] * cycles * n * w;
            at = r.end;
        }
    }
    DataLog_R5Cycle = DataLog_R10Cycle = DataLog_R20Cycle = DataLog_R40Cycle = DataLog_R80Cycle =
        DataLog_R160Cycle = *p.SAMPLE_MS;
    int32_t n[DLOG_TYPES] = {};
    for (int g = 0; g < DLOG_GROUPS; ++g)
        for (int t = 0; t < DLOG_TYPES; ++t) n[t] += item_count(g, t);
    *p.OWN_ANA_CNT = n[0];
    *p.OWN_INT_CNT = n[1];
    *p.OWN_BOOL_CNT = n[2];
    return 1;
}
