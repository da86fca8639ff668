// The SDO client of the CAN I/O modules and the chassis task's node supervision, on CPU A
// (network A, port 0, bus 0) in test pace, with simulated I/O modules on the bus. The test
// plays the network logic: it makes the R80 receive passes, advances the node timers by 80 ms
// per pass, and moves the nodes from one step sequence to the next.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/can_sim.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"

namespace {

using namespace zkent;

int g_ticks = 0;

// One 5 ms tick of the test's "network logic": every 80 ms the port's receive pass and the
// node timers; `sequence` nodes get one sequencer call every 20 ms.
void tick(const std::vector<ZKentNodeRecord*>& sequence) {
    taskDelay(1);
    ++g_ticks;
    if (g_ticks % 16 == 0) {
        CanOpenLatchRxMsgCount(0);
        CanOpen(0);
        for (int k = 0; k < 5; ++k) *can_node_record(0, k)->sdo_timer += 80;
    }
    if (g_ticks % 4 == 0)
        for (ZKentNodeRecord* r : sequence) Process_CO_Z_KENT_Sdo(r, nullptr);
}

// Runs node k's sequencer until it rests in `until` (at most max_ms).
bool run_to(int k, uint8_t until, int max_ms = 30000) {
    ZKentNodeRecord* r = can_node_record(0, k);
    for (int t = 0; t < max_ms / 5; ++t) {
        tick({r});
        if (*r->Current_SDO == until && (static_cast<uint32_t>(*r->flags) & kPending) == 0) return true;
    }
    return false;
}

// Starts step `step` on node k and runs it to `until`.
bool sequence(int k, uint8_t step, uint8_t until, int max_ms = 30000) {
    *can_node_record(0, k)->Current_SDO = step;
    return run_to(k, until, max_ms);
}

void setup() {
    can_node_clear(sim_hw());
    can_net_default_words();
    can_net_setup();
    *can_net_words.net[0].standby = 0;
    KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
    MSCANAConnect(MSCANAInterrupt);
    CanOpenOpen(0);
    g_ticks = 0;
}

uint32_t u(int32_t* p) { return static_cast<uint32_t>(*p); }

// The COB-ids of the frames captured on bus 0 from frame `from` on, and the frames to `frames`
// when given.
std::vector<uint32_t> cobs_since(HwImage& hw, uint32_t from, std::vector<HwCanFrame>* frames = nullptr) {
    std::vector<uint32_t> cobs;
    if (frames != nullptr) frames->clear();
    for (uint32_t i = from; i < can_sim_frame_count(hw, 0); ++i) {
        HwCanFrame f{};
        if (!can_sim_frame(hw, 0, i, &f)) continue;
        cobs.push_back(can_cob_of(f.id_word));
        if (frames != nullptr) frames->push_back(f);
    }
    return cobs;
}

int run_cpu(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p);
}

