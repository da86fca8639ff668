// Every user-block instance of the application under the number its parent is known by: the
// name table, the lookup of the service protocol and the names of the values the EE tunables
// file saves all use that number, so a stored file or a tool that names _ubN reaches the
// instance it means.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// The remote channels (distributed I/O nodes) are the local kinds without the wizard inputs.
enum Kind {
    // The kind groups the instances that have to save the same set of pins. It is the key under
    // which the second test keeps the reference set, so a row with the wrong kind is compared with
    // the wrong instances.
    kAlarm, kSelect, kTune, kAin, kAinRemote, kAout, kContact, kContactRemote, kRelay, kRelayRemote, kActuator, kRtd,
    kServo, kCFunc, kMapDisplay, kLogTune
};

// One expected instance: the parent as SHEET.BLOCK, the N of its _ubN name, counted from 1, and
// the kind whose saved pins it shares.
struct Row {
    const char* parent;
    int num;
    Kind kind;
};

// The numbers run from 1 to 194 without a gap. Within a sheet the blocks stand in text order, not
// by their channel number: JV4_BI.BI_10 follows BI_1 and has 158, while BI_2 comes after BI_16 and
// has 165. The numbers are written out and not counted from the position, so a shift in the name
// table shows up as a failure.
const Row kRows[] = {
    {"AI_EVENT.EXH_PRESS", 1, kAlarm},
    {"AI_EVENT.INLET_PRESS", 2, kAlarm},
    {"AI_EVENT.PV1", 3, kAlarm},
    {"AI_EVENT.PV2", 4, kAlarm},
    {"AI_EVENT.PV3", 5, kAlarm},
    {"AI_REDFUNCT.AUX_SIG", 6, kSelect},
    {"AI_REDFUNCT.CASC_SIG", 7, kSelect},
    {"AI_REDFUNCT.EXHAUST_SIG", 8, kSelect},
    {"AI_REDFUNCT.EXT_ADM_SIG", 9, kSelect},
    {"AI_REDFUNCT.GEN_LOAD_SIG", 10, kSelect},
    {"AI_REDFUNCT.INLET_SIG", 11, kSelect},
    {"AI_REDFUNCT.RMTSPD_SIG", 12, kSelect},
    {"AUX_CTRL.OPTI_INFO", 13, kTune},
    {"CNFG_AI.AI_01", 14, kAin},
    {"CNFG_AI.AI_02", 15, kAin},
    {"CNFG_AI.AI_03", 16, kAin},
    {"CNFG_AI.AI_04", 17, kAin},
    {"CNFG_AI.AI_05", 18, kAin},
    {"CNFG_AI.AI_06", 19, kAin},
    {"CNFG_AI.AI_07", 20, kAin},
    {"CNFG_AI.AI_08", 21, kAin},
    {"CNFG_AI.AI_09", 22, kAin},
    {"CNFG_AI.AI_10", 23, kAin},
    {"CNFG_AI.AI_11", 24, kAin},
    {"CNFG_AI.AI_12", 25, kAin},
    {"CNFG_AI.AI_13", 26, kAin},
    {"CNFG_AI.AI_14", 27, kAin},
    {"CNFG_AI.AI_15", 28, kAin},
    {"CNFG_AI.AI_16", 29, kAin},
    {"CNFG_AI.AI_17", 30, kAin},
    {"CNFG_AI.AI_18", 31, kAin},
    {"CNFG_AI.AI_19", 32, kAin},
    {"CNFG_AI.AI_20", 33, kAin},
    {"CNFG_AI.AI_21", 34, kAin},
    {"CNFG_AI.AI_22", 35, kAin},
    {"CNFG_AI.AI_23", 36, kAin},
    {"CNFG_AI.AI_24", 37, kAin},
    {"CNFG_AI.AI_25", 38, kAin},
    {"CNFG_AI.AI_26", 39, kAin},
    {"CNFG_AI.AI_27", 40, kAin},
    {"CNFG_AI.AI_28", 41, kAin},
    {"CNFG_AI.AI_29", 42, kAin},
    {"CNFG_AI.AI_30", 43, kAin},
    {"CNFG_AI.AI_31", 44, kAin},
    {"CNFG_AI.AI_32", 45, kAin},
    {"CNFG_AI.AI_33", 46, kAin},
    {"CNFG_AI.AI_34", 47, kAin},
    {"CNFG_AI.AI_35", 48, kAin},
    {"CNFG_AI.AI_36", 49, kAin},
    {"CNFG_AO.AO_01", 50, kAout},
    {"CNFG_AO.AO_02", 51, kAout},
    {"CNFG_AO.AO_03", 52, kAout},
    {"CNFG_AO.AO_04", 53, kAout},
    {"CNFG_AO.AO_05", 54, kAout},
    {"CNFG_AO.AO_06", 55, kAout},
    {"CNFG_AO.AO_07", 56, kAout},
    {"CNFG_AO.AO_08", 57, kAout},
    {"CNFG_AO.AO_09", 58, kAout},
    {"CNFG_AO.AO_10", 59, kAout},
    {"CNFG_AO.AO_11", 60, kAout},
    {"CNFG_AO.AO_12", 61, kAout},
    {"CNFG_BI.BI_02", 62, kContact},
    {"CNFG_BI.BI_03", 63, kContact},
    {"CNFG_BI.BI_04", 64, kContact},
    {"CNFG_BI.BI_05", 65, kContact},
    {"CNFG_BI.BI_06", 66, kContact},
    {"CNFG_BI.BI_07", 67, kContact},
    {"CNFG_BI.BI_08", 68, kContact},
    {"CNFG_BI.BI_09", 69, kContact},
    {"CNFG_BI.BI_10", 70, kContact},
    {"CNFG_BI.BI_11", 71, kContact},
    {"CNFG_BI.BI_12", 72, kContact},
    {"CNFG_BI.BI_13", 73, kContact},
    {"CNFG_BI.BI_14", 74, kContact},
    {"CNFG_BI.BI_15", 75, kContact},
    {"CNFG_BI.BI_16", 76, kContact},
    {"CNFG_BI.BI_17", 77, kContact},
    {"CNFG_BI.BI_18", 78, kContact},
    {"CNFG_BI.BI_19", 79, kContact},
    {"CNFG_BI.BI_20", 80, kContact},
    {"CNFG_BI.BI_21", 81, kContact},
    {"CNFG_BI.BI_22", 82, kContact},
    {"CNFG_BI.BI_23", 83, kContact},
    {"CNFG_BI.BI_24", 84, kContact},
    {"CNFG_BO.RELAY_02", 85, kRelay},
    {"CNFG_BO.RELAY_03", 86, kRelay},
    {"CNFG_BO.RELAY_04", 87, kRelay},
    {"CNFG_BO.RELAY_05", 88, kRelay},
    {"CNFG_BO.RELAY_06", 89, kRelay},
    {"CNFG_BO.RELAY_07", 90, kRelay},
    {"CNFG_BO.RELAY_08", 91, kRelay},
    {"CNFG_BO.RELAY_09", 92, kRelay},
    {"CNFG_BO.RELAY_10", 93, kRelay},
    {"CNFG_BO.RELAY_11", 94, kRelay},
    {"CNFG_BO.RELAY_12", 95, kRelay},
    {"CNFG_CHECK_MAP.MODE_D_CALCS", 96, kCFunc},
    {"EXH_CTRL.OPTI_STATUS", 97, kTune},
    {"EXTRACT_SIM.REV_MAP_SIM", 98, kCFunc},
    {"EXT_CTRL.OPTI_STATUS", 99, kTune},
    {"IFACE_TAJ.TAJ11_DMD", 100, kServo},
    {"IFACE_TAJ.TAJ12_DMD", 101, kServo},
    {"INL_CTRL.OPTI_STATUS", 102, kTune},
    {"KC_QM2.ZEM_DEVICE_1", 103, kActuator},
    {"KC_QM2.ZEM_DEVICE_2", 104, kActuator},
    {"JV1_AIO.AI_1_EVENT", 105, kAlarm},
    {"JV1_AIO.AI_2_EVENT", 106, kAlarm},
    {"JV1_AIO.AI_3_EVENT", 107, kAlarm},
    {"JV1_AIO.AI_4_EVENT", 108, kAlarm},
    {"JV1_AIO.AI_5_EVENT", 109, kAlarm},
    {"JV1_AIO.AI_6_EVENT", 110, kAlarm},
    {"JV1_AIO.AI_7_EVENT", 111, kAlarm},
    {"JV1_AIO.AI_8_EVENT", 112, kAlarm},
    {"JV1_AIO.CNFG_AI_1", 113, kAinRemote},
    {"JV1_AIO.CNFG_AI_2", 114, kAinRemote},
    {"JV1_AIO.CNFG_AI_3", 115, kAinRemote},
    {"JV1_AIO.CNFG_AI_4", 116, kAinRemote},
    {"JV1_AIO.CNFG_AI_5", 117, kAinRemote},
    {"JV1_AIO.CNFG_AI_6", 118, kAinRemote},
    {"JV1_AIO.CNFG_AI_7", 119, kAinRemote},
    {"JV1_AIO.CNFG_AI_8", 120, kAinRemote},
    {"JV1_AIO.CNFG_AO_1", 121, kAout},
    {"JV1_AIO.CNFG_AO_2", 122, kAout},
    {"JV2_AIO.AI_1_EVENT", 123, kAlarm},
    {"JV2_AIO.AI_2_EVENT", 124, kAlarm},
    {"JV2_AIO.AI_3_EVENT", 125, kAlarm},
    {"JV2_AIO.AI_4_EVENT", 126, kAlarm},
    {"JV2_AIO.AI_5_EVENT", 127, kAlarm},
    {"JV2_AIO.AI_6_EVENT", 128, kAlarm},
    {"JV2_AIO.AI_7_EVENT", 129, kAlarm},
    {"JV2_AIO.AI_8_EVENT", 130, kAlarm},
    {"JV2_AIO.CNFG_AI_1", 131, kAinRemote},
    {"JV2_AIO.CNFG_AI_2", 132, kAinRemote},
    {"JV2_AIO.CNFG_AI_3", 133, kAinRemote},
    {"JV2_AIO.CNFG_AI_4", 134, kAinRemote},
    {"JV2_AIO.CNFG_AI_5", 135, kAinRemote},
    {"JV2_AIO.CNFG_AI_6", 136, kAinRemote},
    {"JV2_AIO.CNFG_AI_7", 137, kAinRemote},
    {"JV2_AIO.CNFG_AI_8", 138, kAinRemote},
    {"JV2_AIO.CNFG_AO_1", 139, kAout},
    {"JV2_AIO.CNFG_AO_2", 140, kAout},
    {"JV3_RTD.CNFG_RTD_1", 141, kRtd},
    {"JV3_RTD.CNFG_RTD_2", 142, kRtd},
    {"JV3_RTD.CNFG_RTD_3", 143, kRtd},
    {"JV3_RTD.CNFG_RTD_4", 144, kRtd},
    {"JV3_RTD.CNFG_RTD_5", 145, kRtd},
    {"JV3_RTD.CNFG_RTD_6", 146, kRtd},
    {"JV3_RTD.CNFG_RTD_7", 147, kRtd},
    {"JV3_RTD.CNFG_RTD_8", 148, kRtd},
    {"JV3_RTD.RTD_1_EVENT", 149, kAlarm},
    {"JV3_RTD.RTD_2_EVENT", 150, kAlarm},
    {"JV3_RTD.RTD_3_EVENT", 151, kAlarm},
    {"JV3_RTD.RTD_4_EVENT", 152, kAlarm},
    {"JV3_RTD.RTD_5_EVENT", 153, kAlarm},
    {"JV3_RTD.RTD_6_EVENT", 154, kAlarm},
    {"JV3_RTD.RTD_7_EVENT", 155, kAlarm},
    {"JV3_RTD.RTD_8_EVENT", 156, kAlarm},
    {"JV4_BI.BI_1", 157, kContactRemote},
    {"JV4_BI.BI_10", 158, kContactRemote},
    {"JV4_BI.BI_11", 159, kContactRemote},
    {"JV4_BI.BI_12", 160, kContactRemote},
    {"JV4_BI.BI_13", 161, kContactRemote},
    {"JV4_BI.BI_14", 162, kContactRemote},
    {"JV4_BI.BI_15", 163, kContactRemote},
    {"JV4_BI.BI_16", 164, kContactRemote},
    {"JV4_BI.BI_2", 165, kContactRemote},
    {"JV4_BI.BI_3", 166, kContactRemote},
    {"JV4_BI.BI_4", 167, kContactRemote},
    {"JV4_BI.BI_5", 168, kContactRemote},
    {"JV4_BI.BI_6", 169, kContactRemote},
    {"JV4_BI.BI_7", 170, kContactRemote},
    {"JV4_BI.BI_8", 171, kContactRemote},
    {"JV4_BI.BI_9", 172, kContactRemote},
    {"JV5_BO.RELAY_01", 173, kRelayRemote},
    {"JV5_BO.RELAY_02", 174, kRelayRemote},
    {"JV5_BO.RELAY_03", 175, kRelayRemote},
    {"JV5_BO.RELAY_04", 176, kRelayRemote},
    {"JV5_BO.RELAY_05", 177, kRelayRemote},
    {"JV5_BO.RELAY_06", 178, kRelayRemote},
    {"JV5_BO.RELAY_07", 179, kRelayRemote},
    {"JV5_BO.RELAY_08", 180, kRelayRemote},
    {"JV5_BO.RELAY_09", 181, kRelayRemote},
    {"JV5_BO.RELAY_10", 182, kRelayRemote},
    {"JV5_BO.RELAY_11", 183, kRelayRemote},
    {"JV5_BO.RELAY_12", 184, kRelayRemote},
    {"JV5_BO.RELAY_13", 185, kRelayRemote},
    {"JV5_BO.RELAY_14", 186, kRelayRemote},
    {"JV5_BO.RELAY_15", 187, kRelayRemote},
    {"JV5_BO.RELAY_16", 188, kRelayRemote},
    {"MAP.K_VALUES", 189, kCFunc},
    {"MAP.MAP_DISPLAY_POINTS", 190, kMapDisplay},
    {"MASTER.LOG_TUNE", 191, kLogTune},
    {"OPTI_RATIO.RUN_OPTI_RATIO", 192, kCFunc},
    {"RATIO_LIM.FDBK_CALC", 193, kCFunc},
    {"SPD_CTRL.OPTI_STATUS", 194, kTune},
};

