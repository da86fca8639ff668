// Contact function multiplexers: each contact's final signal goes to the output of its function
// number; a function that no contact carries keeps its default. Sources in a fixed order, so
// that of two contacts with one function the later wins.
#include <array>

#include "appgen/sheets/BI_MUX.h"
#include "appgen/sheets/CNFG_BI.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::BI_MUX {

namespace {

constexpr int kFunctions = 110, kNodeContacts = 16;
constexpr int kContacts = static_cast<int>(kLocalContacts.size());

// Output tables in function order: entry f - 1 is OUT_f.
int32_t* const kContOut[kFunctions] = {
    CONT_MUX::OUT_1.addr(), CONT_MUX::OUT_2.addr(), CONT_MUX::OUT_3.addr(), CONT_MUX::OUT_4.addr(), CONT_MUX::OUT_5.addr(),
    CONT_MUX::OUT_6.addr(), CONT_MUX::OUT_7.addr(), CONT_MUX::OUT_8.addr(), CONT_MUX::OUT_9.addr(), CONT_MUX::OUT_10.addr(),
    CONT_MUX::OUT_11.addr(), CONT_MUX::OUT_12.addr(), CONT_MUX::OUT_13.addr(), CONT_MUX::OUT_14.addr(), CONT_MUX::OUT_15.addr(),
    CONT_MUX::OUT_16.addr(), CONT_MUX::OUT_17.addr(), CONT_MUX::OUT_18.addr(), CONT_MUX::OUT_19.addr(), CONT_MUX::OUT_20.addr(),
    CONT_MUX::OUT_21.addr(), CONT_MUX::OUT_22.addr(), CONT_MUX::OUT_23.addr(), CONT_MUX::OUT_24.addr(), CONT_MUX::OUT_25.addr(),
    CONT_MUX::OUT_26.addr(), CONT_MUX::OUT_27.addr(), CONT_MUX::OUT_28.addr(), CONT_MUX::OUT_29.addr(), CONT_MUX::OUT_30.addr(),
    CONT_MUX::OUT_31.addr(), CONT_MUX::OUT_32.addr(), CONT_MUX::OUT_33.addr(), CONT_MUX::OUT_34.addr(), CONT_MUX::OUT_35.addr(),
    CONT_MUX::OUT_36.addr(), CONT_MUX::OUT_37.addr(), CONT_MUX::OUT_38.addr(), CONT_MUX::OUT_39.addr(), CONT_MUX::OUT_40.addr(),
    CONT_MUX::OUT_41.addr(), CONT_MUX::OUT_42.addr(), CONT_MUX::OUT_43.addr(), CONT_MUX::OUT_44.addr(), CONT_MUX::OUT_45.addr(),
    CONT_MUX::OUT_46.addr(), CONT_MUX::OUT_47.addr(), CONT_MUX::OUT_48.addr(), CONT_MUX::OUT_49.addr(), CONT_MUX::OUT_50.addr(),
    CONT_MUX::OUT_51.addr(), CONT_MUX::OUT_52.addr(), CONT_MUX::OUT_53.addr(), CONT_MUX::OUT_54.addr(), CONT_MUX::OUT_55.addr(),
    CONT_MUX::OUT_56.addr(), CONT_MUX::OUT_57.addr(), CONT_MUX::OUT_58.addr(), CONT_MUX::OUT_59.addr(), CONT_MUX::OUT_60.addr(),
    CONT_MUX::OUT_61.addr(), CONT_MUX::OUT_62.addr(), CONT_MUX::OUT_63.addr(), CONT_MUX::OUT_64.addr(), CONT_MUX::OUT_65.addr(),
    CONT_MUX::OUT_66.addr(), CONT_MUX::OUT_67.addr(), CONT_MUX::OUT_68.addr(), CONT_MUX::OUT_69.addr(), CONT_MUX::OUT_70.addr(),
    CONT_MUX::OUT_71.addr(), CONT_MUX::OUT_72.addr(), CONT_MUX::OUT_73.addr(), CONT_MUX::OUT_74.addr(), CONT_MUX::OUT_75.addr(),
    CONT_MUX::OUT_76.addr(), CONT_MUX::OUT_77.addr(), CONT_MUX::OUT_78.addr(), CONT_MUX::OUT_79.addr(), CONT_MUX::OUT_80.addr(),
    CONT_MUX::OUT_81.addr(), CONT_MUX::OUT_82.addr(), CONT_MUX::OUT_83.addr(), CONT_MUX::OUT_84.addr(), CONT_MUX::OUT_85.addr(),
    CONT_MUX::OUT_86.addr(), CONT_MUX::OUT_87.addr(), CONT_MUX::OUT_88.addr(), CONT_MUX::OUT_89.addr(), CONT_MUX::OUT_90.addr(),
    CONT_MUX::OUT_91.addr(), CONT_MUX::OUT_92.addr(), CONT_MUX::OUT_93.addr(), CONT_MUX::OUT_94.addr(), CONT_MUX::OUT_95.addr(),
    CONT_MUX::OUT_96.addr(), CONT_MUX::OUT_97.addr(), CONT_MUX::OUT_98.addr(), CONT_MUX::OUT_99.addr(), CONT_MUX::OUT_100.addr(),
    CONT_MUX::OUT_101.addr(), CONT_MUX::OUT_102.addr(), CONT_MUX::OUT_103.addr(), CONT_MUX::OUT_104.addr(), CONT_MUX::OUT_105.addr(),
    CONT_MUX::OUT_106.addr(), CONT_MUX::OUT_107.addr(), CONT_MUX::OUT_108.addr(), CONT_MUX::OUT_109.addr(), CONT_MUX::OUT_110.addr(),
};
int32_t* const kUsedOut[kFunctions] = {
    BI_FUNC_USED::OUT_1.addr(), BI_FUNC_USED::OUT_2.addr(), BI_FUNC_USED::OUT_3.addr(), BI_FUNC_USED::OUT_4.addr(), BI_FUNC_USED::OUT_5.addr(),
    BI_FUNC_USED::OUT_6.addr(), BI_FUNC_USED::OUT_7.addr(), BI_FUNC_USED::OUT_8.addr(), BI_FUNC_USED::OUT_9.addr(), BI_FUNC_USED::OUT_10.addr(),
    BI_FUNC_USED::OUT_11.addr(), BI_FUNC_USED::OUT_12.addr(), BI_FUNC_USED::OUT_13.addr(), BI_FUNC_USED::OUT_14.addr(), BI_FUNC_USED::OUT_15.addr(),
    BI_FUNC_USED::OUT_16.addr(), BI_FUNC_USED::OUT_17.addr(), BI_FUNC_USED::OUT_18.addr(), BI_FUNC_USED::OUT_19.addr(), BI_FUNC_USED::OUT_20.addr(),
    BI_FUNC_USED::OUT_21.addr(), BI_FUNC_USED::OUT_22.addr(), BI_FUNC_USED::OUT_23.addr(), BI_FUNC_USED::OUT_24.addr(), BI_FUNC_USED::OUT_25.addr(),
    BI_FUNC_USED::OUT_26.addr(), BI_FUNC_USED::OUT_27.addr(), BI_FUNC_USED::OUT_28.addr(), BI_FUNC_USED::OUT_29.addr(), BI_FUNC_USED::OUT_30.addr(),
    BI_FUNC_USED::OUT_31.addr(), BI_FUNC_USED::OUT_32.addr(), BI_FUNC_USED::OUT_33.addr(), BI_FUNC_USED::OUT_34.addr(), BI_FUNC_USED::OUT_35.addr(),
    BI_FUNC_USED::OUT_36.addr(), BI_FUNC_USED::OUT_37.addr(), BI_FUNC_USED::OUT_38.addr(), BI_FUNC_USED::OUT_39.addr(), BI_FUNC_USED::OUT_40.addr(),
    BI_FUNC_USED::OUT_41.addr(), BI_FUNC_USED::OUT_42.addr(), BI_FUNC_USED::OUT_43.addr(), BI_FUNC_USED::OUT_44.addr(), BI_FUNC_USED::OUT_45.addr(),
    BI_FUNC_USED::OUT_46.addr(), BI_FUNC_USED::OUT_47.addr(), BI_FUNC_USED::OUT_48.addr(), BI_FUNC_USED::OUT_49.addr(), BI_FUNC_USED::OUT_50.addr(),
    BI_FUNC_USED::OUT_51.addr(), BI_FUNC_USED::OUT_52.addr(), BI_FUNC_USED::OUT_53.addr(), BI_FUNC_USED::OUT_54.addr(), BI_FUNC_USED::OUT_55.addr(),
    BI_FUNC_USED::OUT_56.addr(), BI_FUNC_USED::OUT_57.addr(), BI_FUNC_USED::OUT_58.addr(), BI_FUNC_USED::OUT_59.addr(), BI_FUNC_USED::OUT_60.addr(),
    BI_FUNC_USED::OUT_61.addr(), BI_FUNC_USED::OUT_62.addr(), BI_FUNC_USED::OUT_63.addr(), BI_FUNC_USED::OUT_64.addr(), BI_FUNC_USED::OUT_65.addr(),
    BI_FUNC_USED::OUT_66.addr(), BI_FUNC_USED::OUT_67.addr(), BI_FUNC_USED::OUT_68.addr(), BI_FUNC_USED::OUT_69.addr(), BI_FUNC_USED::OUT_70.addr(),
    BI_FUNC_USED::OUT_71.addr(), BI_FUNC_USED::OUT_72.addr(), BI_FUNC_USED::OUT_73.addr(), BI_FUNC_USED::OUT_74.addr(), BI_FUNC_USED::OUT_75.addr(),
    BI_FUNC_USED::OUT_76.addr(), BI_FUNC_USED::OUT_77.addr(), BI_FUNC_USED::OUT_78.addr(), BI_FUNC_USED::OUT_79.addr(), BI_FUNC_USED::OUT_80.addr(),
    BI_FUNC_USED::OUT_81.addr(), BI_FUNC_USED::OUT_82.addr(), BI_FUNC_USED::OUT_83.addr(), BI_FUNC_USED::OUT_84.addr(), BI_FUNC_USED::OUT_85.addr(),
    BI_FUNC_USED::OUT_86.addr(), BI_FUNC_USED::OUT_87.addr(), BI_FUNC_USED::OUT_88.addr(), BI_FUNC_USED::OUT_89.addr(), BI_FUNC_USED::OUT_90.addr(),
    BI_FUNC_USED::OUT_91.addr(), BI_FUNC_USED::OUT_92.addr(), BI_FUNC_USED::OUT_93.addr(), BI_FUNC_USED::OUT_94.addr(), BI_FUNC_USED::OUT_95.addr(),
    BI_FUNC_USED::OUT_96.addr(), BI_FUNC_USED::OUT_97.addr(), BI_FUNC_USED::OUT_98.addr(), BI_FUNC_USED::OUT_99.addr(), BI_FUNC_USED::OUT_100.addr(),
    BI_FUNC_USED::OUT_101.addr(), BI_FUNC_USED::OUT_102.addr(), BI_FUNC_USED::OUT_103.addr(), BI_FUNC_USED::OUT_104.addr(), BI_FUNC_USED::OUT_105.addr(),
    BI_FUNC_USED::OUT_106.addr(), BI_FUNC_USED::OUT_107.addr(), BI_FUNC_USED::OUT_108.addr(), BI_FUNC_USED::OUT_109.addr(), BI_FUNC_USED::OUT_110.addr(),
};

}  // namespace