TEST(CanIoModules, AHealthyModuleIsConfiguredAndPassesTheFinalCheck) {
    run_cpu([](int) {
        setup();
        HwImage& hw = sim_hw();
        const int m = can_node_add_io_module(hw, 0, 1, 0x6001, "JV AIO 10 channels", "rev 3.1", 0x5151);
        ZKentNodeRecord* r = can_node_record(0, 0);
        *r->Node_Msg_Info[0] = 1500;   // capped at 1000
        *r->Node_Msg_Info[1] = 250;
        *r->Node_Msg_Info[2] = 500;
        *r->Node_Tx_Msg_Info = 100;
        EXPECT_EQ(*r->flags & (0x7F << kPortShift), 0) << "port 0";
        *r->flags |= static_cast<int32_t>(kStartRequest);
        EXPECT_TRUE(run_to(0, 15)) << "reset, boot-up seen after 2000 ms";
        EXPECT_EQ(*r->cfg_fault, 1);
        EXPECT_EQ(u(r->step_results) & 0xF, 8u);
        EXPECT_TRUE(sequence(0, 16, 17));
        EXPECT_EQ(*r->This_Port, 1) << "the module is reached through its first port";
        EXPECT_TRUE(sequence(0, 9, 10));
        EXPECT_EQ(can_node_get_u32(hw, m, 0x2264, 1), 1u);
        EXPECT_TRUE(sequence(0, 12, 13));
        EXPECT_EQ(*r->Serial_Num_Tmp, 0x5151);
        EXPECT_EQ(*r->dup_node, 0);
        EXPECT_TRUE(sequence(0, 18, 38));
        EXPECT_EQ(u(r->step_results), 0x88880088u);
        EXPECT_EQ(u(r->identity_results), 0x88888888u);
        EXPECT_EQ(u(r->Msg_Sdo_Stat), 0x88888888u);
        EXPECT_EQ(*r->cfg_fault, 0);
        EXPECT_EQ(*r->NODE_FUNC, 0x6001);
        EXPECT_EQ(*r->SERIAL_NUM, 0x5151);
        EXPECT_STREQ(r->DEVICE_NM, "JV AIO 10 channels");
        EXPECT_STREQ(r->SW_VER, "rev 3.1");
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1403, 5), 200u) << "receive PDO timer: period + 100";
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1803, 5), 1000u);
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1801, 5), 250u);
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1802, 5), 500u);
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1017, 0), 0u) << "heartbeat switched off";
        // The diagnostic poll: error register, a channel, temperature, alarm reset.
        EXPECT_TRUE(sequence(0, 1, 2));
        *r->Chan_Count = 3;
        EXPECT_TRUE(sequence(0, 3, 4));
        EXPECT_EQ(*r->Chan_Vars[2].value, 300);
        EXPECT_TRUE(sequence(0, 5, 6));
        EXPECT_EQ(*r->Node_Temp, 35);
        *r->Current_SDO = 7;
        tick({r});
        tick({r});
        tick({r});
        tick({r});
        EXPECT_EQ(*r->Current_SDO, 0);
        EXPECT_EQ(can_node_state(hw, m).last_nmt_command, 0x83);
        return 0;
    });
}

TEST(CanIoModules, FailuresAreTimedRetriedOnceAndEndInTheConfigurationFault) {
    run_cpu([](int) {
        setup();
        HwImage& hw = sim_hw();
        const int m = can_node_add_io_module(hw, 0, 1, 0x6001, "AIO", "rev 1", 7);
        ZKentNodeRecord* r = can_node_record(0, 0);
        *r->flags |= static_cast<int32_t>(kStartRequest);
        EXPECT_TRUE(run_to(0, 15));
        EXPECT_EQ(u(r->step_results) & 0xF, 8u);
        can_node_set_silent(hw, m, true);
        // A reset needs a boot-up counted after its request: the earlier one does not count.
        *r->flags |= static_cast<int32_t>(kStartRequest);
        *r->Current_SDO = 0;
        EXPECT_TRUE(run_to(0, 15, 4000));
        EXPECT_EQ(u(r->step_results) & 0xF, 4u);
        EXPECT_NE(u(r->flags) & kFailed, 0u);
        // A silent module: the port upload times out once the timer passes 2000 ms.
        EXPECT_TRUE(sequence(0, 16, 17, 4000));
        EXPECT_EQ((u(r->step_results) >> 28) & 0xF, 4u);
        EXPECT_NE(u(r->flags) & kFailed, 0u);
        // With the second try allowed the step is repeated once, then skipped.
        *r->flags |= static_cast<int32_t>(kSecondTry);
        *r->step_results = 0;
        *r->Current_SDO = 16;
        int calls_in_16 = 0;
        for (int t = 0; t < 2000 && *r->Current_SDO == 16; ++t) {
            tick({r});
            ++calls_in_16;
        }
        EXPECT_EQ(*r->Current_SDO, 17);
        EXPECT_GT(calls_in_16 * 5, 4000) << "two attempts of more than 2000 ms";
        EXPECT_EQ((u(r->step_results) >> 28) & 0xF, 4u);
        // An abort from the module is 2; the final check turns any failure into the fault.
        can_node_set_silent(hw, m, false);
        *r->flags &= ~static_cast<int32_t>(kSecondTry);
        EXPECT_TRUE(sequence(0, 21, 22));
        EXPECT_EQ(u(r->identity_results) & 0xF, 8u);
        EXPECT_TRUE(sequence(0, 37, 38));
        EXPECT_EQ(*r->cfg_fault, 1);
        return 0;
    });
}

