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

// The outputs() parameter is an array of exactly 110 entries, so a written table of another size
// does not compile. The number matches the range 1 to 110 that cin_sample allows for a contact's
// function, and the two must be changed together. kNodeContacts bounds the loops over the node
// tables and must not exceed their lengths.
constexpr int kFunctions = 110, kNodeContacts = 16;
// Taken from the table, so a contact added to kLocalContacts widens the arrays of both
// contacts_mux and contacts_used and moves the node contacts up one slot.
constexpr int kContacts = static_cast<int>(kLocalContacts.size());

// A written table's outputs as the multiplexer blocks take them.
std::array<int32_t*, kFunctions> outputs(const std::array<Bool, kFunctions>& table) {
    // Holds addresses, not values: the blocks write through these pointers straight into the
    // sheet's outputs, without a set() call here. The const on the table covers the handles only.
    std::array<int32_t*, kFunctions> out{};
    // The position in the table is all that ties an output to its function, so the entries must
    // stay in function order.
    for (int f = 0; f < kFunctions; ++f) out[f] = table[f].addr();
    return out;
}

}  // namespace

// Builds two parallel arrays, the signal and the function number of each contact, and lets the
// demultiplexer route them. The slot is the priority: if contact 1 in slot 0 and a node contact
// both select function 5, OUT_5 carries the node contact. The contacts_names steps copy these
// outputs, so they see this pass's states only when they run after it.
void contacts_mux() {
    std::array<int32_t, kFunctions> dflt{};
    // Read again on every call, so a function that has lost its contact falls back to its default
    // instead of holding the last routed state.
    for (int f = 0; f < kFunctions; ++f) dflt[f] = kContDefault[f].raw();
    // One slot for contact 1, then the local contacts, then the node contacts. The code below
    // fills every slot, so none of the initial zeros reaches the multiplexer.
    std::array<int32_t, 1 + kContacts + kNodeContacts> value{}, function{};
    // Contact 1 has no user block in this path: its state comes directly from the R20 value and
    // its function number from the multiplexer's own SEL_1 input. In slot 0 it yields to any other
    // contact with the same function.
    value[0] = rd::R20::CNFG_DI01::DI01_VAL::B_NAME.raw();
    function[0] = CONT_MUX::SEL_1.get();
    for (int k = 0; k < kContacts; ++k) {
        // BI_SIGNAL is the contact after its inversion, as contact_publish leaves it. Signal and
        // function number are both read through the rd___ub__ members, the way contact_activate
        // reads the inversion latch, whereas contacts_used reads FUNCT_INT directly.
        value[1 + k] = kLocalContacts[k]->rd___ub__BI_SIGNAL__B_NAME.raw();
        function[1 + k] = kLocalContacts[k]->rd___ub__FUNCT_INT__I_NAME.get();
    }
    // Node contacts follow the last local one: with 23 local contacts, for example, they would
    // take slots 24 to 39. Being last, they win over local contacts that have the same function.
    for (int k = 0; k < kNodeContacts; ++k) {
        value[1 + kContacts + k] = kNodeValue[k].raw();
        function[1 + kContacts + k] = kNodeFunction[k].get();
    }
    // Value and function are matched by index, so each contact must have the same slot in both
    // arrays.
    blk::demux<int32_t>(outputs(kContOut), dflt, value, function);
}

// Marks the functions that some contact is configured for. Only function numbers go in, so the
// result does not depend on whether a contact is open or closed.
void contacts_used() {
    std::array<int32_t, 1 + kContacts + kNodeContacts> function{};
    // The function numbers come from inputs separate from those of contacts_mux, here
    // BI_FUNC_USED::SEL_1 and below kNodeFunctionUsed. A change to where a contact's function
    // comes from has to be made on both sides, or the used flags no longer match the routing.
    function[0] = BI_FUNC_USED::SEL_1.get();
    for (int k = 0; k < kContacts; ++k) function[1 + k] = kLocalContacts[k]->FUNCT_INT.I_NAME.get();
    for (int k = 0; k < kNodeContacts; ++k) function[1 + kContacts + k] = kNodeFunctionUsed[k].get();
    blk::decode(outputs(kUsedOut), function);
}