void contacts_mux() {
    std::array<int32_t, kFunctions> dflt{};
    dflt[8] = CONT_MUX::DFLT_9.raw();
    dflt[25] = CONT_MUX::DFLT_26.raw();
    dflt[26] = CONT_MUX::DFLT_27.raw();
    dflt[27] = CONT_MUX::DFLT_28.raw();
    dflt[32] = CONT_MUX::DFLT_33.raw();
    dflt[33] = CONT_MUX::DFLT_34.raw();
    dflt[34] = CONT_MUX::DFLT_35.raw();
    dflt[35] = CONT_MUX::DFLT_36.raw();
    dflt[36] = CONT_MUX::DFLT_37.raw();
    dflt[37] = CONT_MUX::DFLT_38.raw();
    dflt[38] = CONT_MUX::DFLT_39.raw();
    dflt[39] = CONT_MUX::DFLT_40.raw();
    dflt[40] = CONT_MUX::DFLT_41.raw();
    dflt[41] = CONT_MUX::DFLT_42.raw();
    dflt[42] = CONT_MUX::DFLT_43.raw();
    dflt[43] = CONT_MUX::DFLT_44.raw();
    dflt[44] = CONT_MUX::DFLT_45.raw();
    dflt[45] = CONT_MUX::DFLT_46.raw();
    dflt[46] = CONT_MUX::DFLT_47.raw();
    dflt[47] = CONT_MUX::DFLT_48.raw();
    dflt[48] = CONT_MUX::DFLT_49.raw();
    dflt[49] = CONT_MUX::DFLT_50.raw();
    dflt[80] = CONT_MUX::DFLT_81.raw();
    dflt[81] = CONT_MUX::DFLT_82.raw();
    dflt[82] = CONT_MUX::DFLT_83.raw();
    dflt[83] = CONT_MUX::DFLT_84.raw();
    std::array<int32_t, 1 + kContacts + kNodeContacts> value{}, function{};
    value[0] = rd::R20::CNFG_DI01::DI01_VAL::B_NAME.raw();
    function[0] = CONT_MUX::SEL_1.get();
    for (int k = 0; k < kContacts; ++k) {
        value[1 + k] = kLocalContacts[k]->rd___ub__BI_SIGNAL__B_NAME.raw();
        function[1 + k] = kLocalContacts[k]->rd___ub__FUNCT_INT__I_NAME.get();
    }
    namespace node = rd::R20::VTRX_OUTS;
    const BoolIn node_value[kNodeContacts] = {
        node::JV_BINS::LIST_1, node::JV_BINS::LIST_2, node::JV_BINS::LIST_3, node::JV_BINS::LIST_4, node::JV_BINS::LIST_5, node::JV_BINS::LIST_6, node::JV_BINS::LIST_7, node::JV_BINS::LIST_8,
        node::JV_BINS::LIST_9, node::JV_BINS::LIST_10, node::JV_BINS::LIST_11, node::JV_BINS::LIST_12, node::JV_BINS::LIST_13, node::JV_BINS::LIST_14, node::JV_BINS::LIST_15, node::JV_BINS::LIST_16};
    const IntIn node_function[kNodeContacts] = {
        node::JV_BINS_FUN::LIST_1, node::JV_BINS_FUN::LIST_2, node::JV_BINS_FUN::LIST_3, node::JV_BINS_FUN::LIST_4, node::JV_BINS_FUN::LIST_5, node::JV_BINS_FUN::LIST_6, node::JV_BINS_FUN::LIST_7, node::JV_BINS_FUN::LIST_8,
        node::JV_BINS_FUN::LIST_9, node::JV_BINS_FUN::LIST_10, node::JV_BINS_FUN::LIST_11, node::JV_BINS_FUN::LIST_12, node::JV_BINS_FUN::LIST_13, node::JV_BINS_FUN::LIST_14, node::JV_BINS_FUN::LIST_15, node::JV_BINS_FUN::LIST_16};
    for (int k = 0; k < kNodeContacts; ++k) {
        value[1 + kContacts + k] = node_value[k].raw();
        function[1 + kContacts + k] = node_function[k].get();
    }
    blk::demux<int32_t>(kContOut, dflt, value, function);
}

