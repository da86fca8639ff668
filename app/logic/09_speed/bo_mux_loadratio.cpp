// Status flags published as relay-output functions and interface flags (80 ms group), and the
// 2 s global-reset pulse. Every source is computed earlier in the same R80 pass.
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BO_MUX {

void loadratio_status() {
    for (size_t k = 0; k < kCopyDst.size(); ++k) kCopyDst[k].set(kCopySrc[k].get());
    blk::one_shot(RST_PLS2::blk, rd::R80::RESET::RESET::B_NAME.raw(), 2.0f, 0, blk::DT_R80);
}

// Later in the pass: the reset pulse as a relay-output function.
void loadratio_reset_pulse() { RST_PLS::B_NAME.set(RST_PLS2::ONE_SHOT.get()); }

}  // namespace app::BO_MUX