// BLOCK.FIELD of every variable of sheet SHEET whose slot the EE tunables file saves.
std::set<std::string> saved_names(const std::string& sheet, const std::set<const void*>& saved) {
    // Walks the debug headers of the sheet, looks each variable up by its full name and keeps
    // those whose address is in `saved`. The names come back without the sheet, so the sets of two
    // instances can be compared directly. An unknown sheet gives an empty set.
    std::set<std::string> out;
    // The first and the last header are left out of the walk.
    for (int i = 1; i < _dbug_hdr_count - 1; ++i) {
        if (sheet != _dbug_hdr[i].sheet) continue;
        // `last` is the index of the sheet's last variable, so it is included.
        for (int v = _dbug_hdr[i].first; v <= _dbug_hdr[i].last; ++v) {
            const std::string name = sheet + "." + _dbug_var[v].name;
            // Zero accepts a variable of any type. It is set anew for every name because the
            // lookup gets its address.
            char type = 0;
            void* address = nullptr;
            const char* group = nullptr;
            // The address has to come from the lookup by name: the debug listing holds a tunable's
            // tune-table entry, while `saved` holds live slots. The result is tested first, so
            // `address` is used only for a name that was found.
            if (get_dbug_address(name.c_str(), &type, 0, &address, &group) == 1 && saved.count(address))
                out.insert(_dbug_var[v].name);
        }
    }
    return out;
}