void contacts_used() {
    std::array<int32_t, 1 + kContacts + kNodeContacts> function{};
    function[0] = BI_FUNC_USED::SEL_1.get();
    for (int k = 0; k < kContacts; ++k) function[1 + k] = kLocalContacts[k]->FUNCT_INT.I_NAME.get();
    namespace node = rd::R160::VTRX_OUTS;
    const IntIn node_function[kNodeContacts] = {
        node::JV_BINS_FUN::LIST_1, node::JV_BINS_FUN::LIST_2, node::JV_BINS_FUN::LIST_3, node::JV_BINS_FUN::LIST_4, node::JV_BINS_FUN::LIST_5, node::JV_BINS_FUN::LIST_6, node::JV_BINS_FUN::LIST_7, node::JV_BINS_FUN::LIST_8,
        node::JV_BINS_FUN::LIST_9, node::JV_BINS_FUN::LIST_10, node::JV_BINS_FUN::LIST_11, node::JV_BINS_FUN::LIST_12, node::JV_BINS_FUN::LIST_13, node::JV_BINS_FUN::LIST_14, node::JV_BINS_FUN::LIST_15, node::JV_BINS_FUN::LIST_16};
    for (int k = 0; k < kNodeContacts; ++k) function[1 + kContacts + k] = node_function[k].get();
    blk::decode(kUsedOut, function);
}

