// One simulated CPU for the redundancy tests: the module's words at their load values, the
// bus bound to the real application event ring, and the events it queued.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/redundancy/redundancy.h"

// Runs `body` as the root task of a fresh local CPU `cpu` of a dual-CPU chassis (the peer
// windows answer), with the module's words reset.
inline void red_on_cpu(int cpu, std::function<void(HwImage&)> body) {
    static std::function<void(HwImage&)> s_body;
    static HwImage* s_hw = nullptr;
    SimLocalCpu local(cpu);
    s_body = std::move(body);
    s_hw = &local.hw();
    hw_set_peer_windows(*s_hw, true);
    local.run([](int) {
        VmeMasterController = 1;
        VmeMasterControllerDelay = 0;
        VmeBlockMoveBuffer1Busy = VmeBlockMoveBuffer2Busy = 0;
        VmeBase = 0;
        DmaFailSkipCount = 0;
        DmaFailUnloadSkipped = 0;
        CsrShadow = &CsrShadowValue;
        ApplicationRunning = 0;
        CpuSlot = 1;
        for (uint32_t& c : KZDP_fpgaReq) c = 0;
        VmeFailoverFlag = 0;
        VmeState = 0;
        FPGABlock1Full = FPGABlock2Full = 0;
        for (int32_t* f : {&FirstRedR5, &FirstRedR10, &FirstRedR20, &FirstRedR40, &FirstRedR80,
                           &FirstRedR160, &FirstRtRedR5, &FirstRtRedR10, &FirstRtRedR20,
                           &FirstRtRedR40, &FirstRtRedR80, &FirstRtRedR160})
            *f = 0;
        for (int32_t& w : DiagnosticTest) w = -1;
        RedUnloadSem = 0;
        BusProgramLinks links;
        links.SendAppState = SendAppState;
        links.SendAppEvent = SendAppEvent;
        KZIO_SetProgramLinks(links);
        AppEventMonitorInit();
        s_body(*s_hw);
        return 0;
    });
}

// The messages queued so far as "level/state:text".
inline std::vector<std::string> red_events() {
    std::vector<std::string> out;
    for (int i = TailEvent; i != HeadEvent; i = (i + 1) % APP_EVENT_RING) {
        const AppEventRecord& r = EventSharedMem[i];
        out.push_back(std::to_string(r.level) + "/" + std::to_string(r.state) + ":" + r.text);
    }
    return out;
}