// Ties each row to both directions of the numbering: from parent to prefix, and from number to
// parent. The count at the end then shows that no named instance is without a row.
TEST(UserBlockNumbers, EveryInstanceUnderItsNumber) {
    std::set<int> nums;
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.parent);
        // A number used twice would make two parents claim one _ubN; insert reports it by
        // returning false in `second`.
        EXPECT_TRUE(nums.insert(r.num).second) << "number twice in the table";
        // The prefix carries its trailing dot, so a field name can be appended directly:
        // CNFG_AI.AI_01 gives "_ub14.".
        EXPECT_EQ(user_block_prefix(r.parent), "_ub" + std::to_string(r.num) + ".");
        // An assertion that ends the test, because the next line indexes the table with this
        // number.
        ASSERT_LE(r.num, numUserBlockNames);
        // Numbers start at 1 and the table at 0, so _ub1 is entry 0.
        EXPECT_STREQ(UserBlockNames[r.num - 1], r.parent);
    }
    // Every instance the sources declare has its row: a new one is numbered and listed here.
    int declared = 0;
    // An empty name marks a number without an instance and is not counted.
    for (int i = 0; i < numUserBlockNames; ++i) declared += UserBlockNames[i][0] != '\0';
    // The rows have distinct numbers and each matched its entry above, so equal counts leave no
    // named entry outside kRows.
    EXPECT_EQ(declared, static_cast<int>(std::size(kRows)));
}