void contacts_names_9() {
    GEN_BRKR_CONT::B_NAME.set(CONT_MUX::OUT_5.get());
    UTL_BRKR_CONT::B_NAME.set(CONT_MUX::OUT_6.get());
    IFACE_IN_AUX::GEN_BRKR::B_NAME.set(GEN_BRKR_CONT::B_NAME.get());
    IFACE_IN_AUX::UTIL_TIE::B_NAME.set(UTL_BRKR_CONT::B_NAME.get());
}

void contacts_names_10() {
    AUX_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_24.get());
    AUX_LWR_CONT::B_NAME.set(CONT_MUX::OUT_23.get());
    AUX_RAISE_CONT::B_NAME.set(CONT_MUX::OUT_22.get());
    CASC_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_20.get());
    CASC_LWR_CONT::B_NAME.set(CONT_MUX::OUT_19.get());
    CASC_RAISE_CONT::B_NAME.set(CONT_MUX::OUT_18.get());
}

void contacts_names_11() {
    EXT_RUN_CONT::B_NAME.set(CONT_MUX::OUT_8.get());
    IDLE_RATED_CONT::B_NAME.set(CONT_MUX::OUT_9.get());
    HALT_CNTIN_CONT::B_NAME.set(CONT_MUX::OUT_10.get());
    IH_ACT1_FLT::B_NAME.set(CONT_MUX::OUT_13.get());
    IH_ACT2_FLT::B_NAME.set(CONT_MUX::OUT_14.get());
    FREQ_ARM_CONT::B_NAME.set(CONT_MUX::OUT_17.get());
    CONTL_SD_CONT::B_NAME.set(CONT_MUX::OUT_32.get());
    EXT_TRIP_2::B_NAME.set(CONT_MUX::OUT_33.get());
    EXT_TRIP_3::B_NAME.set(CONT_MUX::OUT_34.get());
    EXT_TRIP_4::B_NAME.set(CONT_MUX::OUT_35.get());
    EXT_TRIP_5::B_NAME.set(CONT_MUX::OUT_36.get());
    EXT_TRIP_6::B_NAME.set(CONT_MUX::OUT_37.get());
    EXT_TRIP_7::B_NAME.set(CONT_MUX::OUT_38.get());
    EXT_TRIP_8::B_NAME.set(CONT_MUX::OUT_39.get());
    EXT_TRIP_9::B_NAME.set(CONT_MUX::OUT_40.get());
    EXT_TRIP_10::B_NAME.set(CONT_MUX::OUT_41.get());
    EXT_TRIP_11::B_NAME.set(CONT_MUX::OUT_42.get());
    EXT_TRIP_12::B_NAME.set(CONT_MUX::OUT_43.get());
    EXT_TRIP_13::B_NAME.set(CONT_MUX::OUT_44.get());
    EXT_TRIP_14::B_NAME.set(CONT_MUX::OUT_45.get());
    EXT_TRIP_15::B_NAME.set(CONT_MUX::OUT_46.get());
    ZEM1_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_49.get());
    ZEM2_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_50.get());
    ISO_EXT2_ENBL::B_NAME.set(CONT_MUX::OUT_52.get());
    IDLE_RATED_PERM::B_NAME.set(CONT_MUX::OUT_53.get());
    FEED_FWD_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_54.get());
    INST_MIN_CONT::B_NAME.set(CONT_MUX::OUT_55.get());
    ISO_PID_RMT_ENBL::B_NAME.set(CONT_MUX::OUT_59.get());
    ISO_SP_RSE::B_NAME.set(CONT_MUX::OUT_60.get());
    ISO_SP_LWR::B_NAME.set(CONT_MUX::OUT_61.get());
    LP_VLV_LMT_OPEN::B_NAME.set(CONT_MUX::OUT_62.get());
    LP_VLV_LIM_CLOSE::B_NAME.set(CONT_MUX::OUT_63.get());
    EXT_ADM_SP_RAISE::B_NAME.set(CONT_MUX::OUT_64.get());
    EXT_ADM_SP_LOWER::B_NAME.set(CONT_MUX::OUT_65.get());
    EXT_ADM_ENBL::B_NAME.set(CONT_MUX::OUT_66.get());
    EXT_ADM_RMT_SP_ENBL::B_NAME.set(CONT_MUX::OUT_67.get());
    INL_PRES_SP_RAISE::B_NAME.set(CONT_MUX::OUT_69.get());
    INL_PRES_SP_LOWER::B_NAME.set(CONT_MUX::OUT_70.get());
    INL_PRES_CNTL_ENBL::B_NAME.set(CONT_MUX::OUT_71.get());
    INL_PRES_RMT_SP_ENBL::B_NAME.set(CONT_MUX::OUT_72.get());
    EXH_PRES_SP_RAISE::B_NAME.set(CONT_MUX::OUT_73.get());
    EXH_PRES_SP_LOWER::B_NAME.set(CONT_MUX::OUT_74.get());
    EXH_PRES_CNTL_ENBL::B_NAME.set(CONT_MUX::OUT_75.get());
    EXH_PRES_RMT_ENBL::B_NAME.set(CONT_MUX::OUT_76.get());
    DECOUPLE_ENBL::B_NAME.set(CONT_MUX::OUT_78.get());
    MAN_DMD_LWR::B_NAME.set(CONT_MUX::OUT_80.get());
    ZEM3_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_81.get());
    ZEM4_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_82.get());
    ZEM5_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_83.get());
    ZEM6_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_84.get());
}