// Gives functions 5 and 6 their names: a contact set to function 5 arrives at OUT_5, then
// GEN_BRKR_CONT, then IFACE_IN_AUX::GEN_BRKR.
void contacts_names_9() {
    GEN_BRKR_CONT::B_NAME.set(CONT_MUX::OUT_5.get());
    UTL_BRKR_CONT::B_NAME.set(CONT_MUX::OUT_6.get());
    // Reads back the names set just above, so these two lines must stay last; placed first, they
    // would hand on the previous pass's state.
    IFACE_IN_AUX::GEN_BRKR::B_NAME.set(GEN_BRKR_CONT::B_NAME.get());
    IFACE_IN_AUX::UTIL_TIE::B_NAME.set(UTL_BRKR_CONT::B_NAME.get());
}

// Functions 18 to 24 except 21, whose name RMT_CASC_ENBL_CONT is set in contacts_names_12.
void contacts_names_10() {
    AUX_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_24.get());
    AUX_LWR_CONT::B_NAME.set(CONT_MUX::OUT_23.get());
    AUX_RAISE_CONT::B_NAME.set(CONT_MUX::OUT_22.get());
    CASC_ENBL_CONT::B_NAME.set(CONT_MUX::OUT_20.get());
    CASC_LWR_CONT::B_NAME.set(CONT_MUX::OUT_19.get());
    CASC_RAISE_CONT::B_NAME.set(CONT_MUX::OUT_18.get());
}

// The numbers missing between 8 and 84 are copied by the other contacts_names steps, so a gap here
// is no free function.
void contacts_names_11() {
    EXT_RUN_CONT::B_NAME.set(CONT_MUX::OUT_8.get());
    IDLE_RATED_CONT::B_NAME.set(CONT_MUX::OUT_9.get());
    HALT_CNTIN_CONT::B_NAME.set(CONT_MUX::OUT_10.get());
    IH_ACT1_FLT::B_NAME.set(CONT_MUX::OUT_13.get());
    IH_ACT2_FLT::B_NAME.set(CONT_MUX::OUT_14.get());
    FREQ_ARM_CONT::B_NAME.set(CONT_MUX::OUT_17.get());
    CONTL_SD_CONT::B_NAME.set(CONT_MUX::OUT_32.get());
    // EXT_TRIP_n takes output n + 31: trip 2 is OUT_33 and trip 15 is OUT_46.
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
    // ZEM1 and ZEM2 use 49 and 50, while ZEM3 to ZEM6 continue at 81 to 84.
    // valvedevices_status_faults inverts these first two into its fault flags.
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
    // Three groups share one order of raise, lower, enable and remote enable, starting at 64, 69
    // and 73. The exhaust pressure enable is thus 73 + 2, OUT_75. The group starts are unevenly
    // spaced because 68 belongs to another name.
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
    // The raise half of this pair, MAN_DMD_RSE on OUT_79, is copied in contacts_names_12.
    MAN_DMD_LWR::B_NAME.set(CONT_MUX::OUT_80.get());
    ZEM3_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_81.get());
    ZEM4_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_82.get());
    ZEM5_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_83.get());
    ZEM6_DRVR_STAT::B_NAME.set(CONT_MUX::OUT_84.get());
}

// With this step, the contacts_names steps copy OUT_2 to OUT_110 once each. OUT_1 gets no name, in
// line with cin_used, which tells function 1 apart from the numbers above it.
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
    // The SPn names carry their own function number, SP51 above included, so a function that gets
    // a real name replaces the SPn of the same number.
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