TEST(CanIoModules, DuplicateIdsWrongFunctionAndTexts) {
    run_cpu([](int) {
        setup();
        HwImage& hw = sim_hw();
        // Two modules on node id 4 both answer the serial-number request.
        can_node_add_io_module(hw, 0, 4, 0x5001, "BI", "rev 1", 1);
        can_node_add_io_module(hw, 0, 4, 0x5001, "BI", "rev 1", 2);
        EXPECT_TRUE(sequence(3, 12, 13));
        EXPECT_EQ(*can_node_record(0, 3)->dup_node, 1);

        // Node 1 expects analog I/O; a contact-input module skips the function steps.
        const int m = can_node_add_io_module(hw, 0, 1, 0x5001, "JV BI 16 channels", "Simulator", 3);
        ZKentNodeRecord* r = can_node_record(0, 0);
        *r->Node_Tx_Msg_Info = 100;
        EXPECT_TRUE(sequence(0, 18, 38));
        EXPECT_EQ(*r->NODE_FUNC, 0x5001);
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1403, 5), 0u);
        EXPECT_EQ(can_node_get_u32(hw, m, 0x1800, 5), 0u);
        EXPECT_EQ((u(r->step_results) >> 16) & 0xF, 8u) << "function check marked done";
        EXPECT_EQ(*r->cfg_fault, 1);
        // "JV BI 16 channels" is 17 characters: segments of 7, 7 and 3.
        EXPECT_STREQ(r->DEVICE_NM, "JV BI 16 channels");
        EXPECT_EQ(std::strlen(r->DEVICE_NM), 17u);

        // A name longer than the 39 characters kept: the rest is read and dropped.
        const std::string longname(45, 'N');
        can_node_set_object(hw, m, 0x1008, 0, longname.data(), 45, false);
        EXPECT_TRUE(sequence(0, 25, 26));
        EXPECT_EQ(std::string(r->DEVICE_NM), std::string(39, 'N'));
        EXPECT_EQ((u(r->identity_results) >> 16) & 0xF, 8u);
        return 0;
    });
}

TEST(CanIoModules, RtdChannelsAreConfiguredPerEntryAndChannel) {
    run_cpu([](int) {
        setup();
        HwImage& hw = sim_hw();
        const int m = can_node_add_io_module(hw, 0, 3, 0x1001, "RTD", "rev 2", 9);
        ZKentNodeRecord* r = can_node_record(0, 2);
        EXPECT_EQ((u(r->flags) >> kEntriesShift) & 7, 2u) << "two entries per channel";
        for (int ch = 1; ch <= 8; ++ch) {
            *r->Chan_Config_Data[(ch - 1) * 2] = 10 + ch;      // 0x2269: sensor type
            *r->Chan_Config_Data[(ch - 1) * 2 + 1] = 100 + ch; // 0x6430: units
        }
        r->Chan_Vars[4].value = nullptr;   // channel 5 not fitted
        *r->NODE_FUNC = 0x1001;
        EXPECT_TRUE(sequence(0 + 2, 20, 21));
        EXPECT_EQ((u(r->step_results) >> 24) & 0xF, 8u);
        for (int ch = 1; ch <= 8; ++ch) {
            SCOPED_TRACE(ch);
            const uint32_t type = can_node_get_u32(hw, m, 0x2269, static_cast<uint8_t>(ch));
            const uint32_t units = can_node_get_u32(hw, m, 0x6430, static_cast<uint8_t>(ch));
            EXPECT_EQ(type, ch == 5 ? 0u : 10u + ch);
            EXPECT_EQ(units, ch == 5 ? 0u : 100u + ch);
            if (ch != 5) {
                EXPECT_EQ(*r->Chan_Vars[ch - 1].result, 0x88);
            }
        }
        EXPECT_EQ(*r->Chan_Cnfg_Sdo_Count, 0);
        return 0;
    });
}

// ---- the chassis task's node supervision ----

struct Msg {
    int32_t code, index, value;
};
std::vector<Msg> g_msgs;
int32_t g_pool[2][5][CanNodeWords::kPubs];   // the replicated words, as pool words
int32_t record_msg(int32_t code, int32_t index, int32_t value, int32_t) {
    g_msgs.push_back({code, index, value});
    return 0;
}
int32_t pool_index(const void* slot, char) {
    const auto* p = static_cast<const int32_t*>(slot);
    const auto* first = &g_pool[0][0][0];
    return p >= first && p < first + 2 * 5 * CanNodeWords::kPubs ? static_cast<int32_t>(p - first) : -1;
}
int g_locked = 0;
int io_locked() { return g_locked; }