void contacts_names_12() {
    RESET_CONT::B_NAME.set(CONT_MUX::OUT_2.get());
    SPD_RAISE_CONT::B_NAME.set(CONT_MUX::OUT_3.get());
    SPD_LWR_CONT::B_NAME.set(CONT_MUX::OUT_4.get());
    OVSPD_CONT::B_NAME.set(CONT_MUX::OUT_7.get());
    OVRD_MPU_CONT::B_NAME.set(CONT_MUX::OUT_11.get());
    ONLINE_DYN_CONT::B_NAME.set(CONT_MUX::OUT_12.get());
    RMT_SPD_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_15.get());
    SYNC_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_16.get());
    RMT_CASC_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_21.get());
    RMT_AUX_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_25.get());
    START_PERM1_CONT::B_NAME.set(CONT_MUX::OUT_26.get());
    START_PERM2_CONT::B_NAME.set(CONT_MUX::OUT_27.get());
    START_PERM3_CONT::B_NAME.set(CONT_MUX::OUT_28.get());
    RED_ESTOP_1::B_NAME.set(CONT_MUX::OUT_29.get());
    VLV_LMT_OPN_CONT::B_NAME.set(CONT_MUX::OUT_30.get());
    VLV_LMT_CLS_CONT::B_NAME.set(CONT_MUX::OUT_31.get());
    TAJ11_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_47.get());
    TAJ12_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_48.get());
    SP51::B_NAME.set(CONT_MUX::OUT_51.get());
    SEL_HOT_CONT::B_NAME.set(CONT_MUX::OUT_56.get());
    RMT_KW_SP::B_NAME.set(CONT_MUX::OUT_57.get());
    TIME_SYNC::B_NAME.set(CONT_MUX::OUT_58.get());
    MAN_P_DMD_ENBL::B_NAME.set(CONT_MUX::OUT_68.get());
    PRIORITY_SEL::B_NAME.set(CONT_MUX::OUT_77.get());
    MAN_DMD_RSE::B_NAME.set(CONT_MUX::OUT_79.get());
    SP100::B_NAME.set(CONT_MUX::OUT_100.get());
    RED_EXTP_2::B_NAME.set(CONT_MUX::OUT_101.get());
    RED_EXTP_3::B_NAME.set(CONT_MUX::OUT_102.get());
    REDUC_OSPD::B_NAME.set(CONT_MUX::OUT_103.get());
    SP104::B_NAME.set(CONT_MUX::OUT_104.get());
    SP105::B_NAME.set(CONT_MUX::OUT_105.get());
    SP106::B_NAME.set(CONT_MUX::OUT_106.get());
    SP107::B_NAME.set(CONT_MUX::OUT_107.get());
    SP108::B_NAME.set(CONT_MUX::OUT_108.get());
    SP109::B_NAME.set(CONT_MUX::OUT_109.get());
    SP110::B_NAME.set(CONT_MUX::OUT_110.get());
}

