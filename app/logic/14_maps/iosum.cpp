// The I/O configuration summary of the Modbus map (R160): function numbers as reals behind the
// blanking switch, the channels' signals times 100, and the units codes.
#include <cstddef>
#include <cstdint>

#include "appgen/sheets/MOD_IO.h"
#include "appgen/sheets/MOD_IO_CFG.h"
#include "appgen/sheets/MOD_MSG.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::MOD_IO_CFG {

namespace {

// Each integer to the nearest real.
template <class In, class Out>
void to_reals(const In& in, const Out& out) {
    for (size_t k = 0; k < out.size(); ++k) out[k].set(static_cast<float>(in[k].get()));
}

// Switch 1: the list output; 2: 0; any other value keeps the selector's output.
void select(const Real& sel, float listed) { ::blk::mux(sel.addr(), MOD_LIST::I_NAME.get(), {listed, 0.0f}); }

}  // namespace

void iocfg_lists() {
    MOD_LIST::I_NAME.set(MOD_LIST::IN.get());
    to_reals(kAiFunct, kAiList);
    for (size_t k = 0; k < kAiSel.size(); ++k) select(kAiSel[k], kAiList[k].get());
    to_reals(kAoFunct, kAoList);
    for (size_t k = 0; k < kAoSel.size(); ++k) select(kAoSel[k], kAoList[k].get());
    to_reals(kBiFunct, kBiList);
    for (size_t k = 0; k < kBiSel.size(); ++k) select(kBiSel[k], kBiList[k].get());
    // Relay 1 reports its own function's code (21 or 22) whatever the switch.
    ::blk::mux(RELAY_01_CNFG::A_MUX_N_1.addr(), rd::R160::CNFG_BO::RLY1_FUNCTION::SAMP_ITUNE.get(), {21.0f, 22.0f});
    to_reals(kRlyFunct, kRlyList);
    select(kRlySel[0], kRlyList[0].get());
}

// Relays 3 .. 8.
void iocfg_relays() {
    for (size_t k = 1; k < kRlySel.size(); ++k) select(kRlySel[k], kRlyList[k].get());
}

}  // namespace app::MOD_IO_CFG

namespace app::MOD_IO {

namespace {
// Entries of the value lists computed in chunk 157 (analog inputs 1 .. 7 and 10 .. 12).
bool in_chunk_157(size_t k) { return k < 7 || (k >= 9 && k < 12); }

void times100(bool chunk157) {
    for (size_t k = 0; k < kIo100.size(); ++k)
        if (in_chunk_157(k) == chunk157) kIo100[k].set(kIoValue[k].get() * 100.0f);
}
}  // namespace

void io_values_157() { times100(true); }
void io_values_158() { times100(false); }

}  // namespace app::MOD_IO

namespace app::MOD_MSG {

void units() {
    for (size_t k = 0; k < kUnits.size(); ++k) kUnits[k].set(static_cast<float>(kUnitsSrc[k].get()));
}

}  // namespace app::MOD_MSG