// Collects the live slots of the EE table, turns them into pin names per instance, and compares
// these within a kind, between parent and _ubN names, and between local and remote channels.
TEST(UserBlockNumbers, SavedValuesCarryTheInstanceNumber) {
    std::set<const void*> saved;
    // The table has no count; the entry with type 0xFFFFFFFF ends it. Entries without a live slot
    // are skipped, so a null address can never pass for a saved one.
    for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e)
        if (e->live != nullptr) saved.insert(e->live);
    // All instances of one kind save the same pins, each under its own _ubN; a parent's pin
    // name leads to the same slot as the _ubN name the file is written with. The one exception:
    // the auxiliary controller's tuning status also stores its droop flag, which the other
    // instances take by wire.
    std::map<Kind, std::set<std::string>> first;
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.parent);
        // Here the number is used as a sheet name, without the dot: the debug table lists an
        // instance's pins under the sheet _ubN.
        const std::string sheet = "_ub" + std::to_string(r.num);
        std::set<std::string> names = saved_names(sheet, saved);
        if (std::string(r.parent) == "AUX_CTRL.OPTI_INFO") {
            // The pin has to be taken out before the set is stored below. This row is the first of
            // kind kTune, so its set becomes the reference for numbers 97, 99, 102 and 194, which
            // would all differ by this one name. The count of 1 also proves that the pin really is
            // saved.
            EXPECT_EQ(names.erase("DROOP_N_RDY.IN_1"), 1u);
        }
        // The first row of a kind stores its set as the reference. For later rows emplace changes
        // nothing and `it` points to the set already there.
        auto [it, fresh] = first.emplace(r.kind, names);
        if (!fresh) {
            // The whole sets are compared, so both a missing and an additional pin fail, whatever
            // order the table lists them in.
            EXPECT_EQ(names, it->second);
        }
        for (const std::string& n : names) {
            char sh[KZ_SHEET_BUF], rem[KZ_REMAINDER_BUF];
            // The parent's spelling has to split into the _ubN sheet and the unchanged pin:
            // CNFG_AI.AI_01.WIZ_ENA.IN gives "_ub14" and "WIZ_ENA.IN". If the parse fails, the
            // test stops here, before the two buffers are read.
            ASSERT_EQ(parseCatBlkFld((std::string(r.parent) + "." + n).c_str(), sh, rem), 1) << n;
            EXPECT_EQ(sh, sheet) << n;
            EXPECT_EQ(rem, n);
        }
    }
    // A remote channel saves what its local kind saves except the wizard's two inputs, which
    // it does not have.
    for (auto [local, remote] : {std::pair{kAin, kAinRemote}, {kContact, kContactRemote}, {kRelay, kRelayRemote}}) {
        SCOPED_TRACE(local);
        // A copy, so that the erasing below leaves the stored reference of the local kind whole
        // for the last loop.
        std::set<std::string> want = first[local];
        // Each erase returns 0 or 1, so a sum of 2 means that the local kind saves both wizard
        // inputs. Without this check a renamed input would go unnoticed here.
        EXPECT_EQ(want.erase("WIZ_ENA.IN") + want.erase("WIZ_FUNCT.IN"), 2u);
        // One comparison per pair is enough, because the loop above has already held every other
        // instance of the kind against this reference.
        EXPECT_EQ(first[remote], want);
    }
    // Every kind of the application saves something (its configuration), so the check above
    // covers every instance; a custom-function block has only outputs.
    for (auto& [kind, names] : first)
        if (kind != kCFunc) {
            // With an empty reference the comparisons above would pass without checking a single
            // name: equal empty sets, and no turn of the loop over the pins. kCFunc is left out of
            // this demand.
            EXPECT_FALSE(names.empty()) << "kind " << kind;
        }
}

}  // namespace