void contacts_names_54() {
    EXT_ALM_1::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_85.get());
    EXT_ALM_2::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_86.get());
    EXT_ALM_3::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_87.get());
    EXT_ALM_4::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_88.get());
    EXT_ALM_5::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_89.get());
    EXT_ALM_6::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_90.get());
    EXT_ALM_7::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_91.get());
    EXT_ALM_8::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_92.get());
}

void contacts_names_55() {
    EXT_ALM_9::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_93.get());
    EXT_ALM_10::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_94.get());
    EXT_ALM_11::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_95.get());
    EXT_ALM_12::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_96.get());
    EXT_ALM_13::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_97.get());
    EXT_ALM_14::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_98.get());
    EXT_ALM_15::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_99.get());
}

void contacts_used_45() {
    AUX_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_24.get());
    IFACE_IN_AUX::ENBL_CONT_USED::B_NAME.set(AUX_ENBL_USED::B_NAME.get());
}

void contacts_used_47() {
    GEN_BRKR_USED::B_NAME.set(BI_FUNC_USED::OUT_5.get());
    EXT_RUN_USED::B_NAME.set(BI_FUNC_USED::OUT_8.get());
    IDLE_RATED_USED::B_NAME.set(BI_FUNC_USED::OUT_9.get());
    HALT_CNTIN_USED::B_NAME.set(BI_FUNC_USED::OUT_10.get());
    OVRD_MPU_USED::B_NAME.set(BI_FUNC_USED::OUT_11.get());
    ONLINE_DYN_USED::B_NAME.set(BI_FUNC_USED::OUT_12.get());
    IH_A_FLT_USED::B_NAME.set(BI_FUNC_USED::OUT_13.get());
    IH_B_FLT_USED::B_NAME.set(BI_FUNC_USED::OUT_14.get());
    FREQ_ARM_USED::B_NAME.set(BI_FUNC_USED::OUT_17.get());
    CASC_RAISE_USED::B_NAME.set(BI_FUNC_USED::OUT_18.get());
    CASC_LWR_USED::B_NAME.set(BI_FUNC_USED::OUT_19.get());
    CASC_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_20.get());
    AUX_RAISE_USED::B_NAME.set(BI_FUNC_USED::OUT_22.get());
    AUX_LWR_USED::B_NAME.set(BI_FUNC_USED::OUT_23.get());
    EXT_TRIP_2_USED::B_NAME.set(BI_FUNC_USED::OUT_33.get());
    EXT_TRIP_3_USED::B_NAME.set(BI_FUNC_USED::OUT_34.get());
    EXT_TRIP_4_USED::B_NAME.set(BI_FUNC_USED::OUT_35.get());
    EXT_TRIP_5_USED::B_NAME.set(BI_FUNC_USED::OUT_36.get());
    EXT_TRIP_6_USED::B_NAME.set(BI_FUNC_USED::OUT_37.get());
    EXT_TRIP_7_USED::B_NAME.set(BI_FUNC_USED::OUT_38.get());
    EXT_TRIP_8_USED::B_NAME.set(BI_FUNC_USED::OUT_39.get());
    EXT_TRIP_9_USED::B_NAME.set(BI_FUNC_USED::OUT_40.get());
    EXT_TRIP_10_USED::B_NAME.set(BI_FUNC_USED::OUT_41.get());
    IDLE_PERM_USED::B_NAME.set(BI_FUNC_USED::OUT_53.get());
    FEED_FWD_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_54.get());
    INST_MIN_USED::B_NAME.set(BI_FUNC_USED::OUT_55.get());
    ISO_RMT_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_59.get());
    EXT_ADM_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_66.get());
    INL_CNTL_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_71.get());
    EXH_CNTL_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_75.get());
}

