// The application's side of the CAN network set-up: binds the pool words the set-up and the
// network checks use, by name, and the TMR message hooks, then runs the one-time set-up. It is
// compiled into each application library (it reads the generated name table); a name the
// application does not declare keeps the set-up's spare word with its configured default.
#include <cstdio>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

// A word by its full name, or by the name with a block output pin after it.
int32_t* find_word(const std::string& name) {
    // The empty pin comes first, so a word declared under the plain name wins over any output pin
    // of the same name. Each spelling is tried as I, B and U before the next one, up to 18
    // lookups, and the first hit ends the search.
    static const char* const kPins[] = {"", ".I_NAME", ".B_NAME", ".I_SW", ".B_SW", ".ONE_SHOT"};
    for (const char* pin : kPins) {
        for (char type : {'I', 'B', 'U'}) {
            if (void* p = io_find_slot((name + pin).c_str(), type)) return static_cast<int32_t*>(p);
        }
    }
    return nullptr;
}

// A miss leaves the slot as it was, so the caller must have put a usable pointer there beforehand.
void bind(int32_t*& slot, const std::string& name) {
    if (int32_t* p = find_word(name)) slot = p;
}

}  // namespace

void init_can_protocols() {
    // Has to run before the first bind: bind changes a slot only on a hit, so the defaults must
    // already stand there for the names that are not found.
    can_net_default_words();
    CanNetWords& w = can_net_words;
    const char* const kNet[2] = {"KA_CAN1_NTW", "KB_CAN1_NTW"};
    const char* const kStandby[2] = {"KA_CAN1_NTW.KA_STANDBY", "KB_CAN1_NTW.KB_STANDBY"};
    // Both networks declare the same words and differ only in the prefix. With i = 1 the first
    // name looked up is KB_CAN1_NTW.VTRX_NTW.CAN_NTW_EN.
    for (int i = 0; i < 2; ++i) {
        const std::string b = std::string(kNet[i]) + ".VTRX_NTW.";
        CanIoNetWords& n = w.net[i];
        bind(n.can_ntw_en, b + "CAN_NTW_EN");
        bind(n.node_id, b + "NODE_ID");
        bind(n.rcv_mask, b + "RCV_MASK");
        bind(n.ntw_active, b + "NTW_ACTIVE");
        bind(n.ntw_opened, b + "NTW_OPENED");
        bind(n.rst_latch, b + "RST_LATCH");
        bind(n.state, b + "STATE");
        bind(n.nmt_status, b + "NMT_STATUS");
        // This name lies outside VTRX_NTW and repeats the network's own letters in its last part,
        // so it comes from a table instead of the prefix b.
        bind(n.standby, kStandby[i]);
        bind(n.red_led, b + "RED_LED");
        bind(n.grn_led, b + "GRN_LED");
        // Entries 0 and 1 of the hook arrays are filled in this loop; entry 2 belongs to
        // KC_CAN2_NTW and is bound further down.
        bind(can_net_hooks.reset_request[i], std::string(kNet[i]) + ".MAN_CANRST");
        bind(can_net_hooks.load_counters[i][0], b + "PREV_BYTES");
        bind(can_net_hooks.load_counters[i][1], b + "PREV_IRQ");
        bind(can_net_hooks.load_counters[i][2], b + "PREV_IRQE");
        // The supervised nodes' replicated words and the supervision's own.
        static const char* const kNode[5] = {"JV_NODE1_AIO", "JV_NODE2_AIO", "JV_NODE3_RTD_8C",
                                             "JV_NODE4_BI", "JV_NODE5_BO"};
        static const char* const kPub[CanNodeWords::kPubs] = {
            "ID_FAULT", "CFG_FAULT", "NODE_RUN", "STBY_COPY", "COMM_FLT_1",
            "SDO_FLT",  "NODE_TEMP", "NODE_FLT", "NODE_T_ALM"};
        // Node words sit directly under the network, not under VTRX_NTW: i = 0, k = 2, p = 0 gives
        // KA_CAN1_NTW.JV_NODE3_RTD_8C.ID_FAULT. The position of a name in kPub is its index in
        // pub, so reordering the table changes which word each index means.
        for (int k = 0; k < 5; ++k) {
            const std::string nb = std::string(kNet[i]) + "." + kNode[k] + ".";
            CanNodeWords& nw = n.node[k];
            for (int p = 0; p < CanNodeWords::kPubs; ++p) bind(nw.pub[p], nb + kPub[p]);
            bind(nw.goop_sent, nb + "GOOP_SENT");
            bind(nw.node_oper, nb + "NODE_OPER");
        }
    }
    // The CNFG_VTRX words exist once and are not kept per network, hence outside the loop above.
    // Their names count from 1, so k = 0 binds CNFG_VTRX.JV1_ENA.
    for (int k = 0; k < 5; ++k) bind(w.vtrx_enable[k], "CNFG_VTRX.JV" + std::to_string(k + 1) + "_ENA");
    bind(w.vtrx_baud, "CNFG_VTRX.CAN_BAUD");
    for (int k = 0; k < 5; ++k) bind(w.vtrx_node_id[k], "CNFG_VTRX.NODE_ID" + std::to_string(k + 1));
    const std::string c = "KC_CAN2_NTW.DRVRS_NTW.";
    bind(w.c_can_ntw_en, c + "CAN_NTW_EN");
    bind(w.c_node_id, c + "NODE_ID");
    // This network has a baud word of its own under its prefix and does not use
    // CNFG_VTRX.CAN_BAUD.
    bind(w.c_can_baud, c + "CAN_BAUD");
    bind(w.c_hb_pdcr_rt, c + "HB_PDCR_RT");
    bind(w.c_rcv_mask, c + "RCV_MASK");
    bind(w.c_ntw_active, c + "NTW_ACTIVE");
    bind(w.c_ntw_opened, c + "NTW_OPENED");
    bind(w.c_rst_latch, c + "RST_LATCH");
    bind(w.c_state, c + "STATE");
    bind(w.c_nmt_status, c + "NMT_STATUS");
    bind(w.c_red_led, c + "RED_LED");
    bind(w.c_grn_led, c + "GRN_LED");
    bind(can_net_hooks.reset_request[2], "KC_CAN2_NTW.CAN_RST_OS");
    bind(can_net_hooks.load_counters[2][0], c + "PREV_BYTES");
    bind(can_net_hooks.load_counters[2][1], c + "PREV_IRQ");
    bind(can_net_hooks.load_counters[2][2], c + "PREV_IRQE");
    // The order of the devices is shared by kDevice, kNodeId and kUsed, and the tests d < 2 below
    // rely on it: entries 0 and 1 take the servo tables, 2 and 3 the ZEM tables.
    const char* const kDevice[4] = {"KC_TAJ11.CAN_TAJ11", "KC_TAJ12.CAN_TAJ12", "KC_QM2.ZEM1",
                                    "KC_QM2.ZEM2"};
    // Full names, because none of these words lies under the device prefix b.
    const char* const kNodeId[4] = {"CNFG_TAJ.TAJ11_NOD_ID", "CNFG_TAJ.TAJ12_NOD_ID",
                                    "KC_QM2.ZEM1_NOD_ID", "KC_QM2.ZEM2_NOD_ID"};
    const char* const kServoId[5] = {"RD_ID_STAT", "VENDOR_ID", "PRODUCT_ID", "REV_NUM", "SER_NUM"};
    const char* const kZemId[8] = {"RD_ID_STAT", "VENDOR_ID", "ZEM_PRODCD", "ZEM_REV",
                                   "ZEM_SER",    "VLV_PRODCD", "VLV_REV",   "VLV_SER"};
    for (int d = 0; d < 4; ++d) {
        CanDriveWords& dev = w.drive[d];
        const std::string b = std::string(kDevice[d]) + ".";
        bind(dev.node_id, kNodeId[d]);
        // The runtime keeps writing its own words; the pins follow them by message.
        for (int m = 0; m < (d < 2 ? 12 : 16); ++m)
            bind(dev.msg_id_pin[m], b + "MSG" + std::to_string(m + 1) + "IDOUT");
        // The limits 5 and 8 are the lengths of the two tables; a limit larger than its table
        // would read past the end.
        for (int m = 0; m < (d < 2 ? 5 : 8); ++m)
            bind(dev.identity_pin[m], b + (d < 2 ? kServoId[m] : kZemId[m]));
        bind(dev.id_req, b + "ID_REQ");
        bind(dev.id_done, b + "ID_DONE");
        bind(dev.id_last, b + "ID_LAST");
        // For the first two devices the request is the output of a block beside the CAN block,
        // such as KC_TAJ11.RD_ID.AND; for the others it is a pin of the device itself, such as
        // KC_QM2.ZEM1.RD_ID_TRG.
        bind(dev.id_request, d < 2 ? std::string(d == 0 ? "KC_TAJ11" : "KC_TAJ12") + ".RD_ID.AND"
                                   : b + "RD_ID_TRG");
        const char* const kUsed[4] = {"CNFG_TAJ.TAJ11_USED", "CNFG_TAJ.TAJ12_USED",
                                      "CNFG_QM2.ZEM1_USED", "CNFG_QM2.ZEM2_USED"};
        bind(dev.used, kUsed[d]);
        static const char* const kServoSlow[7] = {"KP", "KI", "NULL_I", "NULL_I_OFF", "MA_MIN_POS",
                                                  "MA_MAX_POS", "MANUAL_IN"};
        static const char* const kZemSlow[2] = {"TRK_ALM_LM", "TRK_SD_LIM"};
        // These values are reals, so bind cannot serve: it searches only the types I, B and U and
        // yields an integer pointer. The loop below does the same job for type A with that type's
        // pins, stops at the first hit and leaves the slot alone when there is none.
        for (int m = 0; m < (d < 2 ? 7 : 2); ++m) {
            const std::string name = b + (d < 2 ? kServoSlow[m] : kZemSlow[m]);
            for (const char* pin : {"", ".A_NAME", ".A_SW"})
                if (void* p = io_find_slot((name + pin).c_str(), 'A')) {
                    dev.slow[m] = static_cast<float*>(p);
                    break;
                }
        }
        static const char* const kCal[6] = {"CAL_MODE_E", "E_M_STROKE", "AT_MIN_POS",
                                            "AT_MAX_POS", "SAVE_CAL", "CAL_STAT_R"};
        // Only the two servo devices have calibration words bound; for the other two the cal slots
        // are not touched here.
        if (d < 2)
            for (int m = 0; m < 6; ++m) bind(dev.cal[m], b + kCal[m]);
    }
    can_net_hooks.write_float = WriteFloatToCan;
    can_net_hooks.send_message = SendSysMessage;
    can_net_hooks.pool_index = io_pool_index;
    // The address of the flag is handed over, not its value, so a later change of the flag is seen
    // through the hook.
    can_net_hooks.all_rg_executed_mmm = &AllRgExecutedwMMM;
    can_net_hooks.resync_complete_ok = &TMRResyncCompleteOK;
    can_net_hooks.pickup_cpu = &IAmAPickupCPU;
    // IsIOLockSet of the service protocol: the module's I/O-lock flag.
    can_net_hooks.io_locked = [] { return Query_IOLOCK() != 0 ? 1 : 0; };
    // Comes last so that the set-up starts with every word and hook already in place.
    can_net_setup();
}
