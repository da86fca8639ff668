// The simulator link (R40): the slave tables a turbine simulator reads and writes over the
// simulator port, the link's time-out and error statistics, and the values the simulator wrote,
// cleared whenever the link is lost so that nothing acts on stale simulator values.
#include <cstddef>
#include <cstdint>

#include "app/framework/appdata.h"
#include "app/framework/modbus_map.h"
#include "app/logic/14_maps/modbus_register.h"
#include "appgen/sheets/SIM.h"
#include "runtime/blocks/catalogue/common.h"

namespace app::SIM {

namespace {

constexpr int32_t kSimPortId = 5;            // the slave port of the simulator link
constexpr int32_t kMessageTotalMax = 1024;   // above it both totals are halved

// Scale of each analog entry the simulator reads.
float analog_scale(size_t entry) {
    if (entry == 2) return 100.0f;                      // load in MW
    if (entry >= 3 && entry <= 14) return 10.0f;        // analog input ranges, simulated load
    if (entry >= 36 && entry <= 41) return 100.0f;      // map coefficients
    if (entry == 60 || entry == 61) return 10.0f;       // trip valve rates
    return 1.0f;
}

namespace X = XFER_TO_SIM;

void supervise() {
    X::st::ADDR_1.set(X::NET_ADDR_1.get());
    X::st::COIL_WE_1.set(true);
    X::st::REG_WE_1.set(true);
    // A good exchange since the last pass restarts the link timer.
    X::st::SILENCE_1.set(X::st::TRANS_1.get() != 0 ? 0.0f : X::st::SILENCE_1.get() + ::blk::DT_R40);
    X::LNK_ERR_1.set(X::st::SILENCE_1.get() > X::TIME_OUT_1.get());

    X::st::ERR_TOT_1.set(X::st::ERR_TOT_1.get() + X::st::ERRS_1.get());
    X::st::MSG_TOT_1.set(X::st::MSG_TOT_1.get() + X::st::TRANS_1.get() + X::st::ERRS_1.get());
    if (X::RST.get()) {
        X::st::ERRS_1.set(0);
        X::EX_ERR_1.set(false);
        X::ERR_NUM_1.set(0);
    }
    if (X::st::ERRS_1.get() > 0) X::EX_ERR_1.set(true);
    X::st::ERRS_1.set(0);
    X::st::TRANS_1.set(0);
    const int32_t errors = X::st::ERR_TOT_1.get();
    const int32_t total = X::st::MSG_TOT_1.get();
    X::ERR_PCT_1.set(errors > 0 ? static_cast<float>(errors) / static_cast<float>(total) * 100.0f : 0.0f);
    if (total > kMessageTotalMax) {
        X::st::MSG_TOT_1.set(total / 2);
        X::st::ERR_TOT_1.set(errors / 2);
    }
}

void tables() {
    const bool off = X::LNK_ERR_1.get() || X::INIT_MOD.get();
    if (off) {
        _BW_SIM_XFER_TO_SIM_15192[0] = 0;
        _BW_SIM_XFER_TO_SIM_15192[1] = 0;
    }
    X::BW_V_1.set(_BW_SIM_XFER_TO_SIM_15192[0] != 0);
    X::BW_V_2.set(_BW_SIM_XFER_TO_SIM_15192[1] != 0);
    for (size_t k = 0; k < kSimBools.size(); ++k) _BR_SIM_XFER_TO_SIM_15192[k] = kSimBools[k].get() ? 1 : 0;
    if (off) _AW_SIM_XFER_TO_SIM_15192[0] = 0;
    X::AW_V_1.set(static_cast<float>(_AW_SIM_XFER_TO_SIM_15192[0]));

    for (size_t k = 0; k < kSimReals.size(); ++k)
        if (kSimReals[k].p != nullptr)
            _AR_SIM_XFER_TO_SIM_15192[k] = maps::modbus_register(kSimReals[k].get(), analog_scale(k));
    namespace r = rd::R40;
    _AR_SIM_XFER_TO_SIM_15192[42] = maps::modbus_register(
        r::SPEED_SIM::MAX_POWER_MULT::A_MUX_N_1.get() * r::IFACE_IN_RATIO::S_MAX::A_NAME.get());
    _AR_SIM_XFER_TO_SIM_15192[43] = maps::modbus_register(
        r::SPEED_SIM::MAX_FLOW_MULT::A_MUX_N_1.get() * r::IFACE_IN_RATIO::HP_MAX_FLOW::A_NAME.get());
}

}  // namespace

void sim_link() {
    supervise();
    tables();
}

// Start-up: the write tables and the link's counters at 0, and the four tables handed to the
// simulator's slave port, which the start-up opens after the group phases.
void sim_link_start() {
    _BW_SIM_XFER_TO_SIM_15192[0] = 0;
    _BW_SIM_XFER_TO_SIM_15192[1] = 0;
    _AW_SIM_XFER_TO_SIM_15192[0] = 0;
    X::st::SILENCE_1.set(0.0f);
    X::st::ERRS_1.set(0);
    X::st::TRANS_1.set(0);
    X::ERR_NUM_1.set(0);
    const ModbusPortTables t{_BW_SIM_XFER_TO_SIM_15192, _BR_SIM_XFER_TO_SIM_15192, _AR_SIM_XFER_TO_SIM_15192,
                             _AW_SIM_XFER_TO_SIM_15192};
    init_blks_modbus_tables(kSimPortId, t);
}

}  // namespace app::SIM