void contacts_used_48() {
    RESET_USED::B_NAME.set(BI_FUNC_USED::OUT_2.get());
    SPD_RAISE_USED::B_NAME.set(BI_FUNC_USED::OUT_3.get());
    SPD_LWR_USED::B_NAME.set(BI_FUNC_USED::OUT_4.get());
    UTL_BRKR_USED::B_NAME.set(BI_FUNC_USED::OUT_6.get());
    OVSPD_USED::B_NAME.set(BI_FUNC_USED::OUT_7.get());
    RMT_SPD_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_15.get());
    SYNC_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_16.get());
    RMT_CASC_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_21.get());
    RMT_AUX_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_25.get());
    START_PERM1_USED::B_NAME.set(BI_FUNC_USED::OUT_26.get());
    START_PERM2_USED::B_NAME.set(BI_FUNC_USED::OUT_27.get());
    START_PERM3_USED::B_NAME.set(BI_FUNC_USED::OUT_28.get());
    RED_ESTOP_1_USED::B_NAME.set(BI_FUNC_USED::OUT_29.get());
    VLV_LMT_OPN_USED::B_NAME.set(BI_FUNC_USED::OUT_30.get());
    VLV_LMT_CLS_USED::B_NAME.set(BI_FUNC_USED::OUT_31.get());
    USEDL_SD_USED::B_NAME.set(BI_FUNC_USED::OUT_32.get());
    SEL_HOT_USED::B_NAME.set(BI_FUNC_USED::OUT_56.get());
    RMT_KW_SP_USED::B_NAME.set(BI_FUNC_USED::OUT_57.get());
    TIME_SYNC_USED::B_NAME.set(BI_FUNC_USED::OUT_58.get());
    RED_EXTP_2_USED::B_NAME.set(BI_FUNC_USED::OUT_101.get());
    RED_EXTP_3_USED::B_NAME.set(BI_FUNC_USED::OUT_102.get());
}

}  // namespace app::BI_MUX
