// The main Modbus map, block MOD.MOD1 (R160 chunk 78): the multiplier list, the supervision of
// the four links, the write tables (coils and holding registers) taken into the pools, and the
// read tables (discrete inputs and input registers) rebuilt from the pools every pass.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "app/framework/modbus_map.h"
#include "app/logic/14_maps/modbus_register.h"
#include "appgen/sheets/MOD.h"

namespace app::MOD {

namespace {

constexpr float kDt160 = 0.16f;
constexpr size_t kLinks = 4;
static_assert(std::tuple_size_v<decltype(kCoilWe)> == kLinks && std::tuple_size_v<decltype(kMsgTot)> == kLinks);
constexpr int32_t kMessageTotalMax = 1024;   // above it both totals are halved

void links() {
    for (size_t n = 0; n < kLinks; ++n) {
        kAddr[n].set(kLinkAddr[n].get());
        const bool write = kWritePerm[n].get();
        kCoilWe[n].set(write);
        kRegWe[n].set(write);
        kSilence[n].set(kTrans[n].get() != 0 ? 0.0f : kSilence[n].get() + kDt160);
        kLnkErr[n].set(kSilence[n].get() > kTimeOut[n].get());
        kErrTot[n].set(kErrTot[n].get() + kErrs[n].get());
        kMsgTot[n].set(kMsgTot[n].get() + kTrans[n].get() + kErrs[n].get());
    }
    if (rd::R160::RESET::RST::ONE_SHOT.get()) {
        for (size_t n = 0; n < kLinks; ++n) {
            kErrs[n].set(0);
            kExErr[n].set(false);
            kErrNum[n].set(0);
        }
    }
    for (size_t n = 0; n < kLinks; ++n) {
        if (kErrs[n].get() > 0) kExErr[n].set(true);
        kErrs[n].set(0);
        kTrans[n].set(0);
        const int32_t et = kErrTot[n].get();
        const int32_t mt = kMsgTot[n].get();
        kErrPct[n].set(et > 0 ? static_cast<float>(et) / static_cast<float>(mt) * 100.0f : 0.0f);
        if (mt > kMessageTotalMax) {
            kMsgTot[n].set(mt / 2);
            kErrTot[n].set(et / 2);
        }
    }
}

// Off when every link has failed, or while the power-up hold is on.
bool map_off() {
    if (rd::R160::MOD::OR_INI::OR.get()) return true;
    for (size_t n = 0; n < kLinks; ++n)
        if (!kLnkErr[n].get()) return false;
    return true;
}

void write_tables(bool off) {
    for (size_t k = 0; k < kBwV.size(); ++k) {
        if (off) _BW_MOD_MOD1_13469[k] = 0;
        kBwV[k].set(_BW_MOD_MOD1_13469[k] == 1);
    }
    for (size_t k = 0; k < kAwV.size(); ++k) {
        if (off) _AW_MOD_MOD1_13469[k] = 0;
        kAwV[k].set(static_cast<float>(_AW_MOD_MOD1_13469[k]));
    }
}

// Spare entries (no source) are never written; an entry without multiplier takes its value as it is.
void read_tables() {
    for (size_t i = 0; i < kBrValue.size(); ++i)
        if (kBrValue[i].p != nullptr) _BR_MOD_MOD1_13469[i] = kBrValue[i].get() ? 1 : 0;
    for (size_t i = 0; i < kArValue.size(); ++i) {
        if (kArValue[i].p == nullptr) continue;
        const float v = kArValue[i].get();
        if (kArMult[i].p != nullptr) {
            _AR_MOD_MOD1_13469[i] = maps::modbus_register(v, kArMult[i].get());
        } else {
            _AR_MOD_MOD1_13469[i] = maps::modbus_register(v);
        }
    }
}

}  // namespace

void map_pass() {
    for (size_t k = 0; k < kMultOut.size(); ++k) kMultOut[k].set(kMultIn[k].get());
    links();
    const bool off = map_off();
    write_tables(off);
    read_tables();
}

// Start-up: the write tables and the links' words at 0, and the tables handed to the four slave
// ports of the map (port ids 1 .. 4), which the start-up opens after this group's phase.
void map_start() {
    for (int32_t& c : _BW_MOD_MOD1_13469) c = 0;
    for (int16_t& r : _AW_MOD_MOD1_13469) r = 0;
    for (size_t n = 0; n < kLinks; ++n) {
        kSilence[n].set(0.0f);
        kErrs[n].set(0);
        kTrans[n].set(0);
    }
    for (const Int& e : kErrNum) e.set(0);
    const ModbusPortTables t{_BW_MOD_MOD1_13469, _BR_MOD_MOD1_13469, _AR_MOD_MOD1_13469, _AW_MOD_MOD1_13469};
    for (int32_t port = 1; port <= static_cast<int32_t>(kLinks); ++port) init_blks_modbus_tables(port, t);
}

}  // namespace app::MOD