void supervision_setup() {
    setup();
    std::memset(g_pool, 0, sizeof g_pool);
    g_msgs.clear();
    CanIoNetWords& n = can_net_words.net[0];
    for (int k = 0; k < 5; ++k)
        for (int p = 0; p < CanNodeWords::kPubs; ++p) n.node[k].pub[p] = &g_pool[0][k][p];
    can_net_hooks.send_message = record_msg;
    can_net_hooks.pool_index = pool_index;
    can_net_hooks.io_locked = io_locked;
    *n.ntw_opened = 1;
    *n.nmt_status = 5;
    for (int k = 0; k < 5; ++k) *can_net_words.vtrx_enable[k] = 1;
    VmeMasterController = 1;
}

// Applies the recorded messages as the message queue would, on every CPU.
void execute_messages() {
    for (const Msg& m : g_msgs) (&g_pool[0][0][0])[m.index] = m.value;
    g_msgs.clear();
}

void pass(int me = 0) {
    taskDelay(4);
    CanOpenLatchRxMsgCount(0);
    CanOpen(0);
    can_node_supervise(me);
}

TEST(CanNodeSupervision, StartStopStandbyAndFaults) {
    run_cpu([](int) {
        supervision_setup();
        HwImage& hw = sim_hw();
        const int m = can_node_add_io_module(hw, 0, 4, 0x5001, "BI", "rev 1", 1);
        CanIoNetWords& n = can_net_words.net[0];
        CanNodeWords& w = n.node[3];
        ZKentNodeRecord* r = can_node_record(0, 3);
        // Not released yet: no start.
        pass();
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, 0u);
        // Released, free of faults: one start, marked running and published next pass.
        *r->flags |= static_cast<int32_t>(kReleased);
        pass();
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, 1u);
        EXPECT_EQ(can_node_state(hw, m).last_nmt_command, 1);
        EXPECT_EQ(*w.goop_sent, 1);
        EXPECT_EQ(*w.shadow[CanNodeWords::kNodeRun], 1);
        pass();
        EXPECT_EQ(g_msgs.size(), 1u);
        EXPECT_EQ(g_msgs.empty() ? 0 : g_msgs[0].code, 0x9002);
        execute_messages();
        EXPECT_EQ(g_pool[0][3][CanNodeWords::kNodeRun], 1);
        // A communication fault: one enter-pre-operational, no restart until re-enabled.
        g_pool[0][3][CanNodeWords::kCommFlt1] = 1;
        *w.shadow[CanNodeWords::kCommFlt1] = 1;
        for (int i = 0; i < 3; ++i) pass();
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, 2u);
        EXPECT_EQ(can_node_state(hw, m).last_nmt_command, 0x80);
        g_pool[0][3][CanNodeWords::kCommFlt1] = 0;
        *w.shadow[CanNodeWords::kCommFlt1] = 0;
        execute_messages();
        for (int i = 0; i < 3; ++i) pass();
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, 2u) << "started once per enable";
        *can_net_words.vtrx_enable[3] = 0;
        pass();
        *can_net_words.vtrx_enable[3] = 1;
        pass();
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, 3u);
        EXPECT_EQ(can_node_state(hw, m).last_nmt_command, 1);
        pass();
        execute_messages();
        EXPECT_EQ(g_pool[0][3][CanNodeWords::kNodeRun], 1);
        // The I/O lock stops a running node.
        g_locked = 1;
        pass();
        g_locked = 0;
        EXPECT_EQ(can_node_state(hw, m).last_nmt_command, 0x80);
        EXPECT_EQ(*w.node_oper, 0);
        // On standby: no SDO step, a started node marked not running without a frame.
        execute_messages();
        *w.goop_sent = 0;
        pass();   // started again
        const uint32_t frames = can_node_state(hw, m).nmt_commands;
        *n.standby = 1;
        *r->flags |= static_cast<int32_t>(kStartRequest);
        *r->Current_SDO = 0;
        pass();
        EXPECT_EQ(*r->Current_SDO, 0) << "sequencer not called";
        EXPECT_EQ(*w.shadow[CanNodeWords::kNodeRun], 0);
        EXPECT_EQ(*w.node_oper, 0);
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, frames);
        // A configuration fault keeps a node from being started.
        *n.standby = 0;
        *r->flags &= ~static_cast<int32_t>(kStartRequest);
        *w.goop_sent = 0;
        g_pool[0][3][CanNodeWords::kCfgFault] = 1;
        *w.shadow[CanNodeWords::kCfgFault] = 1;
        for (int i = 0; i < 3; ++i) pass();
        EXPECT_EQ(can_node_state(hw, m).nmt_commands, frames);
        return 0;
    });
}