// Alarm n takes output n + 84, so alarm 1 is OUT_85 and alarm 8 is OUT_92. Unlike the steps above,
// this one and contacts_names_55 read the multiplexer through rd::R40, not directly.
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

// Continues the same offset of 84 for alarms 9 to 15, OUT_93 to OUT_99.
void contacts_names_55() {
    EXT_ALM_9::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_93.get());
    EXT_ALM_10::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_94.get());
    EXT_ALM_11::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_95.get());
    EXT_ALM_12::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_96.get());
    EXT_ALM_13::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_97.get());
    EXT_ALM_14::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_98.get());
    EXT_ALM_15::B_NAME.set(rd::R40::BI_MUX::CONT_MUX::OUT_99.get());
}

// Function 24 again, as for AUX_ENBL_CONT. The interface copy reads the flag just set, so the
// order matters.
void contacts_used_45() {
    AUX_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_24.get());
    IFACE_IN_AUX::ENBL_CONT_USED::B_NAME.set(AUX_ENBL_USED::B_NAME.get());
}

// A used flag must take the same function number as its contact name; that number is the only link
// between the two. GEN_BRKR_USED reads 5 as GEN_BRKR_CONT does.
void contacts_used_47() {
    GEN_BRKR_USED::B_NAME.set(BI_FUNC_USED::OUT_5.get());
    EXT_RUN_USED::B_NAME.set(BI_FUNC_USED::OUT_8.get());
    IDLE_RATED_USED::B_NAME.set(BI_FUNC_USED::OUT_9.get());
    HALT_CNTIN_USED::B_NAME.set(BI_FUNC_USED::OUT_10.get());
    OVRD_MPU_USED::B_NAME.set(BI_FUNC_USED::OUT_11.get());
    ONLINE_DYN_USED::B_NAME.set(BI_FUNC_USED::OUT_12.get());
    // Pairs with IH_ACT1_FLT, and the next line with IH_ACT2_FLT; the names differ but the numbers
    // 13 and 14 agree.
    IH_A_FLT_USED::B_NAME.set(BI_FUNC_USED::OUT_13.get());
    IH_B_FLT_USED::B_NAME.set(BI_FUNC_USED::OUT_14.get());
    FREQ_ARM_USED::B_NAME.set(BI_FUNC_USED::OUT_17.get());
    CASC_RAISE_USED::B_NAME.set(BI_FUNC_USED::OUT_18.get());
    CASC_LWR_USED::B_NAME.set(BI_FUNC_USED::OUT_19.get());
    CASC_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_20.get());
    AUX_RAISE_USED::B_NAME.set(BI_FUNC_USED::OUT_22.get());
    AUX_LWR_USED::B_NAME.set(BI_FUNC_USED::OUT_23.get());
    // The same offset of 31 as the trip contacts, for trips 2 to 10.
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
    // Of each group of four, only the enable function has a used flag here: 66, 71 and 75.
    EXT_ADM_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_66.get());
    INL_CNTL_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_71.get());
    EXH_CNTL_ENBL_USED::B_NAME.set(BI_FUNC_USED::OUT_75.get());
}

// The remaining used flags; UTL_BRKR_USED is here although its partner GEN_BRKR_USED is set in
// contacts_used_47.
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
    // Function 32, the partner of CONTL_SD_CONT.
    USEDL_SD_USED::B_NAME.set(BI_FUNC_USED::OUT_32.get());
    SEL_HOT_USED::B_NAME.set(BI_FUNC_USED::OUT_56.get());
    RMT_KW_SP_USED::B_NAME.set(BI_FUNC_USED::OUT_57.get());
    TIME_SYNC_USED::B_NAME.set(BI_FUNC_USED::OUT_58.get());
    RED_EXTP_2_USED::B_NAME.set(BI_FUNC_USED::OUT_101.get());
    RED_EXTP_3_USED::B_NAME.set(BI_FUNC_USED::OUT_102.get());
}

}  // namespace app::BI_MUX
