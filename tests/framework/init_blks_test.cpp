// The block initialisation run on one local CPU over a small application that declares some
// port pins (CPU A's, the chassis simulator port, the outside links, one Modbus port) and
// leaves the others out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/init_blks_steps.h"
#include "app/framework/ports.h"
#include "appgen/sheets/A1_A02_CPU.h"
#include "appgen/sheets/CHASSIS.h"
#include "appgen/sheets/HMI_MOD1.h"
#include "appgen/sheets/IFACE_VELGR.h"
#include "appgen/sheets/IFACE_VOLK2.h"
#include "appgen/sheets/MOD.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/rtn_buffers.h"
#include "runtime/tmr/start.h"

namespace {

std::function<void()>* g_body = nullptr;
int trampoline(int) {
    (*g_body)();
    return 0;
}
void on_cpu(std::function<void()> body) {
    SimLocalCpu cpu(0);
    g_body = &body;
    cpu.run(trampoline);
    g_body = nullptr;
}

// Serial-port controls seen by sio_control: the device and the port word at that moment.
struct PortCall {
    int device;
    int32_t code;
    int32_t sio_port_word;
};
std::vector<PortCall> g_port_calls;
int32_t record_port_control(int device, int32_t code, intptr_t, intptr_t) {
    g_port_calls.push_back({device, code, *app::A1_A02_CPU::COMM_01::SIO_PORT.addr()});
    return 0;
}

// What the last hook of the start-up (the data log's place) sees of the earlier steps.
struct AtEnd {
    bool called = false;
    bool qv_slave = false;
    bool kz_sched = false;
    int16_t first_serv = 0;
    int32_t num_dyx = 0;
};
AtEnd g_at_end;
void at_end_hook() {
    g_at_end.called = true;
    g_at_end.qv_slave = taskNameToId("QV_SLAVE") != ERROR;
    g_at_end.kz_sched = taskNameToId("kz_sched") != ERROR;
    g_at_end.first_serv = _FIRST_SERV_HDR_INDEX;
    g_at_end.num_dyx = num_dyx_files;
}

bool event_sent(const char* text) {
    for (const AppEventRecord& r : EventSharedMem) {
        if (std::strcmp(r.text, text) == 0) return true;
    }
    return false;
}

struct TaskSeen {
    TASK_ID id;
    int priority;
};
TaskSeen seen(const char* name) {
    TaskSeen s{taskNameToId(name), -1};
    if (s.id != ERROR) taskPriorityGet(s.id, &s.priority);
    return s;
}

// Runs init_blks as the start-up does (cleared pools, compiled defaults, the semaphores the
// tasks wait on) and calls `check` on the CPU afterwards.
void run_init_blks(int32_t hw_type, const std::function<void()>& check) {
    on_cpu([&] {
        for (AppEventRecord& r : EventSharedMem) std::memset(&r, 0, sizeof r);
        app_inited = KZOS_CreateSemaphore("app_inited", 0, 0);
        TMRInited = KZOS_CreateSemaphore("TMRInited", 0, 0);
        RgStartFailures = 0;
        for (TASK_ID& t : _modSPid) t = 0;
        for (TASK_ID& t : _modMPid) t = 0;
        g_port_calls.clear();
        g_at_end = AtEnd{};
        io_port_control = record_port_control;
        app_init_hooks = AppInitHooks{};
        app_init_hooks.after_groups = at_end_hook;
        _CpuHWType = hw_type;
        init_blk_ram();
        appdata_load_defaults();
        TaskCounter_R20 = 17;
        TaskCounter_R160 = 3;
        init_blks();
        check();
        io_port_control = KZIO_devControl;
        app_init_hooks = AppInitHooks{};
    });
}

TEST(InitBlks, StartsItsTasksInOrderWithTheirPrioritiesAndKeepsTheirIdentities) {
    struct Expected {
        const char* name;
        int priority;
        const TASK_ID* kept;   // null: kept by the communication services
    };
    // In the order of the start-up: block tasks by group, then the steps.
    const Expected tasks[] = {
        {"LogEventMonitor", 40, &LogEventMonitorPID},
        {"_CANOPEN_ZEMSlowMsg", 39, &_CANOPEN_ZEMSlowMsgPid5},
        {"_ZEM_Tx_Rcv_Identity", 39, &_ZEM_Tx_Rcv_IdentityPid5},
        {"_CANOPEN_RQBSlowMsg", 39, &_CANOPEN_TAJSlowMsgPid5},
        {"_TAJ_Tx_Rcv_Identity", 39, &_TAJ_Tx_Rcv_IdentityPid5},
        {"COND_MON_NV_MEM_LOG_6496", 40, &_COND_MON_NV_MEM_LOG_6496pid},
        {"get_tmr_message", 22, &GetTMRMessagePid},
        {"scan_tcp", 40, &_scan_tcpPid},
        {"do_modbus", 39, &_modSPid[5]},   // the simulator link, then MOD.MOD1 port 1
        {"do_modmstr", 39, &_modMPid[0]},   // master port index 0
        {"kz_sched", 40, &kz_sched_},
        {"QV_SLAVE", 41, nullptr},
        {"TCP_LISTENER", 36, nullptr},
    };
    run_init_blks(2, [&] {
        TASK_ID previous = 0;
        for (const Expected& e : tasks) {
            SCOPED_TRACE(e.name);
            const TaskSeen s = seen(e.name);
            ASSERT_NE(s.id, ERROR);
            EXPECT_EQ(s.priority, e.priority);
            if (e.kept != nullptr) {
                EXPECT_EQ(*e.kept, s.id);
            }
            EXPECT_GT(s.id, previous);
            previous = s.id;
        }
        EXPECT_EQ(RgStartFailures, 0);
        // Two Modbus slaves: the simulator link (5) and port 1 of MOD.MOD1 (1) have their
        // device words declared, ports 2 .. 4 do not and are not started.
        EXPECT_GT(_modSPid[1], _modSPid[5]);
        EXPECT_LT(_modSPid[1], _modMPid[0]);
        EXPECT_EQ(_modSPid[2] + _modSPid[3] + _modSPid[4], 0);
        // Nothing of it is left for the last hook to do before it.
        EXPECT_TRUE(g_at_end.called);
        EXPECT_TRUE(g_at_end.qv_slave);
        EXPECT_TRUE(g_at_end.kz_sched);
        EXPECT_EQ(g_at_end.first_serv, -1);
        EXPECT_EQ(g_at_end.num_dyx, 2);
    });
}

TEST(InitBlks, WritesThePortNumbersOfTheDeclaredPinsAndOpensTheSerialPort) {
    run_init_blks(2, [] {
        namespace A = app::A1_A02_CPU;
        EXPECT_EQ(A::COMM_01::SIO_PORT.get(), 3);
        EXPECT_EQ(A::COMM_01::P_STATUS.get(), 1);
        EXPECT_EQ(A::NET_ADDR_1::TCP_P.get(), 7);
        EXPECT_EQ(A::NET_ADDR_3::TCP_P.get(), 10);
        EXPECT_EQ(A::PORT_5002::UDP_P.get(), 5);
        EXPECT_EQ(A::PORT_5002::P_STATUS.get(), 1);
        EXPECT_EQ(app::CHASSIS::PORT_SIM::UDP_P.get(), 11);
        EXPECT_EQ(app::CHASSIS::PORT_SIM::P_STATUS.get(), 1);
        EXPECT_EQ(app::IFACE_VOLK2::TCP_P::TCP_P.get(), 13);
        EXPECT_EQ(app::IFACE_VELGR::TCP_P::TCP_P.get(), 12);
        // Link 12's port block takes the device's connection state and fault.
        EXPECT_EQ(DevStatusPin[12], app::IFACE_VELGR::TCP_P::P_STATUS.addr());
        EXPECT_EQ(DevFaultPin[12], app::IFACE_VELGR::TCP_P::FAULT.addr());
        // Only CPU A's serial port is declared: sio_control runs for device 3 alone, after
        // its port word is set, and ends with the apply control.
        ASSERT_FALSE(g_port_calls.empty());
        for (const PortCall& c : g_port_calls) {
            EXPECT_EQ(c.device, 3);
            EXPECT_EQ(c.sio_port_word, 3);
        }
        EXPECT_EQ(g_port_calls.back().code, 15);
    });
}

TEST(InitBlks, ClearsTheModbusErrorWordsAndPresetsTheMasterLinkWords) {
    run_init_blks(2, [] {
        namespace M = app::MOD::MOD1;
        // The link's words after its last error: address (the application's), error count and
        // transaction count.
        EXPECT_EQ(M::ERR_NUM_1.get(), 0);
        EXPECT_EQ(M::st::i[0].get(), 6);
        EXPECT_EQ(M::st::i[1].get(), 0);
        EXPECT_EQ(M::st::i[2].get(), 0);
        EXPECT_EQ(M::st::r[0].get(), 0.0f);   // the real after the error percentage
        namespace L = app::IFACE_VOLK2::TCP_LINK;
        EXPECT_EQ(L::E_NUM_2_1.get(), 7);     // the error number itself is the link's own
        EXPECT_EQ(L::st::i[0].get(), 80);     // the period, the link's first state word
    });
}

TEST(InitBlks, CanIsOpenedOnlyOnHardwareWithCan) {
    for (int32_t hw : {0, 2}) {
        SCOPED_TRACE(hw);
        run_init_blks(hw, [hw] {
            EXPECT_EQ(event_sent("CAN is not supported on this CPU hardware"), hw == 0);
            // The CAN device tasks belong to their blocks and are started either way.
            EXPECT_NE(taskNameToId("_CANOPEN_ZEMSlowMsg"), ERROR);
        });
    }
}

TEST(InitBlks, SetsTheFlagsAndBalancesTheCounterSnapshots) {
    run_init_blks(2, [] {
        EXPECT_EQ(TaskCounter_R20Z, 17);
        EXPECT_EQ(TaskCounter_R160Z, 3);
        EXPECT_EQ(TaskCounter_R5Z, TaskCounter_R5);
        EXPECT_EQ(conf_enable, 1);
        EXPECT_EQ(ServPort0Sel, 1);
        EXPECT_EQ(ll_expected, 0);
        EXPECT_EQ(rtc_defined, 1);
        EXPECT_EQ(_FIRST_CONF_HDR_INDEX, -1);
        EXPECT_EQ(FieldBusUsed + HasEgdBlock + _UseKeyPad + num_of_act_corrs +
                      TotalNumEGDConsumers + TotalNumEGDProducers,
                  0);
    });
}

std::string status_of(const char* name) {
    char buf[16] = {};
    if (taskStatusString(taskNameToId(name), buf) != OK) return "none";
    return buf;
}

TEST(InitBlks, TasksHoldBackUntilTheEndOfTheStart) {
    run_init_blks(2, [] {
        KZOS_SleepMillisec(300);
        for (const char* name : {"kz_sched", "scan_tcp", "do_modbus", "do_modmstr",
                                 "TCP_LISTENER", "COND_MON_NV_MEM_LOG_6496", "get_tmr_message"}) {
            EXPECT_EQ(status_of(name), "PEND") << name;
        }
        // "QV_SLAVE" polls every 10 ms from its creation; it serves nothing until the
        // application has run its first passes.
        EXPECT_NE(status_of("QV_SLAVE"), "PEND");
        KZOS_FlushSemaphore(app_inited);
        KZOS_SleepMillisec(350);   // between two of kz_sched's 100 ms wake-ups
        for (const char* name : {"kz_sched", "scan_tcp"}) {
            EXPECT_EQ(status_of(name), "DELAY") << name;   // idle in their loops
        }
    });
}

TEST(InitBlks, SmallHooks) {
    EXPECT_STREQ(Return_CPU_STRING(), "CPU_MC7400");
    EXPECT_EQ(Return_CPU_TYPE(), 2);
    EXPECT_EQ(special_case_touch(), 0);
    EXPECT_EQ(GenRedundantCRC(), 0);
    AllRTNMessagesReceivedCallback();   // does nothing
}

}  // namespace