TEST(CanNodeSupervision, FiveSlipsRaiseTheSdoFaultCpuCReleasesEveryNode) {
    run_cpu([](int) {
        supervision_setup();
        CanNodeWords& w = can_net_words.net[0].node[0];
        ZKentNodeRecord* r = can_node_record(0, 0);
        int16_t& slips = *can_node_slip_count(0, 0);
        *r->flags |= static_cast<int32_t>(kReleased);
        *can_net_words.vtrx_enable[0] = 0;
        // A failed poll step rests in 2 with flag 25: +32 per failure, -1 per quiet pass.
        for (int i = 0; i < 4; ++i) {
            *r->Current_SDO = 2;
            *r->flags |= static_cast<int32_t>(kFailed);
            can_node_supervise(0);
        }
        EXPECT_EQ(slips, 128);
        EXPECT_EQ(*w.shadow[CanNodeWords::kSdoFlt], 0);
        *r->flags |= static_cast<int32_t>(kFailed);
        can_node_supervise(0);
        EXPECT_EQ(*w.shadow[CanNodeWords::kSdoFlt], 1);
        EXPECT_TRUE(g_msgs.empty());
        can_node_supervise(0);
        EXPECT_EQ(g_msgs.size(), 1u) << "published by one message in the next pass";
        if (!g_msgs.empty()) {
            EXPECT_EQ(g_msgs[0].code, 0x9002);
            EXPECT_EQ(g_msgs[0].index, CanNodeWords::kSdoFlt);
            EXPECT_EQ(g_msgs[0].value, 1);
        }
        EXPECT_EQ(slips, 159);

        // CPU C: no SDO, no start; every pass marks all ten records released.
        for (int net = 0; net < 2; ++net)
            for (int k = 0; k < 5; ++k) *can_node_record(net, k)->flags &= ~static_cast<int32_t>(kReleased);
        *can_node_record(0, 1)->flags |= static_cast<int32_t>(kStartRequest);
        can_node_supervise(2);
        for (int net = 0; net < 2; ++net)
            for (int k = 0; k < 5; ++k) EXPECT_NE(u(can_node_record(net, k)->flags) & kReleased, 0u);
        EXPECT_EQ(*can_node_record(0, 1)->Current_SDO, 0);
        return 0;
    });
}

// A simulated I/O module sends its process data only while operational: its four transmit
// PDOs at the shortest event time it was given (100 ms while none), none once stopped.
TEST(CanIoModules, AnOperationalModuleSendsItsTransmitPdos) {
    run_cpu([](int) {
        can_node_clear(sim_hw());
        HwImage& hw = sim_hw();
        can_node_add_io_module(hw, 0, 4, 0x6001, "AIO", "rev 1", 1);
        const uint64_t ms = 1'000'000;
        uint64_t t = 1000 * ms;
        uint32_t from = can_sim_frame_count(hw, 0);
        can_sim_advance(hw, t);
        EXPECT_TRUE(cobs_since(hw, from).empty()) << "pre-operational: nothing";
        const uint8_t start[2] = {1, 4};
        can_sim_inject_cob(hw, 0, 0, start, 2);
        from = can_sim_frame_count(hw, 0);
        can_sim_advance(hw, t += ms);
        EXPECT_EQ(cobs_since(hw, from), (std::vector<uint32_t>{0x184, 0x284, 0x384, 0x484}));
        from = can_sim_frame_count(hw, 0);
        can_sim_advance(hw, t += 99 * ms);
        EXPECT_TRUE(cobs_since(hw, from).empty());
        can_sim_advance(hw, t += 1 * ms);
        EXPECT_EQ(cobs_since(hw, from).size(), 4u) << "every 100 ms";
        can_node_set_u32(hw, 0, 0x1802, 5, 40, 2);
        can_node_set_u32(hw, 0, 0x1801, 5, 250, 2);
        can_sim_advance(hw, t += 100 * ms);
        from = can_sim_frame_count(hw, 0);
        can_sim_advance(hw, t += 40 * ms);
        EXPECT_EQ(cobs_since(hw, from).size(), 4u) << "at the shortest event time";
        const uint8_t stop[2] = {2, 4};
        can_sim_inject_cob(hw, 0, 0, stop, 2);
        from = can_sim_frame_count(hw, 0);
        can_sim_advance(hw, t += 200 * ms);
        EXPECT_TRUE(cobs_since(hw, from).empty()) << "stopped: nothing";
        return 0;
    });
}

