// The main Modbus map, block MOD.MOD1 (R160 chunk 78): the multiplier list, the supervision of
// the four links, the write tables (coils and holding registers) taken into the pools, and the
// read tables (discrete inputs and input registers) rebuilt from the pools every pass.
#include <cstddef>
#include <cstdint>

#include "app/framework/modbus_map.h"
#include "app/logic/14_maps/modbus_register.h"
#include "appgen/sheets/MOD.h"

namespace app::MOD {

namespace {

constexpr float kDt160 = 0.16f;
constexpr int kLinks = 4;
constexpr int32_t kMessageTotalMax = 1024;   // above it both totals are halved

// The unnamed words of one link (they lie beside the link's pins, where its slave port finds them).
struct LinkWords {
    Bool coil_we, reg_we;
    Real silence;
    Int addr, errs, trans, err_tot, msg_tot;
};
const LinkWords kWords[kLinks] = {
    {MOD1::st::COIL_WE_1, MOD1::st::REG_WE_1, MOD1::st::SILENCE_1, MOD1::st::ADDR_1, MOD1::st::ERRS_1,
     MOD1::st::TRANS_1, MOD1::st::ERR_TOT_1, MOD1::st::MSG_TOT_1},
    {MOD1::st::COIL_WE_2, MOD1::st::REG_WE_2, MOD1::st::SILENCE_2, MOD1::st::ADDR_2, MOD1::st::ERRS_2,
     MOD1::st::TRANS_2, MOD1::st::ERR_TOT_2, MOD1::st::MSG_TOT_2},
    {MOD1::st::COIL_WE_3, MOD1::st::REG_WE_3, MOD1::st::SILENCE_3, MOD1::st::ADDR_3, MOD1::st::ERRS_3,
     MOD1::st::TRANS_3, MOD1::st::ERR_TOT_3, MOD1::st::MSG_TOT_3},
    {MOD1::st::COIL_WE_4, MOD1::st::REG_WE_4, MOD1::st::SILENCE_4, MOD1::st::ADDR_4, MOD1::st::ERRS_4,
     MOD1::st::TRANS_4, MOD1::st::ERR_TOT_4, MOD1::st::MSG_TOT_4},
};

void links() {
    for (int n = 0; n < kLinks; ++n) {
        const LinkWords& w = kWords[n];
        w.addr.set(kLinkAddr[n].get());
        const bool write = kWritePerm[n].get();
        w.coil_we.set(write);
        w.reg_we.set(write);
        w.silence.set(w.trans.get() != 0 ? 0.0f : w.silence.get() + kDt160);
        kLnkErr[n].set(w.silence.get() > kTimeOut[n].get());
        w.err_tot.set(w.err_tot.get() + w.errs.get());
        w.msg_tot.set(w.msg_tot.get() + w.trans.get() + w.errs.get());
    }
    if (rd::R160::RESET::RST::ONE_SHOT.get()) {
        for (int n = 0; n < kLinks; ++n) {
            kWords[n].errs.set(0);
            kExErr[n].set(false);
            kErrNum[n].set(0);
        }
    }
    for (int n = 0; n < kLinks; ++n) {
        const LinkWords& w = kWords[n];
        if (w.errs.get() > 0) kExErr[n].set(true);
        w.errs.set(0);
        w.trans.set(0);
        const int32_t et = w.err_tot.get();
        const int32_t mt = w.msg_tot.get();
        kErrPct[n].set(et > 0 ? static_cast<float>(et) / static_cast<float>(mt) * 100.0f : 0.0f);
        if (mt > kMessageTotalMax) {
            w.msg_tot.set(mt / 2);
            w.err_tot.set(et / 2);
        }
    }
}

// Off when every link has failed, or while the power-up hold is on.
bool map_off() {
    if (rd::R160::MOD::OR_INI::OR.get()) return true;
    for (int n = 0; n < kLinks; ++n)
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
    for (const LinkWords& w : kWords) {
        w.silence.set(0.0f);
        w.errs.set(0);
        w.trans.set(0);
    }
    for (const Int& e : kErrNum) e.set(0);
    const ModbusPortTables t{_BW_MOD_MOD1_13469, _BR_MOD_MOD1_13469, _AR_MOD_MOD1_13469, _AW_MOD_MOD1_13469};
    for (int32_t port = 1; port <= kLinks; ++port) init_blks_modbus_tables(port, t);
}

}  // namespace app::MOD