// The two kinds of simulated drive, each with a demand it is given.
struct DriveCase {
    uint8_t kind, id;
    std::vector<uint32_t> fast, all;
    uint16_t current;   // raw current (or current demand) word after the position
    uint32_t slow_position_cob;   // message with the position read-backs as two floats
    float percent;      // of the demand 0x5555 (servo) or 0x7EF4 (positioner)
};
const DriveCase kDriveCases[] = {
    {hwcan::kDriveServo, 11, {0x18B, 0x28B}, {0x18B, 0x28B, 0x38B, 0x48B, 0x1EB, 0x2EB, 0x3EB}, 32768, 0x1EB,
     30.0f},
    {hwcan::kDrivePositioner, 2, {0x182}, {0x182, 0x282, 0x382, 0x482, 0x1E2, 0x2E2, 0x3E2, 0x4E2}, 32500,
     0x482, 50.0f},
};

// A simulated drive takes its demand message and, while operational, sends its position
// feedback every 20 ms and its other messages every 200 ms; the position it reports is the
// demand's raw value. Nothing before the start command, nothing once stopped.
TEST(CanDrives, ASimulatedDriveFeedsItsDemandBackWhileOperational) {
    run_cpu([](int) {
        for (const DriveCase& c : kDriveCases) {
            SCOPED_TRACE(c.id);
            can_node_clear(sim_hw());
            HwImage& hw = sim_hw();
            const int n = can_node_add_drive(hw, 0, c.id, c.kind, 77);
            std::vector<HwCanFrame> frames;
            auto since = [&](uint32_t from) { return cobs_since(hw, from, &frames); };
            const uint64_t ms = 1'000'000;
            uint64_t t = 1000 * ms;
            uint32_t from = can_sim_frame_count(hw, 0);
            can_sim_advance(hw, t);
            EXPECT_TRUE(since(from).empty()) << "pre-operational: nothing";
            const uint16_t raw = c.kind == hwcan::kDriveServo ? 0x5555 : 0x7EF4;
            const uint8_t demand[5] = {static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8), 0x01};
            const int length = c.kind == hwcan::kDriveServo ? 5 : 4;
            can_sim_inject_cob(hw, 0, static_cast<uint16_t>(0x200 + c.id), demand, length);
            const uint8_t start[2] = {1, c.id};
            can_sim_inject_cob(hw, 0, 0, start, 2);
            const HwCanNode node = can_node_state(hw, n);
            EXPECT_EQ(node.demand_raw, raw);
            EXPECT_EQ(node.demand_flags, 0x01);
            EXPECT_EQ(node.demands_received, 1u);
            from = can_sim_frame_count(hw, 0);
            can_sim_advance(hw, t += ms);
            EXPECT_EQ(since(from), c.all) << "operational: every message";
            EXPECT_EQ(frames[0].data[0] | frames[0].data[1] << 8, raw) << "the position is the demand";
            EXPECT_EQ(frames[0].data[2] | frames[0].data[3] << 8, c.current);
            for (const HwCanFrame& f : frames) {
                if (can_cob_of(f.id_word) != c.slow_position_cob) continue;
                float p[2];
                std::memcpy(p, f.data, sizeof p);
                EXPECT_NEAR(p[0], c.percent, 1e-3f);
                EXPECT_NEAR(p[1], c.percent, 1e-3f);
            }
            from = can_sim_frame_count(hw, 0);
            can_sim_advance(hw, t += 19 * ms);
            EXPECT_TRUE(since(from).empty());
            can_sim_advance(hw, t += 1 * ms);
            EXPECT_EQ(since(from), c.fast) << "the feedback every 20 ms";
            from = can_sim_frame_count(hw, 0);
            can_sim_advance(hw, t += 180 * ms);
            EXPECT_EQ(since(from), c.all) << "the rest every 200 ms";
            const uint8_t stop[2] = {2, c.id};
            can_sim_inject_cob(hw, 0, 0, stop, 2);
            from = can_sim_frame_count(hw, 0);
            can_sim_advance(hw, t += 200 * ms);
            EXPECT_TRUE(since(from).empty()) << "stopped: nothing";
        }
        return 0;
    });
}

}  // namespace
